/*
 * Shapes: an empty drawing loads without the shape record, a shape is never blank, and
 * the comparison reads only the parts it compares and refuses a header whose lists do
 * not fit the record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIMeas.h"
#include "plugin/model/NtvPIShape.h"
#include "sdk/NtvRecords.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first. Nothing checks the range, so at + 1 has to lie inside the buffer.
void Set16(Bytes &b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Set32(Bytes &b, size_t at, int32_t v)
{
    // The cast to unsigned keeps the shift well defined for the negative offsets and counts used
    // below: -8 is stored as F8 FF FF FF.
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

void SetFloat(Bytes &b, size_t at, float v)
{
    // Copied byte by byte because the offsets used, such as 82, are not multiples of four; writing
    // through a float pointer could be misaligned. The bytes are in the machine's own order.
    std::memcpy(b.data() + at, &v, sizeof(v));
}

/* A shape of two 8-byte instructions and two 12-byte data entries after its header. */
Bytes MakeShape()
{
    // The record is 66 + 16 + 24 = 106 bytes long: the header, then the instructions at 66, then
    // the data entries at 82.
    Bytes s(66 + 2 * 8 + 2 * 12, 0);
    Set16(s, 0, 1);
    // Each header byte holds its own index, so no part of the header up to 50 is accidentally zero
    // and a changed byte stands out.
    for (size_t i = 2; i < 50; ++i)
        s[i] = static_cast<uint8_t>(i);
    // The four numbers that close the header are the offset of the instructions, the offset of the
    // data entries, and then the count of each. The damaged cases below alter just these.
    Set32(s, 50, 66);
    Set32(s, 54, 82);
    Set32(s, 58, 2);
    Set32(s, 62, 2);
    // Bytes 2 and 6 of an instruction get nonzero fillers. The comparison must skip them, and the
    // cases that set them to zero could not show this if they were zero already.
    for (int i = 0; i < 2; ++i) {
        const size_t at = 66 + 8 * i;
        Set16(s, at, static_cast<uint16_t>(10 + i));
        s[at + 2] = 0x21;
        s[at + 3] = static_cast<uint8_t>(20 + i);
        Set16(s, at + 4, static_cast<uint16_t>(30 + i));
        s[at + 6] = 0x22;
    }
    // An entry is a float, a 32-bit value, a flag byte and a tail. The 0x33 in the tail is again a
    // filler that the comparison has to ignore.
    for (int i = 0; i < 2; ++i) {
        const size_t at = 82 + 12 * i;
        SetFloat(s, at, 1.5f + float(i));
        Set32(s, at + 4, 40 + i);
        s[at + 8] = 1;
        s[at + 9] = 0x33;
    }
    return s;
}

/* A shape of only its header: no instructions, no data entries. */
Bytes HeaderOnly()
{
    // Both offsets point at the end of the record and both counts are zero. This is the valid form
    // of a shape without lists, in contrast to zero counts with list bytes still present.
    Bytes s(66, 0);
    Set16(s, 0, 1);
    Set32(s, 50, 66);
    Set32(s, 54, 66);
    return s;
}

class NtvPIShapeTest : public NtvPluginFixture {
protected:
    // Both records go under the same number: loading reads the raw record first and lets it decide
    // whether the shape record is needed.
    void PutShape(int16_t number, const Bytes &raw, const Bytes &shape)
    {
        Put(TAG_RAW_SHAPE, {number, 0}, raw);
        Put(TAG_SHAPE, {number, 0}, shape);
    }
};

TEST_F(NtvPIShapeTest, NoStoredDrawingLoadsAsAnEmptyShapeWithoutTheShapeRecord)
{
    // Bytes 0 to 3, the first two 16-bit words, are zero, so the drawing counts as empty in spite
    // of the 9 behind them. A full shape is stored on purpose: if it were read, the size and the
    // bytes would differ from the 66 zeros expected.
    Bytes raw(12, 0);
    raw[4] = 9; /* only the first two words tell */
    PutShape(2, raw, MakeShape());
    NtvPIShape shape(2);
    // The count is taken after construction, so the difference covers the Load call alone.
    const int32_t loads = Calls("FX_LoadEData");
    ASSERT_EQ(shape.Load(), 1);
    EXPECT_EQ(Calls("FX_LoadEData"), loads + 1); /* the raw record only */
    EXPECT_EQ(Bytes(shape.data(), shape.data() + shape.size()), Bytes(66, 0));

    Bytes drawn(12, 0);
    // Byte 2 belongs to the second word. One nonzero word of the two is enough to have the stored
    // shape read.
    drawn[2] = 1;
    PutShape(3, drawn, MakeShape());
    NtvPIShape stored(3);
    ASSERT_EQ(stored.Load(), 1);
    EXPECT_EQ(Bytes(stored.data(), stored.data() + stored.size()), MakeShape());

    // Number 4 has no raw record at all. That is a failed load, unlike an existing raw record
    // whose words are zero.
    NtvPIShape missing(4);
    EXPECT_EQ(missing.Load(), 0);
}

