/*
 * The serial block: its exact layout with padding, the version numbering of the
 * fields, refusal of newer and of damaged blocks (nothing put, nothing read past the
 * data), a record's content as a reference field, the put-back with its own report,
 * and a measure number region travelling to another document with its font by name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/data/NtvPISerialVersionError.h"
#include "plugin/model/NtvPIMeasNumberRegion.h"
#include "plugin/model/NtvPIShape.h"
#include "tests/support/NtvPluginFixture.h"
#include "tests/unit/data/NtvPITestRecord.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, whatever the byte order of the machine, so the expected blocks are
// the same everywhere.
void Put16(Bytes &b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes &b, int32_t v)
{
    // The value is shifted as unsigned, which keeps the result well defined for the negative
    // totals used in the damaged blocks.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}

// Overwrites four bytes in place and does not grow the vector: at + 4 must not exceed its size.
void Set32(Bytes &b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

Bytes Word(int32_t v)
{
    Bytes b;
    Put32(b, v);
    return b;
}

struct FieldSpec {
    int16_t id;
    Bytes data;
};

/* A block as another writer may lay it out: header and field header sizes of its own
 * (the extra header bytes 0x77), pad bytes 0xEE, spare bytes 0x55 after the fields. */
Bytes MakeBlock(uint16_t version, const std::vector<FieldSpec> &fields, uint16_t headerSize = 12,
                uint16_t fieldHeaderSize = 6, int32_t spare = 0)
{
    // The header holds the version at offset 0, the total size at 2, the header size at 6, the
    // field header size at 8 and the field count at 10. The total is written as 0 first and set at
    // the end, when the length is known.
    Bytes b;
    Put16(b, version);
    Put32(b, 0);
    Put16(b, headerSize);
    Put16(b, fieldHeaderSize);
    Put16(b, static_cast<uint16_t>(fields.size()));
    // Fills up to the stated header size. A size below 12 would cut off values just written, so
    // headers that are too short are made by altering a finished block.
    b.resize(headerSize, 0x77);
    for (const FieldSpec &f : fields) {
        Put16(b, static_cast<uint16_t>(f.id));
        // The length counts the data alone. The pad byte after odd data is not included, so a
        // reader has to round up to find the next field.
        Put32(b, static_cast<int32_t>(f.data.size()));
        b.resize(b.size() + (fieldHeaderSize - 6), 0x77);
        b.insert(b.end(), f.data.begin(), f.data.end());
        if (f.data.size() % 2)
            b.push_back(0xEE);
    }
    b.resize(b.size() + static_cast<size_t>(spare), 0x55);
    // The total covers the spare bytes too, so a reader cannot expect the last field to end where
    // the block does.
    Set32(b, 2, static_cast<int32_t>(b.size()));
    return b;
}

Bytes Serialize(NtvPISerializableObject &object)
{
    // The size is asked for first and the buffer made to fit exactly. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    Bytes block(static_cast<size_t>(object.GetSerializedSize()));
    EXPECT_EQ(object.GetSerialized(block.data(), static_cast<int32_t>(block.size())), 1);
    return block;
}

const Bytes kData = {1, 2, 3, 4, 5};
const Bytes kBefore = {9, 9, 9, 9, 9};

class NtvPISerialTest : public NtvPluginFixture {};

TEST_F(NtvPISerialTest, ZeroSizeRecordIsATwelveByteBlockWithNoFields)
{
    NtvPIShape empty(4); /* a variable-length record without a buffer */
    ASSERT_EQ(empty.DataSize(), 0);
    // Version 2, total 12, header size 12, field header size 6 and no fields: for an empty record
    // even the version word is left out.
    EXPECT_EQ(Serialize(empty), (Bytes{2, 0, 12, 0, 0, 0, 12, 0, 6, 0, 0, 0}));
    Bytes small(11);
    EXPECT_EQ(empty.GetSerialized(small.data(), 11), 0);

    NtvPITestRecord record(3);
    record.SetBytes(kBefore);
    NtvPIScoreCache cache(-1);
    const Bytes header = MakeBlock(2, {{1, kData}});
    // Fewer than 12 bytes count here as nothing to put: the call succeeds, the cache stays empty
    // and the record is untouched. PutSerialized() refuses the same length as damaged.
    EXPECT_EQ(record.PutSerializedToCache(header.data(), 11, cache), 1);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(record.Bytes(), kBefore);
}

