/*
 * Staves: the staff record and the staff at a measure, the dependents reached through
 * the link fields, the 66-byte layout of hosts below 0x08000000, commit and delete.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/model/NtvPIStaff.h"
#include "sdk/NtvRecords.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Joins two stored bytes, low byte first, so 0x34 0x12 reads as 0x1234. There is no bounds check:
// offset + 1 must lie inside the vector.
uint16_t Word(const Bytes &bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}
// Overwrites two bytes in place, low byte first, and does not grow the vector, so the record must
// already have its full size.
void SetWord(Bytes &bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Gives the tests a document of four measures whose staff list 0 holds staff 1. The helpers build
// raw records, so a test can set a link word by its offset and compare stored bytes.
class NtvPIStaffTest : public NtvPluginFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because Doc() below belongs to it.
        NtvPluginFixture::SetUp();
        Doc().SetMeasureCount(4);
        Doc().SetStaffList(0, {1});
    }
    /* A 102-byte staff record with a byte pattern in its host data. */
    Bytes StaffRecord()
    {
        Bytes record(sizeof(EDTStaffSpec2003), 0);
        // Byte i holds i + 1, so a byte that lands at the wrong offset shows: the word at 22 reads
        // 0x1817.
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<uint8_t>(i + 1);
        // The flag word at 10 and the link words must start at zero. Left patterned, the word at
        // 30 would be 0x201F and name a text block that no test has added.
        for (size_t offset : {10, 30, 32, 46, 72, 74, 76, 78, 80, 82, 84, 86, 88})
            SetWord(record, offset, 0);
        return record;
    }
    Bytes Position(int16_t horizontal, uint16_t flags)
    {
        // Value-initialised, so the fields not set here are zero in the stored record.
        MyEDTNamePos pos{};
        pos.horizontal = horizontal;
        pos.flags = flags;
        return Bytes(reinterpret_cast<uint8_t *>(&pos), reinterpret_cast<uint8_t *>(&pos) + sizeof(pos));
    }
};

TEST_F(NtvPIStaffTest, TheRecordCommitsAndAVirtualStaffIsRefused)
{
    Put(TAG_STAFF, {1, 0}, StaffRecord());
    // The middle argument picks the kind of staff: 0 loads the stored staff record, while the 2
    // used further down gives a staff under TAG_STAFF_AT_MEASURE, which cannot be modified.
    NtvPIStaff staff(1, 0, 1);
    ASSERT_TRUE(staff.IsLoaded());
    EXPECT_EQ(staff.CanModify(), 1);
    staff.flags22 = 0x0100;
    ASSERT_EQ(staff.Commit(), 1);
    EXPECT_EQ(Word(*Get(TAG_STAFF, {1, 0}), 22), 0x0100);

    NtvPIStaff atMeasure(1, 2, 1);
    ASSERT_TRUE(atMeasure.IsLoaded());
    EXPECT_EQ(atMeasure.Tag(), TAG_STAFF_AT_MEASURE);
    EXPECT_EQ(atMeasure.CanModify(), 0);
    // Saves and creates are added up, so the refused commit is shown to have reached the host by
    // neither call.
    const int32_t saves = Calls("FX_SaveEData") + Calls("FX_CreateEData");
    EXPECT_EQ(atMeasure.Commit(), 0);
    EXPECT_EQ(Calls("FX_SaveEData") + Calls("FX_CreateEData"), saves);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIStaff::Commit");
    // The refusal must be dropped here, or the check after the missing staff would be met by this
    // older exception.
    NtvPIException::DiscardPending();

    // Staff 5 has no record. The constructor still returns an object, unloaded, and leaves message
    // 29998 pending under its own location.
    NtvPIStaff missing(5, 0, 1);
    EXPECT_FALSE(missing.IsLoaded());
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_EQ(NtvPIException::Pending()->MessageID(), 29998);
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIStaff::NtvPIStaff");
}

