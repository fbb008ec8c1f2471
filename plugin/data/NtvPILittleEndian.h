/*
 * Reading and writing the little-endian words of stored byte layouts (serial blocks,
 * shape headers) byte by byte, so that no unaligned word is read in place.
 */
#ifndef NTV_PLUGIN_DATA_NTVPILITTLEENDIAN_H
#define NTV_PLUGIN_DATA_NTVPILITTLEENDIAN_H

#include <cstdint>

inline uint16_t TSFX_ReadLE16(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline int32_t TSFX_ReadLE32(const uint8_t *bytes)
{
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                uint32_t(bytes[3]) << 24);
}

inline void TSFX_WriteLE16(uint8_t *bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value & 0xFF);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

inline void TSFX_WriteLE32(uint8_t *bytes, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

#endif
