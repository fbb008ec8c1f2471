/*
 * Little-endian field access in a record's bytes, bounded by the record's size: a read
 * past the end gives 0 and a write past the end does nothing.
 */
#ifndef NTV_HOST_NTVHOSTBYTES_H
#define NTV_HOST_NTVHOSTBYTES_H

#include <cstdint>
#include <cstring>
#include <vector>

class NtvHostBytes {
public:
    using Bytes = std::vector<uint8_t>;

    static int16_t Get16(const Bytes &b, size_t offset)
    {
        int16_t v = 0;
        if (offset + 2 <= b.size())
            std::memcpy(&v, b.data() + offset, 2);
        return v;
    }

    static int32_t Get32(const Bytes &b, size_t offset)
    {
        int32_t v = 0;
        if (offset + 4 <= b.size())
            std::memcpy(&v, b.data() + offset, 4);
        return v;
    }

    static void Put16(Bytes &b, size_t offset, int32_t value)
    {
        const int16_t v = static_cast<int16_t>(value);
        if (offset + 2 <= b.size())
            std::memcpy(b.data() + offset, &v, 2);
    }

    static void Put32(Bytes &b, size_t offset, int32_t value)
    {
        if (offset + 4 <= b.size())
            std::memcpy(b.data() + offset, &value, 4);
    }
};

#endif
