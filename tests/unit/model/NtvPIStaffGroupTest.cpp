/*
 * Staff groups: names, slots, walking one list, fitting staves into another list,
 * copying the groups of a list, the abbreviated-name position, the serial form, and
 * copying a whole staff list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/model/NtvPIGroupNamePosDefault.h"
#include "plugin/model/NtvPIInstrumentUsed.h"
#include "plugin/model/NtvPINamePos.h"
#include "plugin/model/NtvPINamePosDefault.h"
#include "plugin/model/NtvPIStaffGroup.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

/* List 0 holds staves 1 to 5; list 7 holds 2, 3 and 4. */
class NtvPIStaffGroupTest : public NtvPluginFixture {
protected:
    // In list 0 a staff's number equals its slot, while in list 7 staff 2 is slot 1. Checks that
    // should tell staff from slot therefore need list 7.
    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        Doc().SetStaffList(0, {1, 2, 3, 4, 5});
        Doc().SetStaffList(7, {2, 3, 4});
    }

    /* A group record of list at number, spanning first .. last, with named texts ("" for none). */
    void AddGroup(int16_t list, int16_t number, int16_t first, int16_t last, const std::string &full,
                  const std::string &abbrev, uint16_t flags20 = 0)
    {
        // The structure starts zeroed, so fields not set here are 0 in the stored record.
        EDTGroupSpec g{};
        g.startStaff = first;
        g.endStaff = last;
        // An empty text creates no text block and leaves name number 0, which the tests below
        // treat as "no name". The record counts rely on this.
        g.fullName = full.empty() ? 0 : static_cast<uint16_t>(Doc().AddTextBlock(full));
        g.abbrevName = abbrev.empty() ? 0 : static_cast<uint16_t>(Doc().AddTextBlock(abbrev));
        // An arbitrary nonzero marker, looked for again after copying to see that the other
        // settings came along.
        g.fullPos1 = 11;
        g.flags20 = flags20;
        // The record is written as raw bytes and not through NtvPIStaffGroup, so the loading tests
        // do not depend on its Commit.
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&g);
        Put(TAG_STAFF_GROUP, {list, number, 0}, std::vector<uint8_t>(bytes, bytes + sizeof g));
    }

    /* Every group of a list as (first, last, full name, abbreviated name). */
    struct Seen {
        // The texts are held as strings of their own, because one group object is reused for the
        // whole walk and its texts change with each step.
        int16_t first, last;
        std::string full, abbrev;
        bool operator==(const Seen &o) const
        {
            return first == o.first && last == o.last && full == o.full && abbrev == o.abbrev;
        }
        // Lets a failed comparison print the groups in readable form instead of as raw bytes.
        friend std::ostream &operator<<(std::ostream &os, const Seen &s)
        {
            return os << "{" << s.first << ".." << s.last << ", \"" << s.full << "\", \"" << s.abbrev << "\"}";
        }
    };
    std::vector<Seen> GroupsOf(int16_t list)
    {
        std::vector<Seen> seen;
        // Starting at number -1 puts the walk before the first group. LoadNext returns 0 at the
        // end of the list, so a list without groups gives an empty vector.
        NtvPIStaffGroup group(list, -1, 0);
        while (group.LoadNext())
            seen.push_back({group.startStaff, group.endStaff, group.FullText().RawText().String(),
                            group.AbbrevText().RawText().String()});
        return seen;
    }
};