TEST_F(NtvPIStaffTest, DependentsFollowTheLinkFields)
{
    Bytes record = StaffRecord();
    SetWord(record, 82, 0x1234); /* full-name position under tag ot 12 34, number 7 */
    SetWord(record, 84, 7);
    // The drum staff is loaded by its flag. The fret instrument's flag stays off, so that
    // dependent must come back unloaded.
    SetWord(record, 10, STAFF_FLAG_DRUM_STAFF);
    Put(TAG_STAFF, {1, 0}, record);
    // The key joins both link words: 0x1234 becomes the low half of the tag and 7 the number.
    Put(0x6F741234u, {7, 0}, Position(55, NAMEPOS_FLAG_OWN));
    // No link is set for the abbreviated name, so its position is looked up under the standard tag
    // with the staff's own number, 1.
    Put(TAG_STAFF_ABBREV_POS, {1, 0}, Position(66, 0));
    Put(TAG_DRUM_STAFF, {1, 0}, Bytes(sizeof(EDTDrumStaff), 3));

    NtvPIStaff staff(1, 0, 1);
    ASSERT_TRUE(staff.FullPos().IsLoaded());
    EXPECT_EQ(staff.FullPos().Tag(), 0x6F741234u);
    EXPECT_EQ(staff.FullPos().Cmper1(), 7);
    EXPECT_EQ(staff.FullPos().horizontal, 55);
    ASSERT_TRUE(staff.AbbrevPos().IsLoaded());
    EXPECT_EQ(staff.AbbrevPos().horizontal, 66);
    EXPECT_TRUE(staff.DrumStaff().IsLoaded());
    EXPECT_FALSE(staff.FretInstrument().IsLoaded());

    /* SetStruct with another staff's bytes keeps this staff's links. */
    Bytes other = StaffRecord();
    // 0x7777 in the link words makes a wrongly copied link visible, since staff 1 holds 0x1234, 7
    // or zero in those places.
    for (size_t offset : {30, 32, 46, 72, 74, 76, 78, 80, 82, 84, 86, 88})
        SetWord(other, offset, 0x7777);
    SetWord(other, 22, 0x0100);
    staff.SetStruct(other.data(), static_cast<int32_t>(other.size()));
    EXPECT_EQ(staff.fullPosTag, 0x1234);
    EXPECT_EQ(staff.fullPosCmper, 7);
    EXPECT_EQ(staff.fullName, 0);
    EXPECT_EQ(staff.link72, 0);
    EXPECT_EQ(staff.flags22, 0x0100);
    // Clearing empties the host data, so flags22 drops from 0x0100 to 0, but the links survive as
    // they did in SetStruct.
    staff.ClearData();
    EXPECT_EQ(staff.fullPosTag, 0x1234);
    EXPECT_EQ(staff.flags22, 0);
}

TEST_F(NtvPIStaffTest, NamesAreReadOncePerLoad)
{
    Bytes record = StaffRecord();
    const int16_t full = Doc().AddTextBlock("Flute");
    SetWord(record, 30, static_cast<uint16_t>(full));
    Put(TAG_STAFF, {1, 0}, record);

    NtvPIStaff staff(1, 0, 1);
    ASSERT_EQ(staff.LoadNames(), 1);
    EXPECT_EQ(staff.FullText().Cmper1(), full);
    EXPECT_TRUE(staff.FullText().IsLoaded());
    // A name word of 0 in the record shows up as number -1 on the text object, which marks that
    // there is no such block.
    EXPECT_EQ(staff.AbbrevText().Cmper1(), -1);
    // The count is taken after the first read; a second LoadNames must succeed without loading
    // from the host again.
    const int32_t loads = Calls("FX_LoadEData");
    EXPECT_EQ(staff.LoadNames(), 1);
    EXPECT_EQ(Calls("FX_LoadEData"), loads);

    // The abbreviated text object is numbered -1 at this point. Commit must write that back as 0,
    // not as 0xFFFF.
    ASSERT_EQ(staff.Commit(), 1);
    EXPECT_EQ(Word(*Get(TAG_STAFF, {1, 0}), 32), 0); /* no abbreviated name stays none */

    SetWord(record, 32, 99); /* a name block that does not exist */
    Put(TAG_STAFF, {1, 0}, record);
    // A new object is needed, because the first one has already read its names and would not look
    // at block 99.
    NtvPIStaff broken(1, 0, 1);
    EXPECT_EQ(broken.LoadNames(), 0);
}

