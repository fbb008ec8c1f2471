/*
 * Serial blocks: putting any block back into three kinds of record (a fixed record, a
 * measure number region with its font field, a variable-length shape), plainly and
 * into a scratch cache.
 *
 * Input: one byte choosing the kind, then the block. A block refused with an error is
 * refused before anything is put (the record keeps its bytes); a block that is put
 * must write back to a block that puts back, and from the second writing on to one
 * that puts the same record again.
 */
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/support/NtvFuzzHost.h"
#include "host/NtvHost.h"
#include "plugin/data/NtvPIException.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIMeas.h"
#include "plugin/model/NtvPIMeasNumberRegion.h"
#include "plugin/model/NtvPIShape.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::unique_ptr<NtvPIScoreData> MakeRecord(uint8_t kind)
{
    switch (kind % 3) {
    case 0:
        return std::make_unique<NtvPIMeas>(int16_t(-1)); /* -1: the constructor loads nothing */
    case 1:
        return std::make_unique<NtvPIMeasNumberRegion>(int16_t(1));
    default:
        return std::make_unique<NtvPIShape>(int16_t(3));
    }
}

Bytes Contents(const NtvPIScoreData &record)
{
    const uint8_t *p = static_cast<const uint8_t *>(record.DataPtr());
    return p ? Bytes(p, p + record.DataSize()) : Bytes();
}

/* Every record starts from the same known bytes, so that a refusal can be seen to put nothing. */
void Prefill(NtvPIScoreData &record)
{
    Bytes fill(record.DataSize() > 0 ? static_cast<size_t>(record.DataSize()) : 8, 0x5A);
    record.SetData(fill.data(), static_cast<int32_t>(fill.size()));
}

/* A record of the kind put from the block that record writes; the put must succeed. */
std::unique_ptr<NtvPIScoreData> RoundTrip(NtvPIScoreData &record, uint8_t kind)
{
    Bytes block(static_cast<size_t>(record.GetSerializedSize()));
    NtvFuzzCheck(record.GetSerialized(block.data(), static_cast<int32_t>(block.size())) == 1,
                 "a put record does not write its block");
    std::unique_ptr<NtvPIScoreData> copy = MakeRecord(kind);
    NtvFuzzCheck(copy->PutSerialized(block.data(), static_cast<int32_t>(block.size())) == 1,
                 "a written block does not put back");
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = [] {
        NtvFuzzStartHost(0x11000000);
        NtvHostDocument *doc = NtvHost::Get().CurrentDocument();
        doc->AddFont(1, "Times");
        doc->AddFont(2, "Arial");
        return true;
    }();
    (void)started;
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint8_t kind = data[0];
    /* The block alone, in a buffer of exactly its size, so a read past it is caught. */
    const Bytes block(data + 1, data + size);
    const int32_t blockSize = static_cast<int32_t>(block.size());

    std::unique_ptr<NtvPIScoreData> record = MakeRecord(kind);
    Prefill(*record);
    NtvPIException::DiscardPending();
    const Bytes before = Contents(*record);
    const int16_t put = record->PutSerialized(block.empty() ? nullptr : block.data(), blockSize);
    if (!put && NtvPIException::HasPending())
        NtvFuzzCheck(Contents(*record) == before, "a refused block changed the record");
    NtvPIException::DiscardPending();

    if (put) {
        /* A font this document does not know travels as no font, so the first written
         * block may put other data; from then on a block must put what wrote it. */
        std::unique_ptr<NtvPIScoreData> once = RoundTrip(*record, kind);
        std::unique_ptr<NtvPIScoreData> twice = RoundTrip(*once, kind);
        NtvFuzzCheck(Contents(*twice) == Contents(*once), "a written block puts other data");
        NtvFuzzCheck(twice->Version() == record->Version(), "a written block puts another version word");
        NtvPIException::DiscardPending();
    }

    NtvPIScoreCache scratch(-1);
    std::unique_ptr<NtvPIScoreData> cached = MakeRecord(kind);
    cached->PutSerializedToCache(block.empty() ? nullptr : block.data(), blockSize, scratch);
    NtvPIException::DiscardPending();
    return 0;
}