TEST_F(NtvPIStaffGroupTest, LoadReadsNamesAndSlotsAndWalksOneListOnly)
{
    AddGroup(0, 1, 2, 4, "Strings", "Str.");
    AddGroup(0, 2, 5, 5, "", "");
    AddGroup(7, 1, 3, 4, "Other", "");

    NtvPIStaffGroup group(0, 1, 0);
    ASSERT_EQ(group.Load(), 1);
    EXPECT_STREQ(group.FullText().RawText().String(), "Strings");
    EXPECT_STREQ(group.AbbrevText().RawText().String(), "Str.");
    EXPECT_EQ(group.StartSlot(), 2);
    EXPECT_EQ(group.EndSlot(), 4);

    ASSERT_EQ(group.LoadNext(), 1);
    EXPECT_EQ(group.Cmper2(), 2);
    // In memory a missing name is a text with number -1, while the record says 0. The commit below
    // has to translate it back; writing the -1 through would change the record.
    EXPECT_EQ(group.FullText().Cmper1(), -1) << "a name number 0 is no text block";
    EXPECT_EQ(group.AbbrevText().Cmper1(), -1);
    EXPECT_EQ(group.StartSlot(), 5);
    // The bytes are copied before the commit, so the comparison is with the old contents and not
    // with the record itself.
    const std::vector<uint8_t> before = *Get(TAG_STAFF_GROUP, {0, 2, 0});
    ASSERT_EQ(group.Commit(), 1);
    EXPECT_EQ(*Get(TAG_STAFF_GROUP, {0, 2, 0}), before) << "committed unchanged, the names stay 0";

    EXPECT_EQ(group.LoadNext(), 0) << "the next record belongs to list 7";
    // After the last group the object is back at list 0, number -1, the position from which a new
    // walk begins. It does not keep the key of list 7's record.
    EXPECT_EQ(group.Cmper1(), 0);
    EXPECT_EQ(group.Cmper2(), -1);
    EXPECT_EQ(Host().WrongVersionCount(), 0);
}

TEST_F(NtvPIStaffGroupTest, CommitAndDeleteTakeTheNamesAlong)
{
    // Number -1 asks Commit to assign one; the list has no groups yet, so the new group becomes 1.
    // The text is committed as part of the group, which is why fullName is nonzero only
    // afterwards.
    NtvPIStaffGroup group(0, -1, 0);
    group.startStaff = 1;
    group.endStaff = 3;
    group.FullText().RawText().SetText("Winds");
    ASSERT_EQ(group.Commit(), 1);
    EXPECT_EQ(group.Cmper2(), 1);
    EXPECT_EQ(group.EndSlot(), 3);
    ASSERT_NE(group.fullName, 0);
    EXPECT_EQ(group.abbrevName, 0) << "a name without text keeps number 0";
    EXPECT_EQ(Doc().TextBlockText(static_cast<int16_t>(group.fullName)), "Winds");

    // The name's number is noted before Delete, as it is needed afterwards to look for the text
    // block that should have gone with the group.
    const int16_t name = static_cast<int16_t>(group.fullName);
    ASSERT_EQ(group.Delete(), 1);
    EXPECT_FALSE(Get(TAG_STAFF_GROUP, {0, 1, 0}));
    EXPECT_FALSE(Get(TAG_TEXT_BLOCK, {name, 0}));
    EXPECT_EQ(Doc().RecordCount(TAG_RAW_TEXT_BL), 0u);
}

// The arguments are first staff, last staff and the list they come from. The range is walked in
// the source list, and the group receives the first and last of its staves that its own list
// holds: 1 to 5 becomes 2 to 4.
TEST_F(NtvPIStaffGroupTest, FitStavesNarrowsToTheStavesOfItsList)
{
    NtvPIStaffGroup group(7, -1, 0);
    struct Case {
        int16_t first, last;
        int16_t fits, start, end;
    } cases[] = {
        {1, 5, 1, 2, 4}, /* only the middle staves are in list 7 */
        {3, 3, 1, 3, 3},
        {1, 1, 0, 0, 0}, /* none of them */
        {4, 2, 0, 0, 0}, /* reversed */
        {9, 3, 0, 0, 0}, /* not in the source list */
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that staves left by the previous one cannot satisfy the
        // expectations for a call that fits nothing.
        group.startStaff = 0;
        group.endStaff = 0;
        EXPECT_EQ(group.FitStaves(c.first, c.last, 0), c.fits) << c.first << "-" << c.last;
        EXPECT_EQ(group.startStaff, c.start) << c.first << "-" << c.last;
        EXPECT_EQ(group.endStaff, c.end) << c.first << "-" << c.last;
    }
    ASSERT_EQ(group.FitStaves(1, 5, 0), 1);
    // The slots count in the group's own list: staves 2 and 4 are slots 1 and 3 of list 7, not 2
    // and 4 as in list 0.
    EXPECT_EQ(group.StartSlot(), 1);
    EXPECT_EQ(group.EndSlot(), 3);
}

