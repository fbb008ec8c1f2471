/*
 * A stored serial form is newer than the receiving kind understands (string 29989).
 */
#ifndef NTV_PLUGIN_DATA_NTVPISERIALVERSIONERROR_H
#define NTV_PLUGIN_DATA_NTVPISERIALVERSIONERROR_H

#include "plugin/data/NtvPIException.h"

class NtvPISerialVersionError : public NtvPIException {
public:
    static constexpr int32_t kMessageID = 29989;

    explicit NtvPISerialVersionError(const char *location) : NtvPIException(kMessageID, location) {}

    NtvPIException *Clone() const override;
};

#endif
