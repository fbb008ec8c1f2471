/*
 * An internal error of the module with its own message: string 29999
 * "Internal Application Error at %s->%s" with the location and the message.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIAPPERROR_H
#define NTV_PLUGIN_DATA_NTVPIAPPERROR_H

#include "plugin/data/NtvPIException.h"

class NtvPIAppError : public NtvPIException {
public:
    static constexpr int32_t kMessageID = 29999;
    static constexpr int32_t kMessageSize = 256; /* 255 characters and a zero */

    NtvPIAppError(const char *location, const char *message);

    void Report() override;
    NtvPIException *Clone() const override;
    const char *Message() const { return m_message; }

protected:
    char m_message[kMessageSize];
};

#endif
