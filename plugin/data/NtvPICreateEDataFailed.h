/*
 * The host could not create a record (string 29997).
 */
#ifndef NTV_PLUGIN_DATA_NTVPICREATEEDATAFAILED_H
#define NTV_PLUGIN_DATA_NTVPICREATEEDATAFAILED_H

#include "plugin/data/NtvPIEDataIOFailed.h"

/* Gives its base a fixed message id together with the location and tag, and supplies the Clone
   that Raise needs to keep a copy. */
class NtvPICreateEDataFailed : public NtvPIEDataIOFailed {
public:
    static constexpr int32_t kMessageID = 29997;

    NtvPICreateEDataFailed(const char *location, uint32_t tag) : NtvPIEDataIOFailed(kMessageID, location, tag) {}

    NtvPIException *Clone() const override;
};

#endif