TEST_F(NtvPIStaffTest, AWalkReadsTheNamesOfTheStaffItReached)
{
    // Both staves get a text block of their own, so the number of the full name tells which staff
    // it was read for.
    for (int16_t staff : {1, 2}) {
        Bytes record = StaffRecord();
        SetWord(record, 30, static_cast<uint16_t>(Doc().AddTextBlock(staff == 1 ? "Flute" : "Oboe")));
        Put(TAG_STAFF, {staff, 0}, record);
    }
    NtvPIStaff staff(1, 0, 1);
    ASSERT_EQ(staff.LoadNames(), 1);
    // The same object moves from staff 1 to staff 2. The names already read must be dropped here;
    // otherwise LoadNames would take them as done and FullText would still be the block of
    // "Flute".
    ASSERT_EQ(staff.LoadNext(), 1);
    ASSERT_EQ(staff.Cmper1(), 2);
    ASSERT_EQ(staff.LoadNames(), 1);
    EXPECT_EQ(staff.FullText().Cmper1(), static_cast<int16_t>(staff.fullName));
}

TEST_F(NtvPIStaffTest, FlagsOfDependentsThatAreGoneAreCleared)
{
    Bytes record = StaffRecord();
    // Both flags are set with nothing behind them: the fret number at offset 46 is 0 and no shape
    // notes are stored. The commit has to bring the whole flag word back to 0.
    SetWord(record, 10, STAFF_FLAG_FRET_INSTRUMENT | STAFF_FLAG_SHAPE_NOTES); /* fret number 0 */
    Put(TAG_STAFF, {1, 0}, record);
    NtvPIStaff staff(1, 0, 1);
    EXPECT_FALSE(staff.FretInstrument().IsLoaded());
    EXPECT_EQ(staff.LoadShapeNotes(), 0); /* flagged, but none stored */
    ASSERT_EQ(staff.Commit(), 1);
    EXPECT_EQ(Word(*Get(TAG_STAFF, {1, 0}), 10), 0);
    EXPECT_EQ(Word(*Get(TAG_STAFF, {1, 0}), 46), 0);
    EXPECT_EQ(Calls("FX_SaveEData"), 2); /* saved again once the shape-note flag went */
}

TEST_F(NtvPIStaffTest, DeleteTakesTheNamesAndPositionsWithIt)
{
    Bytes record = StaffRecord();
    const int16_t full = Doc().AddTextBlock("Oboe");
    SetWord(record, 30, static_cast<uint16_t>(full));
    Put(TAG_STAFF, {1, 0}, record);
    // Stored under the staff's own number, 1, because the record's position links are zero.
    Put(TAG_STAFF_FULL_POS, {1, 0}, Position(5, NAMEPOS_FLAG_OWN));
    NtvPIStaff staff(1, 0, 1);
    // The test has not called LoadNames or FullPos, so Delete must find the text block and the
    // position by itself.
    ASSERT_EQ(staff.Delete(), 1);
    EXPECT_FALSE(Get(TAG_STAFF, {1, 0}).has_value());
    EXPECT_FALSE(Get(TAG_TEXT_BLOCK, {full, 0}).has_value());
    EXPECT_FALSE(Get(TAG_STAFF_FULL_POS, {1, 0}).has_value());
}

TEST_F(NtvPIStaffTest, TheSerialFormCarriesNamesPositionsAndTheFontByName)
{
    Doc().AddFont(3, "Times");
    Doc().AddFont(8, "Garamond");
    Bytes record = StaffRecord();
    // Font number 3 means Times in this document only. The block has to carry the name, since the
    // number means something else elsewhere.
    SetWord(record, 6, 3);
    SetWord(record, 30, static_cast<uint16_t>(Doc().AddTextBlock("^font(Times)Flute")));
    SetWord(record, 22, 0x0100);
    Put(TAG_STAFF, {1, 0}, record);
    Put(TAG_STAFF_FULL_POS, {1, 0}, Position(-30, NAMEPOS_FLAG_OWN));
    NtvPIStaff source(1, 0, 1);
    std::vector<uint8_t> block(static_cast<size_t>(source.GetSerializedSize()));
    ASSERT_EQ(source.GetSerialized(block.data(), static_cast<int32_t>(block.size())), 1);

    /* Into another document, whose font table numbers Times otherwise. */
    const int32_t second = AddDocument();
    // The switch comes after the source is serialized and before the target is built, so the
    // target loads staff 4 from the second document.
    Host().SetCurrentDocument(second);
    NtvHostDocument &there = *Host().Document(second);
    there.AddFont(5, "Times");
    Bytes other = StaffRecord();
    // Font 1 and the name "Old" are there to be replaced: afterwards the font word is 5, the
    // number of Times here, and the abbreviated name is 0.
    SetWord(other, 6, 1);
    SetWord(other, 32, static_cast<uint16_t>(there.AddTextBlock("Old")));
    there.RawPut(TAG_STAFF, {4, 0}, other);
    NtvPIStaff target(4, 0, 1);
    ASSERT_EQ(target.PutAndCommitSerialized(block.data(), static_cast<int32_t>(block.size()), 0, 1, 0, nullptr, 0), 1);

    const Bytes stored = *there.RawGet(TAG_STAFF, {4, 0});
    EXPECT_EQ(Word(stored, 22), 0x0100);
    EXPECT_EQ(Word(stored, 6), 5); /* the font by name */
    EXPECT_EQ(there.TextBlockText(static_cast<int16_t>(Word(stored, 30))), "^font(Times)Flute");
    EXPECT_EQ(Word(stored, 32), 0); /* the source had no abbreviated name */
    MyEDTNamePos pos;
    std::memcpy(&pos, there.RawGet(TAG_STAFF_FULL_POS, {4, 0})->data(), sizeof(pos));
    EXPECT_EQ(pos.horizontal, -30); /* under this staff's own number */
    EXPECT_FALSE(NtvPIException::HasPending());
}

