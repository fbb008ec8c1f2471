/*
 * Little-endian field access in a record's bytes, bounded by the record's size: a read
 * past the end gives 0 and a write past the end does nothing. NTV_HOST_GET and
 * NTV_HOST_PUT name the field by its layout (a packed struct), which gives its offset
 * and type.
 */
#ifndef NTV_HOST_NTVHOSTBYTES_H
#define NTV_HOST_NTVHOSTBYTES_H

#include <cstdint>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

class NtvHostBytes {
public:
    using Bytes = std::vector<uint8_t>;

    static int16_t Get16(const Bytes &b, size_t offset) { return Get<int16_t>(b, offset); }
    static int32_t Get32(const Bytes &b, size_t offset) { return Get<int32_t>(b, offset); }
    static void Put16(Bytes &b, size_t offset, int32_t value) { Put<int16_t>(b, offset, static_cast<int16_t>(value)); }
    static void Put32(Bytes &b, size_t offset, int32_t value) { Put<int32_t>(b, offset, value); }

    /* The value of type T at offset; 0 when it does not lie wholly in the bytes. */
    template <typename T>
    static T Get(const Bytes &b, size_t offset)
    {
        T v{};
        if (offset + sizeof(T) <= b.size())
            std::memcpy(&v, b.data() + offset, sizeof(T));
        return v;
    }

    /* Writes value as a T at offset when it lies wholly in the bytes. */
    template <typename T>
    static void Put(Bytes &b, size_t offset, T value)
    {
        if (offset + sizeof(T) <= b.size())
            std::memcpy(b.data() + offset, &value, sizeof(T));
    }
};

/* The type of a layout's field (nested fields too: span.startMeas). */
#define NTV_HOST_FIELD_TYPE(Layout, field) decltype(std::declval<const Layout &>().field)
/* The field of a record's bytes, read and written in the layout's type. */
#define NTV_HOST_GET(bytes, Layout, field) \
    NtvHostBytes::Get<NTV_HOST_FIELD_TYPE(Layout, field)>((bytes), offsetof(Layout, field))
#define NTV_HOST_PUT(bytes, Layout, field, value)                                     \
    NtvHostBytes::Put<NTV_HOST_FIELD_TYPE(Layout, field)>((bytes), offsetof(Layout, field), \
                                                          static_cast<NTV_HOST_FIELD_TYPE(Layout, field)>(value))

#endif