TEST_F(NtvPISerialTest, OddFieldsArePaddedToAnEvenStart)
{
    NtvPITestRecord record(3);
    record.SetBytes(kData);
    record.note = "abc";
    // The total is the header of 12 plus 12, 10 and 10 for the fields, each with a field header of
    // 6. The kind's own field 2 appears under id 3, because version 2 uses id 2 for the version
    // word.
    const Bytes expected = {
        2, 0, 44, 0, 0, 0, 12, 0, 6, 0, 3, 0,  /* version 2, 44 bytes, 3 fields */
        1, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5, 0,     /* data, 5 bytes and a pad byte */
        2, 0, 4, 0, 0, 0, 0, 0, 0, 12,          /* version word 0x0C000000 */
        3, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0,     /* the kind's own field 2 */
    };
    const Bytes block = Serialize(record);
    EXPECT_EQ(block, expected);

    /* The pad bytes are never read: another writer's values change nothing. */
    Bytes other = block;
    // The first field starts at 12, so its pad byte is at 12 + 6 + 5 = 23. The third starts at 34,
    // which puts its pad byte at 34 + 6 + 3 = 43.
    other[23] = 0xEE;
    other[43] = 0xEE;
    NtvPITestRecord back(-1);
    back.SetVersion(0);
    ASSERT_EQ(back.PutSerialized(other.data(), static_cast<int32_t>(other.size())), 1);
    EXPECT_EQ(back.Bytes(), kData);
    EXPECT_EQ(back.note, "abc");
    EXPECT_EQ(back.Version(), 0x0C000000);
}

TEST_F(NtvPISerialTest, VersionOneBlockPutsItsFieldTwoIntoTheKindsFieldTwo)
{
    // A version 1 block has no version word, so its id 2 is already the kind's own field. Reading
    // it by the numbering of version 2 would take "xy" for a version word and leave the note
    // empty.
    const Bytes block = MakeBlock(1, {{1, kData}, {2, {'x', 'y'}}});
    NtvPITestRecord record(-1);
    ASSERT_EQ(record.PutSerialized(block.data(), static_cast<int32_t>(block.size())), 1);
    EXPECT_EQ(record.Bytes(), kData);
    EXPECT_EQ(record.note, "xy");
    EXPECT_EQ(record.Version(), 0x0C000000); /* keeps its own word */
}

TEST_F(NtvPISerialTest, NewerBlockIsRefusedWithTheSerialVersionMessage)
{
    // The field itself is sound and only the version is above 2. The unchanged bytes at the end
    // show that the version is checked before anything is put.
    const Bytes block = MakeBlock(3, {{1, kData}});
    NtvPITestRecord record(-1);
    record.SetBytes(kBefore);
    EXPECT_EQ(record.PutSerialized(block.data(), static_cast<int32_t>(block.size())), 0);
    auto *error = dynamic_cast<NtvPISerialVersionError *>(NtvPIException::Pending());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->MessageID(), 29989);
    EXPECT_STREQ(error->Location(), "NtvPISerializableObject::PutSerialized");
    EXPECT_EQ(record.Bytes(), kBefore);
}

/* ---- damaged and foreign blocks ---- */

struct BlockCase {
    const char *name;
    Bytes block;
    int32_t given; /* bytes handed over; -1: the whole block */
    int16_t result;
};

/* Test listings name a case by its name. */
void PrintTo(const BlockCase &c, std::ostream *os)
{
    *os << c.name;
}

class NtvPISerialBlockCases : public NtvPluginFixture, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(NtvPISerialBlockCases, RefusesDamageAndAcceptsOtherWriters)
{
    const BlockCase &c = GetParam();
    /* Exactly the bytes handed over are allocated, so a read past them is caught. */
    const size_t given = c.given < 0 ? c.block.size() : static_cast<size_t>(c.given);
    // A copy of exactly this length matters for the cut blocks: a slice of the longer vector would
    // still have readable bytes behind it.
    Bytes data(c.block.begin(), c.block.begin() + static_cast<std::ptrdiff_t>(given));
    NtvPITestRecord record(-1);
    record.SetBytes(kBefore);
    EXPECT_EQ(record.PutSerialized(data.data(), static_cast<int32_t>(data.size())), c.result);
    if (c.result) {
        EXPECT_EQ(record.Bytes(), kData);
        EXPECT_EQ(record.note, "n");
        EXPECT_FALSE(NtvPIException::HasPending());
    } else {
        // Several damaged blocks begin with a perfectly good data field. That the old bytes
        // survive shows that the whole block is checked before the first field is put.
        EXPECT_EQ(record.Bytes(), kBefore);
        EXPECT_TRUE(record.note.empty());
        auto *error = dynamic_cast<NtvPIAppError *>(NtvPIException::Pending());
        ASSERT_NE(error, nullptr);
        EXPECT_STREQ(error->Location(), "NtvPISerializableObject::PutSerialized");
    }
}

