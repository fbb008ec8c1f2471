/*
 * Formats an internal error from its location and message, using the string-table text as the
 * format, or a plain "location->message" when that text does not load.
 */
#include "plugin/data/NtvPIAppError.h"

#include <cstdio>
#include <new>

NtvPIAppError::NtvPIAppError(const char *location, const char *message) : NtvPIException(kMessageID, location)
{
    NtvPICopyString(m_message, message, sizeof(m_message));
}

void NtvPIAppError::Report()
{
    char text[kTextSize] = {};
    if (LoadText())
        std::snprintf(text, sizeof(text), m_work, m_location, m_message);
    else
        std::snprintf(text, sizeof(text), "%s->%s", m_location, m_message);
    Show(text);
}

NtvPIException *NtvPIAppError::Clone() const
{
    // Null when memory runs out; Raise then leaves nothing pending.
    return new (std::nothrow) NtvPIAppError(*this);
}