TEST_F(NtvPIShapeTest, AnAllZeroShapeIsCommittedNotDeleted)
{
    // The raw bytes are all 1, so Load does read the stored zeros and does not make up an empty
    // shape. If IsBlank went by the bytes, the commit would treat this valid record as one to
    // delete.
    PutShape(2, Bytes(12, 1), Bytes(66, 0));
    NtvPIShape shape(2);
    ASSERT_EQ(shape.Load(), 1);
    EXPECT_EQ(shape.IsBlank(), 0);
    EXPECT_EQ(shape.Commit(), 1);
    EXPECT_EQ(Get(TAG_SHAPE, {2, 0}), Bytes(66, 0));
}

TEST_F(NtvPIShapeTest, ComparingWithAnotherKindIsAnError)
{
    NtvPIShape shape(1);
    NtvPIMeas meas(-1);
    NtvPIScoreCache cache(-1);
    // The result 0 is the same as for two differing shapes. Only the pending exception tells a
    // wrong kind of argument apart.
    EXPECT_EQ(shape.IsSame(meas, cache), 0);
    auto *error = dynamic_cast<NtvPIAppError *>(NtvPIException::Pending());
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->Message(), "dynamic_cast failed.");
}

struct CompareCase {
    const char *name;
    Bytes a;
    Bytes b;
    int16_t same;
};

/* Test listings name a case by its name. */
void PrintTo(const CompareCase &c, std::ostream *os)
{
    *os << c.name;
}

class NtvPIShapeCompareTest : public NtvPluginFixture, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(NtvPIShapeCompareTest, ComparesWhatItCompares)
{
    const CompareCase &c = GetParam();
    // The two shapes have different numbers, yet equal contents are expected to compare as the
    // same: the number takes no part.
    NtvPIShape a(1), b(2);
    /* Exactly sized buffers: a read past a shape is caught. */
    a.SetData(c.a.data(), static_cast<int32_t>(c.a.size()));
    b.SetData(c.b.data(), static_cast<int32_t>(c.b.size()));
    NtvPIScoreCache cache(-1);
    // Compared in both directions, because a check made on just one side's header or size would
    // pass in one order and fail in the other.
    EXPECT_EQ(a.IsSame(b, cache), c.same);
    EXPECT_EQ(b.IsSame(a, cache), c.same);
    // A damaged header is answered with 0 and raises nothing, unlike an argument of another kind.
    EXPECT_FALSE(NtvPIException::HasPending());
}

// The bytes are taken by value, so the change works on a copy and each case starts from an
// unchanged shape.
template <typename Change>
Bytes Changed(Bytes s, Change change)
{
    change(s);
    return s;
}

