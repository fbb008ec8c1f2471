/*
 * The host could not save a record (string 29996).
 */
#ifndef NTV_PLUGIN_DATA_NTVPISAVEEDATAFAILED_H
#define NTV_PLUGIN_DATA_NTVPISAVEEDATAFAILED_H

#include "plugin/data/NtvPIEDataIOFailed.h"

class NtvPISaveEDataFailed : public NtvPIEDataIOFailed {
public:
    static constexpr int32_t kMessageID = 29996;

    /* Fixes the message number for the base class, so the raising code supplies only where the
       save failed and the record's tag. */
    NtvPISaveEDataFailed(const char *location, uint32_t tag) : NtvPIEDataIOFailed(kMessageID, location, tag) {}

    NtvPIException *Clone() const override;
};

#endif
