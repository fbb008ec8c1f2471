/*
 * Loads a shape record and decides whether two shapes are equal. Load first asks the raw record
 * whether a drawing is stored, then either builds an empty header in place or hands over to the
 * base Load. IsSame compares the headers before the two entry lists, because the list positions
 * and counts sit in the header. ReadLists turns those header fields into entry sizes and refuses
 * any that would lead outside the record.
 */
#include "plugin/model/NtvPIShape.h"

#include <cstring>

#include "plugin/data/NtvPIKindCast.h"
#include "plugin/data/NtvPILittleEndian.h"
#include "plugin/model/NtvPIRawShape.h"

namespace {

/* Header fields: byte offsets of the two lists and their entry counts. */
constexpr int32_t kInstructionsAt = 50;
constexpr int32_t kDataAt = 54;
constexpr int32_t kInstructionCountAt = 58;
constexpr int32_t kDataCountAt = 62;
/* Bytes of an entry that the comparison reads. */
constexpr int32_t kInstructionRead = 6;
constexpr int32_t kDataRead = 8;

// Copying through memcpy keeps the read valid at an address that is not aligned for a float.
float Float(const uint8_t *p)
{
    float value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

/* Where a shape's lists lie, as its header says; valid only when every entry the
 * comparison reads lies inside the record. */
struct Lists {
    bool valid = false;
    int32_t instructionsAt = 0;
    int32_t instructionCount = 0;
    int32_t instructionSize = 0;
    int32_t dataAt = 0;
    int32_t dataCount = 0;
    int32_t dataSize = 0;
};

// Entry sizes are derived from the space the lists take up. With a record of 86 bytes, lists at 66
// and 78 and counts of 2 and 1, an instruction takes (78 - 66) / 2 = 6 bytes and a data entry (86
// - 78) / 1 = 8. A remainder of the division is dropped.
Lists ReadLists(const uint8_t *shape, int32_t size)
{
    Lists lists;
    if (size < NtvPIShape::kHeaderSize)
        return lists;
    lists.instructionsAt = TSFX_ReadLE32(shape + kInstructionsAt);
    lists.dataAt = TSFX_ReadLE32(shape + kDataAt);
    lists.instructionCount = TSFX_ReadLE32(shape + kInstructionCountAt);
    lists.dataCount = TSFX_ReadLE32(shape + kDataCountAt);
    if (lists.instructionCount < 0 || lists.dataCount < 0)
        return lists;
    /* A list with bytes must have entries to divide them among, and the reverse. */
    if (lists.instructionCount > 0 || lists.instructionsAt != lists.dataAt) {
        if (lists.instructionsAt < 0 || lists.instructionsAt > lists.dataAt || lists.dataAt > size ||
            lists.instructionCount == 0)
            return lists;
        lists.instructionSize = (lists.dataAt - lists.instructionsAt) / lists.instructionCount;
        if (lists.instructionSize < kInstructionRead)
            return lists;
    }
    if (lists.dataCount > 0 || lists.dataAt != size) {
        if (lists.dataAt < 0 || lists.dataAt > size || lists.dataCount == 0)
            return lists;
        lists.dataSize = (size - lists.dataAt) / lists.dataCount;
        if (lists.dataSize < kDataRead)
            return lists;
    }
    lists.valid = true;
    return lists;
}

} // namespace

int16_t NtvPIShape::Load()
{
    if (m_loaded)
        return m_loaded;
    NtvPIRawShape raw(m_cmper1);
    if (!raw.Load())
        return 0;
    if (raw.word0 == 0 && raw.word2 == 0) {
        /* No stored drawing: an empty shape, loaded without asking for the shape. */
        if (!Resize(kHeaderSize))
            return 0;
        clear();
        // The base Load is bypassed on this path, so the loaded mark and the document ID are set
        // by hand.
        m_loaded = 1;
        m_docID = CurrentDocID();
        return m_loaded;
    }
    return NtvPIScoreVarLenTemplate::Load();
}

int16_t NtvPIShape::IsBlank()
{
    return 0;
}

int16_t NtvPIShape::IsSame(const NtvPIScoreData &other, NtvPIScoreCache &) const
{
    const NtvPIShape *shape =
        TSFX_KindCast<NtvPIShape>(other, "NtvPIShape::IsSame(const NtvPIScoreData &, NtvPIScoreCache &) const");
    if (!shape)
        return 0;
    const int32_t n = size();
    if (n != shape->size())
        return 0;
    if (n < 1)
        return 1;
    const uint8_t *mine = data();
    const uint8_t *theirs = shape->data();
    if (!mine || !theirs)
        return mine == theirs ? 1 : 0;
    if (n >= 2 && (TSFX_ReadLE16(mine) == 0) != (TSFX_ReadLE16(theirs) == 0))
        return 0;
    const int32_t headerEnd = n < kHeaderSize ? n : kHeaderSize;
    if (headerEnd > 2 && std::memcmp(mine + 2, theirs + 2, static_cast<size_t>(headerEnd - 2)) != 0)
        return 0;

    // The headers matched from byte 2 on, so both shapes have the same offsets and counts, and the
    // loops can take their counts from a alone. A record shorter than the header gives invalid
    // lists and ends here as not the same.
    const Lists a = ReadLists(mine, n);
    const Lists b = ReadLists(theirs, n);
    if (!a.valid || !b.valid)
        return 0;
    for (int32_t i = 0; i < a.instructionCount; ++i) {
        const uint8_t *x = mine + a.instructionsAt + i * a.instructionSize;
        const uint8_t *y = theirs + b.instructionsAt + i * b.instructionSize;
        if (TSFX_ReadLE16(x) != TSFX_ReadLE16(y) || x[3] != y[3] || TSFX_ReadLE16(x + 4) != TSFX_ReadLE16(y + 4))
            return 0;
    }
    for (int32_t i = 0; i < a.dataCount; ++i) {
        const uint8_t *x = mine + a.dataAt + i * a.dataSize;
        const uint8_t *y = theirs + b.dataAt + i * b.dataSize;
        // The negated equality makes a NaN count as a difference, even against identical bytes.
        if (!(Float(x) == Float(y)) || TSFX_ReadLE32(x + 4) != TSFX_ReadLE32(y + 4))
            return 0;
        // Byte 8 exists only in entries larger than 8 bytes. It is compared as zero or not zero: 1
        // and 5 agree, 0 and 1 differ.
        if (a.dataSize > 8 && (x[8] == 0) != (y[8] == 0))
            return 0;
    }
    return 1;
}