// The first word and the data flag count only as zero or nonzero: 1 and 7 are the same, 1 and 0
// are not. Data values are compared as floats, so 0.0 equals -0.0 although the bytes differ.
// Offset 94 is the second entry, 82 + 12. In the damaged cases both sides are identical and the
// answer is still 0; nine instructions, for example, need 72 bytes where 16 lie before the data
// list. The names become part of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Shapes, NtvPIShapeCompareTest,
    ::testing::Values(
        CompareCase{"Equal", MakeShape(), MakeShape(), 1},
        CompareCase{"BothEmpty", {}, {}, 1},
        CompareCase{"OtherSize", MakeShape(), Changed(MakeShape(), [](Bytes &s) { s.push_back(0); }), 0},
        CompareCase{"FirstWordsBothNonzero", MakeShape(), Changed(MakeShape(), [](Bytes &s) { Set16(s, 0, 7); }), 1},
        CompareCase{"FirstWordZeroOnOneSide", MakeShape(), Changed(MakeShape(), [](Bytes &s) { Set16(s, 0, 0); }), 0},
        CompareCase{"HeaderByte", MakeShape(), Changed(MakeShape(), [](Bytes &s) { s[40] ^= 1; }), 0},
        CompareCase{"InstructionByteTwo", MakeShape(), Changed(MakeShape(), [](Bytes &s) { s[66 + 8 + 2] = 0; }), 1},
        CompareCase{"InstructionTail", MakeShape(), Changed(MakeShape(), [](Bytes &s) { s[66 + 6] = 0; }), 1},
        CompareCase{"InstructionWord", MakeShape(), Changed(MakeShape(), [](Bytes &s) { s[66 + 8] ^= 1; }), 0},
        CompareCase{"InstructionByteThree", MakeShape(), Changed(MakeShape(), [](Bytes &s) { s[66 + 3] ^= 1; }), 0},
        CompareCase{"InstructionSecondWord", MakeShape(), Changed(MakeShape(), [](Bytes &s) { s[66 + 5] ^= 1; }), 0},
        CompareCase{"DataValue", MakeShape(), Changed(MakeShape(), [](Bytes &s) { SetFloat(s, 94, 9.0f); }), 0},
        CompareCase{"DataNegativeZero", Changed(MakeShape(), [](Bytes &s) { SetFloat(s, 82, 0.0f); }),
                    Changed(MakeShape(), [](Bytes &s) { SetFloat(s, 82, -0.0f); }), 1},
        CompareCase{"DataSecondValue", MakeShape(), Changed(MakeShape(), [](Bytes &s) { s[82 + 4] ^= 1; }), 0},
        CompareCase{"DataFlagBothNonzero", MakeShape(), Changed(MakeShape(), [](Bytes &s) { s[82 + 8] = 5; }), 1},
        CompareCase{"DataFlagZeroOnOneSide", MakeShape(), Changed(MakeShape(), [](Bytes &s) { s[82 + 8] = 0; }), 0},
        CompareCase{"DataTail", MakeShape(), Changed(MakeShape(), [](Bytes &s) { s[82 + 9] = 0; }), 1},
        CompareCase{"HeaderAlone", HeaderOnly(), HeaderOnly(), 1},
        CompareCase{"HeaderAloneFirstWord", HeaderOnly(), Changed(HeaderOnly(), [](Bytes &s) { Set16(s, 0, 3); }), 1},
        /* Damaged headers: the lists do not fit, so nothing is read past the record. */
        CompareCase{"ShorterThanItsHeader", Bytes(40, 1), Bytes(40, 1), 0},
        CompareCase{"ZeroCountsWithListBytes", Changed(MakeShape(), [](Bytes &s) { Set32(s, 58, 0); }),
                    Changed(MakeShape(), [](Bytes &s) { Set32(s, 58, 0); }), 0},
        CompareCase{"NoDataEntriesForDataBytes", Changed(MakeShape(), [](Bytes &s) { Set32(s, 62, 0); }),
                    Changed(MakeShape(), [](Bytes &s) { Set32(s, 62, 0); }), 0},
        CompareCase{"DataListPastTheEnd", Changed(MakeShape(), [](Bytes &s) { Set32(s, 54, 4000); }),
                    Changed(MakeShape(), [](Bytes &s) { Set32(s, 54, 4000); }), 0},
        CompareCase{"InstructionListAfterTheDataList", Changed(MakeShape(), [](Bytes &s) { Set32(s, 50, 100); }),
                    Changed(MakeShape(), [](Bytes &s) { Set32(s, 50, 100); }), 0},
        CompareCase{"NegativeOffset", Changed(MakeShape(), [](Bytes &s) { Set32(s, 50, -8); }),
                    Changed(MakeShape(), [](Bytes &s) { Set32(s, 50, -8); }), 0},
        CompareCase{"TooManyInstructions", Changed(MakeShape(), [](Bytes &s) { Set32(s, 58, 9); }),
                    Changed(MakeShape(), [](Bytes &s) { Set32(s, 58, 9); }), 0},
        CompareCase{"NegativeCount", Changed(MakeShape(), [](Bytes &s) { Set32(s, 62, -1); }),
                    Changed(MakeShape(), [](Bytes &s) { Set32(s, 62, -1); }), 0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