TEST_F(NtvPIStaffGroupTest, CopyGroupsFromNarrowsCopiesAndDropsGroups)
{
    // Four fates are set up: the first group is narrowed from 1..5 to 2..4, the second is dropped
    // because staff 1 is not in list 7, the third fits as it is, and the old group of list 7 is
    // removed.
    AddGroup(0, 1, 1, 5, "Orchestra", "Orch.", 0x2005);
    AddGroup(0, 2, 1, 1, "Solo", "");
    AddGroup(0, 3, 3, 4, "Brass", "Br.");
    AddGroup(7, 4, 2, 3, "Old", "Ol.");

    NtvPIInstrumentUsed list(7, 0);
    ASSERT_EQ(list.CopyGroupsFrom(0), 1);
    const std::vector<Seen> expected = {{2, 4, "Orchestra", "Orch."}, {3, 4, "Brass", "Br."}};
    EXPECT_EQ(GroupsOf(7), expected);
    /* The five names of list 0, their four copies; the old group's two names went with it. */
    EXPECT_EQ(Doc().RecordCount(TAG_TEXT_BLOCK), 9u);
    EXPECT_EQ(Doc().RecordCount(TAG_RAW_TEXT_BL), 9u);

    /* The copies have names of their own and the source's other settings. */
    NtvPIStaffGroup copy(7, 1, 0);
    ASSERT_EQ(copy.Load(), 1);
    NtvPIStaffGroup source(0, 1, 0);
    ASSERT_EQ(source.Load(), 1);
    // Deleting a group deletes its text blocks too. If the copy shared the source's numbers,
    // deleting either one would leave the other without its names.
    EXPECT_NE(copy.fullName, source.fullName);
    EXPECT_EQ(copy.fullPos1, 11);
    EXPECT_EQ(copy.flags20, 0x2005);
    // All three source groups are still there, including the one that was not copied.
    EXPECT_EQ(GroupsOf(0).size(), 3u) << "the source list is unchanged";

    /* From a list without groups: the target's groups go, and that is success. */
    ASSERT_EQ(list.CopyGroupsFrom(9), 1);
    EXPECT_TRUE(GroupsOf(7).empty());
    EXPECT_EQ(Host().WrongVersionCount(), 0);
}

