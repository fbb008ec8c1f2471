/*
 * Formats a failed record call from its location and record tag, with a plain fallback when the
 * string-table text does not load.
 */
#include "plugin/data/NtvPIEDataIOFailed.h"

#include <cstdio>

NtvPIEDataIOFailed::NtvPIEDataIOFailed(int32_t messageID, const char *location, uint32_t tag)
    : NtvPIException(messageID, location), m_tag(tag)
{
}

void NtvPIEDataIOFailed::Report()
{
    char text[kTextSize] = {};
    // Each cast keeps the low byte after the shift: tag 0x41424344 gives c1 = 0x41, 'A', and c4 =
    // 0x44, 'D'.
    const int c1 = static_cast<unsigned char>(m_tag >> 24);
    const int c2 = static_cast<unsigned char>(m_tag >> 16);
    const int c3 = static_cast<unsigned char>(m_tag >> 8);
    const int c4 = static_cast<unsigned char>(m_tag);
    if (LoadText())
        std::snprintf(text, sizeof(text), m_work, m_location, c1, c2, c3, c4);
    else
        std::snprintf(text, sizeof(text), "%s->'%c%c%c%c'", m_location, c1, c2, c3, c4);
    Show(text);
}
