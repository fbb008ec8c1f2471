/*
 * The host could not load a record (string 29998).
 */
#ifndef NTV_PLUGIN_DATA_NTVPILOADEDATAFAILED_H
#define NTV_PLUGIN_DATA_NTVPILOADEDATAFAILED_H

#include "plugin/data/NtvPIEDataIOFailed.h"

/* Passes the load failure's own message id to the shared base with location and tag; Clone lets
   Raise keep it beyond the failing call. */
class NtvPILoadEDataFailed : public NtvPIEDataIOFailed {
public:
    static constexpr int32_t kMessageID = 29998;

    NtvPILoadEDataFailed(const char *location, uint32_t tag) : NtvPIEDataIOFailed(kMessageID, location, tag) {}

    NtvPIException *Clone() const override;
};

#endif
