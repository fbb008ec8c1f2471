/*
 * Writes an object's numbered fields into one serial block and reads them back. Writing asks for
 * ids from 1 upward and stops at the first without a size, so a gap hides the fields after it.
 * PutSerialized and PutSerializedToCache share PutBlock, which checks header, version and fields
 * in that order before it changes the object.
 */
#include "plugin/data/NtvPISerializableObject.h"

#include <cstring>
#include <limits>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPISerialBlock.h"
#include "plugin/data/NtvPISerialVersionError.h"

namespace {
constexpr int16_t kLastId = std::numeric_limits<int16_t>::max();
constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
} // namespace

int32_t NtvPISerializableObject::GetSerializedSize()
{
    const uint16_t version = SerialVersion();
    int64_t total = NtvPISerialBlock::kHeaderSize;
    // The counter is wider than an id, so it can pass kLastId and end the loop.
    for (int32_t id = 1; id <= kLastId; ++id) {
        const int32_t n = GetFieldSize(static_cast<int16_t>(id), version);
        if (n < 1)
            break;
        // Fields of 5 and 2 bytes span 12 and 8, which with the 12-byte header makes 32.
        total += NtvPISerialBlock::FieldSpan(n);
        if (total > kLargest)
            return static_cast<int32_t>(kLargest);
    }
    return static_cast<int32_t>(total);
}

int16_t NtvPISerializableObject::GetSerialized(void *buffer, int32_t capacity)
{
    const int32_t total = GetSerializedSize();
    if (!buffer || capacity < total)
        return 0;
    uint8_t *block = static_cast<uint8_t *>(buffer);
    /* Pad bytes and room left by a field that fails are written as zeros. */
    std::memset(block, 0, static_cast<size_t>(total));
    const uint16_t version = SerialVersion();
    uint16_t count = 0;
    int64_t at = NtvPISerialBlock::kHeaderSize;
    for (int32_t next = 1; next <= kLastId; ++next) {
        const int16_t id = static_cast<int16_t>(next);
        const int32_t n = GetFieldSize(id, version);
        /* A field whose size grew since the block was measured ends the block. */
        if (n < 1 || at + NtvPISerialBlock::FieldSpan(n) > total)
            break;
        NtvPISerialBlock::WriteFieldHeader(block + at, id, n);
        // A field that fails is not counted, so a reader stops before it; the total stays as
        // measured.
        if (!GetField(id, version, block + at + NtvPISerialBlock::kFieldHeaderSize, n))
            break;
        ++count;
        at += NtvPISerialBlock::FieldSpan(n);
    }
    // Written last because the number of fields is known only now.
    NtvPISerialBlock::WriteHeader(block, version, total, count);
    return 1;
}

int16_t NtvPISerializableObject::PutSerialized(const void *block, int32_t size)
{
    return PutBlock(block, size, nullptr, "NtvPISerializableObject::PutSerialized");
}

int16_t NtvPISerializableObject::PutSerializedToCache(const void *block, int32_t size, NtvPIScoreCache &cache)
{
    // Too few bytes for a header count as nothing to put: the result is 1 and the content stays,
    // where PutSerialized would raise an error.
    if (size < NtvPISerialBlock::kHeaderSize)
        return 1;
    return PutBlock(block, size, &cache, "NtvPISerializableObject::PutSerializedToCache");
}

int16_t NtvPISerializableObject::PutBlock(const void *block, int32_t size, NtvPIScoreCache *cache,
                                          const char *location)
{
    NtvPISerialBlock reader;
    if (!reader.ReadHeader(block, size)) {
        NtvPIAppError(location, reader.Problem()).Raise();
        return 0;
    }
    if (reader.Version() > SerialVersion()) {
        NtvPISerialVersionError(location).Raise();
        return 0;
    }
    if (!reader.ReadFields()) {
        NtvPIAppError(location, reader.Problem()).Raise();
        return 0;
    }
    // Comes after the block checks, so a refused block leaves the object as it was; a field
    // refused later ends the loop with the earlier ones already put.
    ClearData();
    for (const NtvPISerialBlock::Field &field : reader.Fields()) {
        const int16_t put = cache ? PutFieldToCache(field.id, reader.Version(), field.data, field.length, *cache)
                                  : PutField(field.id, reader.Version(), field.data, field.length);
        if (!put)
            return 0;
    }
    return 1;
}
