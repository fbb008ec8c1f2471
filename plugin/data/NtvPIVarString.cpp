/*
 * Puts a text into a buffer of its length plus one byte.
 */
#include "plugin/data/NtvPIVarString.h"

#include <cstring>

NtvPIVarString::NtvPIVarString(const char *text)
{
    Assign(text);
}

bool NtvPIVarString::Assign(const char *text)
{
    if (!text || !*text) {
        Resize(0);
        return true;
    }
    const size_t length = std::strlen(text);
    if (length >= 0x7FFFFFFF)
        return false;
    // The old buffer goes first, so text must not point into it; the new one is zeroed, which
    // already ends the text.
    Resize(0);
    if (!Resize(static_cast<int32_t>(length) + 1))
        return false;
    std::memcpy(data(), text, length);
    return true;
}