class NtvPIStaffOldLayoutTest : public NtvPIStaffTest {
protected:
    // This is below the 0x08000000 limit, so staff records are stored and read in the 66-byte
    // form.
    uint32_t FixtureHostVersion() const override { return 0x07000000; }
};

TEST_F(NtvPIStaffOldLayoutTest, The66ByteLayoutIsWidenedAndNarrowedBack)
{
    Bytes old(NtvPIStaff::kOldSize);
    // The pattern runs from 0x80 to 0xC1 over the 66 bytes without wrapping, so no two bytes are
    // equal until the words below are set.
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<uint8_t>(0x80 + i);
    SetWord(old, 34, 0);
    SetWord(old, 10, 0);
    SetWord(old, 46, 0x4E53); /* full-name position link: tag otNS, staff 9 */
    SetWord(old, 48, 9);
    Put(TAG_STAFF, {1, 0}, old);
    // The position lies under number 9, not the staff's own 1, so it is found only if the link is
    // read from its old offset.
    Put(TAG_STAFF_FULL_POS, {9, 0}, Position(12, NAMEPOS_FLAG_OWN));

    NtvPIStaff staff(1, 0, 1);
    ASSERT_TRUE(staff.IsLoaded());
    const uint8_t *wide = static_cast<const uint8_t *>(staff.DataPtr());
    // The 20 bytes from 36 move to 72 and the last 10 from 56 to 92, which fills 66 and 102 bytes
    // exactly. The link number at 48 thus arrives at 84, where fullPosCmper reads 9.
    EXPECT_EQ(std::memcmp(wide + 72, old.data() + 36, 20), 0);
    EXPECT_EQ(std::memcmp(wide + 92, old.data() + 56, 10), 0);
    EXPECT_EQ(staff.fullPosCmper, 9);
    EXPECT_EQ(wide[34] | wide[35] << 8, 0xFDFB);
    EXPECT_EQ(staff.fretInstrument, 0);
    EXPECT_EQ(staff.FullPos().Cmper1(), 9);
    EXPECT_TRUE(staff.FullPos().IsLoaded());

    staff.flags22 = 0x0100;
    ASSERT_EQ(staff.Commit(), 1);
    // The whole record is compared with only word 22 changed, so a byte lost or shifted by
    // widening and narrowing would show.
    Bytes expected = old;
    SetWord(expected, 22, 0x0100);
    EXPECT_EQ(*Get(TAG_STAFF, {1, 0}), expected);

    // Number -1 with no load makes a new staff. SetStruct takes the 66-byte form, and Commit
    // assigns a number above 1, which is already in use.
    NtvPIStaff created(-1, 0, 0);
    created.SetStruct(old.data(), static_cast<int32_t>(old.size()));
    ASSERT_EQ(created.Commit(), 1);
    EXPECT_GT(created.Cmper1(), 1);
    EXPECT_EQ(Get(TAG_STAFF, {created.Cmper1(), 0})->size(), old.size());
    EXPECT_FALSE(NtvPIException::HasPending());
}

} // namespace