// This block has 42 bytes: the header of 12, the data field at 12, the version word at 24 and the
// note at 34. The damaged variants below use these offsets; 14, for instance, is the length of the
// data field.
Bytes Good()
{
    return MakeBlock(2, {{1, kData}, {2, Word(0x0C000000)}, {3, {'n'}}});
}

// Replaces bytes from the given offset on without growing the block; the offset plus the number of
// bytes must stay within it.
Bytes With(Bytes b, size_t at, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t v : bytes)
        b[at++] = v;
    return b;
}

// Changes only the stated total, so it can disagree with the bytes that are really there.
Bytes WithTotal(Bytes b, int32_t total)
{
    Set32(b, 2, total);
    return b;
}

/* The block followed by bytes of something else; its total is left as it is. */
Bytes FollowedBy(Bytes b, size_t count, uint8_t value)
{
    b.insert(b.end(), count, value);
    return b;
}

// Giving 40 bytes fails because the total says 42. Setting the total to 40 fails too: the last
// field header ends at 40, leaving no room for its data byte. A count of 4 would need a field
// header at 42, where the block ends. The length bytes E8 03 make 1000, and FF FF FF 7F make the
// largest 32-bit value, to which no offset can be added without overflow.
INSTANTIATE_TEST_SUITE_P(
    Blocks, NtvPISerialBlockCases,
    ::testing::Values(
        BlockCase{"Whole", Good(), -1, 1},
        BlockCase{"LongerHeaders", MakeBlock(2, {{1, kData}, {2, Word(0x0C000000)}, {3, {'n'}}}, 16, 8), -1, 1},
        BlockCase{"SpareRoomAfterTheFields", MakeBlock(2, {{1, kData}, {2, Word(0x0C000000)}, {3, {'n'}}}, 12, 6, 9),
                  -1, 1},
        BlockCase{"MoreBytesGivenThanTheBlock", FollowedBy(Good(), 7, 0x55), -1, 1},
        BlockCase{"ShorterThanAHeader", Good(), 11, 0},
        BlockCase{"TotalLargerThanGiven", Good(), 40, 0},
        BlockCase{"TotalShorterThanTheHeader", WithTotal(Good(), 8), -1, 0},
        BlockCase{"NegativeTotal", WithTotal(Good(), -1), -1, 0},
        BlockCase{"HeaderShorterThan12", With(Good(), 6, {10, 0}), -1, 0},
        BlockCase{"FieldHeaderShorterThan6", With(Good(), 8, {4, 0}), -1, 0},
        BlockCase{"NegativeFieldLength", With(Good(), 14, {0xFF, 0xFF, 0xFF, 0xFF}), -1, 0},
        BlockCase{"FieldRunsPastTheBlock", With(Good(), 14, {0xE8, 0x03, 0, 0}), -1, 0},
        BlockCase{"HugeFieldLength", With(Good(), 14, {0xFF, 0xFF, 0xFF, 0x7F}), -1, 0},
        BlockCase{"MoreFieldsCountedThanFit", With(Good(), 10, {4, 0}), -1, 0},
        BlockCase{"LastFieldCutShort", WithTotal(Good(), 40), -1, 0}),
    [](const auto &info) { return std::string(info.param.name); });

/* ---- contents of referred records ---- */

TEST_F(NtvPISerialTest, NoRecordIsTheSingleZeroByteAndPutsNothing)
{
    for (int16_t number : {int16_t(0), int16_t(-1)}) {
        NtvPITestRecord record(number);
        uint8_t buffer[8];
        // Filled with a pattern so that the untouched second byte proves that only a single byte
        // was written.
        std::memset(buffer, 0xAA, sizeof(buffer));
        EXPECT_EQ(record.GetContents(buffer, sizeof(buffer)), 1);
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(buffer[1], 0xAA);
    }
    const uint8_t none = 0;
    NtvPITestRecord target(-1);
    NtvPITestRecord work(-1);
    // The result is a record number, so 0 means no record. Neither the request for a new record
    // nor an empty content makes it create one.
    EXPECT_EQ(target.PutContents(&none, 1, &work, 0), 0);
    EXPECT_EQ(target.PutContents(&none, 1, &work, 1), 0);
    EXPECT_EQ(target.PutContents(&none, 0, &work, 1), 0);
    EXPECT_EQ(Calls("FX_CreateEData"), 0);
}

