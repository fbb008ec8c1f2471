/*
 * A record kind of the data suites' own: keyed (cmper1, inci), 5 bytes of data (an odd
 * size, so its serial field is padded) and one serial field of its own, a note text.
 * Two records are the same when their first bytes are equal and exactly the same when
 * all five are, so a search can tell a merely equal record from an exact one. It counts
 * the calls that copy its dependents.
 */
#ifndef NTV_TESTS_UNIT_DATA_NTVPITESTRECORD_H
#define NTV_TESTS_UNIT_DATA_NTVPITESTRECORD_H

#include <cstring>
#include <string>
#include <vector>

#include "plugin/data/NtvPIOtherTemplate.h"

#pragma pack(push, 1)
struct NtvPITestLayout {
    uint8_t head;
    uint8_t rest[4];
};
#pragma pack(pop)
static_assert(sizeof(NtvPITestLayout) == 5, "layout size");

class NtvPITestRecord : public NtvPIOtherTemplate<NtvPITestLayout, 0x6F745452u, 0x0C000000, 1> {
public:
    static constexpr uint32_t kTag = 0x6F745452u; /* otTR */

    explicit NtvPITestRecord(int16_t cmper1 = -1, int16_t inci = 0) : NtvPIOtherTemplate(cmper1, inci) {}

    /** The five data bytes. */
    std::vector<uint8_t> Bytes() const
    {
        const uint8_t *p = static_cast<const uint8_t *>(DataPtr());
        return std::vector<uint8_t>(p, p + DataSize());
    }
    void SetBytes(const std::vector<uint8_t> &bytes) { SetData(bytes.data(), static_cast<int32_t>(bytes.size())); }

    int16_t IsSame(const NtvPIScoreData &other, NtvPIScoreCache &) const override
    {
        const auto *record = dynamic_cast<const NtvPITestRecord *>(&other);
        return record && record->head == head ? 1 : 0;
    }
    int16_t IsSameExact(const NtvPIScoreData &other, NtvPIScoreCache &) const override
    {
        const auto *record = dynamic_cast<const NtvPITestRecord *>(&other);
        return record && std::memcmp(record->DataPtr(), DataPtr(), sizeof(NtvPITestLayout)) == 0 ? 1 : 0;
    }
    int16_t CopyDependentStructs(const NtvPIScoreData &, NtvPIScoreCache &, int16_t) override
    {
        ++dependentCopies;
        return 1;
    }
    int32_t GetSerializedDependentStruct(int16_t id, uint16_t, void *buffer, int32_t length) const override
    {
        if (id != 2 || note.empty())
            return 0;
        const int32_t size = static_cast<int32_t>(note.size());
        if (buffer)
            std::memcpy(buffer, note.data(), static_cast<size_t>(length < size ? length : size));
        return size;
    }
    int16_t PutSerializedDependentStruct(int16_t id, uint16_t, const void *buffer, int32_t length) override
    {
        if (id != 2)
            return 0;
        note.assign(static_cast<const char *>(buffer), static_cast<size_t>(length));
        return 1;
    }
    int16_t PutSerializedDependentStructToCache(int16_t id, uint16_t version, const void *buffer, int32_t length,
                                                NtvPIScoreCache &) override
    {
        return PutSerializedDependentStruct(id, version, buffer, length);
    }

    std::string note;
    int dependentCopies = 0;
};

#endif