TEST_F(NtvPIStaffGroupTest, CopyAttributesOfAnotherKindIsRaised)
{
    NtvPIStaffGroup group(7, -1, 0);
    // A text is a valid object but not a staff group. The call returns 0 and also raises an
    // exception, whose location is cut to 49 characters in the middle of a type name.
    NtvPIText text;
    EXPECT_EQ(group.CopyAttributes(text), 0);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIStaffGroup::CopyAttributes(const NtvPIScoreD");
}

TEST_F(NtvPIStaffGroupTest, AbbreviatedNamePositionKeepsTheOtherBits)
{
    NtvPIStaffGroup group(0, -1, 0);
    // The old position value 6 sits in bits 3 to 5 and must be replaced, not merged: 9 & 7 = 1
    // goes in there. Merging would leave 6 | 1 = 7. Bits 0x0001 and 0x2000 are neighbours that
    // have to survive.
    group.flags20 = static_cast<uint16_t>(0x0001 | (6 << 3) | 0x2000);
    // Here bits 2 and 3 receive the next argument, 6 & 3 = 2, stored as 0x0008. Bit 0x4000 follows
    // the last argument: it starts set and is cleared by 0, then set again by the 1 in the second
    // call.
    group.flags28 = 0x8003 | 0x4000;
    group.SetAbbrevNamePosition(-40, 25, 9, 6, 0);
    EXPECT_EQ(group.abbrevPos1, -40);
    EXPECT_EQ(group.abbrevPos2, 25);
    EXPECT_EQ(group.flags20, 0x0001 | (1 << 3) | 0x2000 | 0x4000) << "only the low three bits of 9";
    EXPECT_EQ(group.flags28, 0x8003 | (2 << 2)) << "only the low two bits of 6, flag cleared";
    group.SetAbbrevNamePosition(0, 0, 0, 0, 1);
    EXPECT_EQ(group.flags28, 0x8003 | 0x4000);
    EXPECT_EQ(group.flags20 & 0x0038, 0);
}

TEST_F(NtvPIStaffGroupTest, SerialFormCarriesRecordNamesAndSlots)
{
    AddGroup(0, 1, 2, 4, "^font(Arial)Voices", "");
    NtvPIStaffGroup group(0, 1, 0);
    ASSERT_EQ(group.Load(), 1);
    EXPECT_EQ(group.SerialVersion(), 1);
    // Field 1 is the group record of 32 bytes, fields 2 and 3 are the two names. Number 6 is no
    // field and has size 0, without an exception.
    EXPECT_EQ(group.GetFieldSize(1, 1), 32);
    EXPECT_EQ(group.GetFieldSize(2, 1), group.FullText().GetSerializedSize());
    EXPECT_EQ(group.GetFieldSize(3, 1), 1) << "a name without text is one byte";
    EXPECT_EQ(group.GetFieldSize(6, 1), 0);
    // The buffer is exactly as large as announced, so a size computed too small makes the call
    // fail or writes past its end.
    std::vector<uint8_t> block(static_cast<size_t>(group.GetSerializedSize()));
    ASSERT_EQ(group.GetSerialized(block.data(), static_cast<int32_t>(block.size())), 1);
    uint8_t small[4] = {};
    // Four bytes are too few for the name. The field fails as a whole, and the message names the
    // field by number.
    EXPECT_EQ(group.GetField(2, 1, small, 4), 0) << "a name block that does not fit";
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_STREQ(static_cast<NtvPIAppError *>(NtvPIException::Pending())->Message(),
                 "GetSerialized failed for fieldID 2");
    NtvPIException::DiscardPending();

    // The receiving group belongs to list 7, where staff 2 would be slot 1 and staff 4 slot 3. The
    // expected slots 2 and 4 are those of list 0: they are carried in the serial form and not
    // worked out again.
    NtvPIStaffGroup back(7, -1, 0);
    // The block has no abbreviated name. A leftover text must be replaced by the empty one, or the
    // group would end up with a mixture of both.
    back.AbbrevText().RawText().SetText("stale");
    ASSERT_EQ(back.PutSerialized(block.data(), static_cast<int32_t>(block.size())), 1);
    EXPECT_EQ(back.startStaff, 2);
    EXPECT_EQ(back.endStaff, 4);
    EXPECT_EQ(back.StartSlot(), 2);
    EXPECT_EQ(back.EndSlot(), 4);
    EXPECT_STREQ(back.FullText().RawText().String(), "^font(Arial)Voices");
    EXPECT_STREQ(back.AbbrevText().RawText().String(), "");
}

/* ---- copying a staff list ---- */

TEST_F(NtvPIStaffGroupTest, CopyFromListCopiesEntriesAndGroups)
{
    AddGroup(0, 1, 2, 3, "Pair", "");
    AddGroup(7, 1, 2, 4, "Trio", "");
    {
        NtvPIInstrumentUsed entry(0, 1);
        ASSERT_EQ(entry.Load(), 1);
        // A value unlike the default marks this one entry, so the copy can be told from an entry
        // newly made with default fields. It needs more than 16 bits, which a narrower copy would
        // lose.
        entry.value = 0x12345;
        ASSERT_EQ(entry.Commit(), 1);
    }

    NtvPIInstrumentUsed own(7, 0);
    // Source and target are the same list here. Emptying the target before reading the source
    // would lose all its entries and groups.
    ASSERT_EQ(own.CopyFromList(7), 1);
    EXPECT_EQ(Doc().StaffList(7), (std::vector<int16_t>{2, 3, 4})) << "onto its own list nothing changes";
    EXPECT_EQ(GroupsOf(7).size(), 1u);

    ASSERT_EQ(own.CopyFromList(0), 1);
    EXPECT_EQ(Doc().StaffList(7), (std::vector<int16_t>{1, 2, 3, 4, 5}));
    NtvPIInstrumentUsed second(7, 1);
    ASSERT_EQ(second.Load(), 1);
    // The unary plus hands the macro a plain integer value instead of a reference to the field
    // itself.
    EXPECT_EQ(+second.value, 0x12345);
    EXPECT_EQ(+second.field18, 0x7FFF) << "the other fields are the entry defaults";
    const std::vector<Seen> pair = {{2, 3, "Pair", ""}};
    // "Trio" is gone and "Pair" is whole: the groups are copied after the entries, when staves 2
    // and 3 are in the list to fit against.
    EXPECT_EQ(GroupsOf(7), pair);

    /* From an empty list: the own list is emptied, and so are its groups. */
    ASSERT_EQ(own.CopyFromList(12), 1);
    // A source without entries is no error. The call succeeds and empties the target, so a wrong
    // list number clears the list without any failure.
    EXPECT_TRUE(Doc().StaffList(7).empty());
    EXPECT_TRUE(GroupsOf(7).empty());
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIStaffGroupTest, CopyFromListStopsAtTheFirstEntryItCannotCommit)
{
    NtvPIInstrumentUsed own(7, 0);
    // The second creation is made to fail. Staff 1 is already committed by then, and the former
    // entries 2, 3 and 4 are gone: a failed copy is not rolled back.
    ASSERT_TRUE(Host().FailCall("FX_CreateEData", 2));
    EXPECT_EQ(own.CopyFromList(0), 0);
    EXPECT_EQ(Doc().StaffList(7), (std::vector<int16_t>{1})) << "the entries committed stay";
}

/* ---- name positions ---- */

TEST_F(NtvPIStaffGroupTest, NamePositionsAndTheGroupDefaultReadAndWriteTheirRecords)
{
    NtvPINamePos style(TAG_STYLE_ABBREV_POS, 4);
    style.horizontal = -30;
    style.flags = NAMEPOS_FLAG_OWN;
    ASSERT_EQ(style.Commit(), 1);
    ASSERT_EQ(Get(TAG_STYLE_ABBREV_POS, {4, 0})->size(), 12u);

    // The same class serves both records, with the tag deciding which one it reads and writes.
    // CopyAttributes takes over the contents but keeps tag and number, so the commit goes to staff
    // 2 and not back to style 4.
    NtvPINamePos staff(TAG_STAFF_ABBREV_POS, 2);
    NtvPINamePos stored(TAG_STYLE_ABBREV_POS, 4);
    ASSERT_EQ(stored.Load(), 1);
    ASSERT_EQ(staff.CopyAttributes(stored), 1);
    ASSERT_EQ(staff.Commit(), 1);
    // The whole records are compared, so fields that this test never set must agree as well.
    EXPECT_EQ(*Get(TAG_STAFF_ABBREV_POS, {2, 0}), *Get(TAG_STYLE_ABBREV_POS, {4, 0}));

    NtvPIGroupNamePosDefault groupDefault;
    ASSERT_EQ(groupDefault.Load(), 1);
    groupDefault.value1 = 17;
    ASSERT_EQ(groupDefault.Commit(), 1) << "a preference is saved, never created";
    // value1 lies at the very start of the record, low byte first, so 17 appears as byte 0.
    EXPECT_EQ((*Get(TAG_GROUP_POS_DEFAULT, {0}))[0], 17);
    NtvPINamePosDefault staffDefault;
    EXPECT_EQ(staffDefault.Load(), 1);
    EXPECT_EQ(Host().WrongVersionCount(), 0);
}

} // namespace