TEST_F(NtvPISerialTest, PutContentsReusesAnEqualRecordUnlessAlwaysNew)
{
    Put(NtvPITestRecord::kTag, {2, 0}, {7, 0, 0, 0, 0});
    Put(NtvPITestRecord::kTag, {3, 0}, kData);
    NtvPITestRecord source(3);
    // Without a buffer the call only returns the size needed, here 5; the second call fills the
    // buffer.
    Bytes content(static_cast<size_t>(source.GetContents(nullptr, 0)));
    ASSERT_EQ(source.GetContents(content.data(), static_cast<int32_t>(content.size())), 5);
    EXPECT_EQ(content, kData);

    NtvPITestRecord target(-1);
    NtvPITestRecord work(-1);
    // Record 2 holds other bytes, so the search has to pass it and returns 3. With a last argument
    // of 1 the search is left out and the next free number, 4, is created.
    EXPECT_EQ(target.PutContents(content.data(), 5, &work, 0), 3);
    EXPECT_EQ(Calls("FX_CreateEData"), 0);

    NtvPITestRecord fresh(-1);
    EXPECT_EQ(fresh.PutContents(content.data(), 5, &work, 1), 4);
    EXPECT_EQ(Get(NtvPITestRecord::kTag, {4, 0}), kData);
}

/* ---- put-back and commit ---- */

TEST_F(NtvPISerialTest, PutAndCommitCreatesTheRecordOfABlock)
{
    // Never stored; it only supplies the block. The first record of the document is then the one
    // the put-back creates, number 1.
    NtvPITestRecord record(-1);
    record.SetBytes(kData);
    record.note = "z";
    const Bytes block = Serialize(record);

    NtvPITestRecord target(-1);
    ASSERT_EQ(target.PutAndCommitSerialized(block.data(), static_cast<int32_t>(block.size()), 0, 1, 0, nullptr, 0), 1);
    EXPECT_EQ(target.Cmper1(), 1);
    EXPECT_EQ(target.note, "z");
    EXPECT_EQ(Get(NtvPITestRecord::kTag, {1, 0}), kData);

    /* With a work record an equal record is found and nothing is created. */
    NtvPITestRecord again(-1);
    // The work record serves the search only. Its own number 5 has no influence: the target ends
    // up on the equal record 1.
    NtvPITestRecord work(5);
    const int32_t creates = Calls("FX_CreateEData");
    ASSERT_EQ(again.PutAndCommitSerialized(block.data(), static_cast<int32_t>(block.size()), 0, 1, 0, &work, 1), 1);
    EXPECT_EQ(again.Cmper1(), 1);
    EXPECT_EQ(again.IsLoaded(), 1);
    EXPECT_EQ(Calls("FX_CreateEData"), creates);
}

TEST_F(NtvPISerialTest, PutAndCommitReportsAFailedPutItself)
{
    const Bytes block = MakeBlock(3, {{1, kData}});
    NtvPITestRecord target(-1);
    EXPECT_EQ(target.PutAndCommitSerialized(block.data(), static_cast<int32_t>(block.size()), 0, 1, 0, nullptr, 0), 0);
    // The failure has already been shown to the user as an alert made of location and message, so
    // no exception is left for the caller to report a second time.
    EXPECT_FALSE(NtvPIException::HasPending());
    ASSERT_EQ(AlertTexts().size(), 1u);
    EXPECT_EQ(AlertTexts()[0],
              "NtvPISerializableObject::PutSerialized->Stored item is not compatible with this version of Tamsel "
              "Plug-Ins.");
    EXPECT_EQ(Calls("FX_CreateEData"), 0);
}

TEST_F(NtvPISerialTest, RegionTravelsToAnotherDocumentWithItsFontByName)
{
    // Font number 3 means Times in this document only. In the second one Times is 7 and number 3
    // was not added, so a number carried over as it is would fail the check at the end.
    Doc().AddFont(3, "Times");
    NtvPIMeasNumberRegion region(-1);
    region.font = 3;
    region.startMeas = 1;
    region.endMeas = 5;
    region.base = 10;
    ASSERT_EQ(region.Commit(), 1);
    const Bytes block = Serialize(region);

    const int32_t second = AddDocument();
    Host().Document(second)->AddFont(2, "Helvetica");
    Host().Document(second)->AddFont(7, "Times");
    // The put-back looks up the font and creates the record in the current document, so the switch
    // has to come before it.
    Host().SetCurrentDocument(second);
    NtvPIMeasNumberRegion there(-1);
    ASSERT_EQ(there.PutAndCommitSerialized(block.data(), static_cast<int32_t>(block.size()), 0, 1, 0, nullptr, 0), 1);
    // Read back from the document, so the checks cover what was stored and not just what the
    // object holds in memory.
    NtvPIMeasNumberRegion stored(there.Cmper1());
    ASSERT_EQ(stored.Load(), 1);
    // The unary plus makes a temporary value of the field, so the macro binds its reference to
    // that and not to the member of the record.
    EXPECT_EQ(+stored.font, 7);
    EXPECT_EQ(+stored.endMeas, 5);
}

} // namespace
