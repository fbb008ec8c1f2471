/*
 * Measure- and staff-attached records keep their owner's presence bit in step when
 * they are committed; NtvPIDoc calls run in the record's document and restore the
 * current one; fonts cross documents by name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/data/NtvPIDoc.h"
#include "plugin/data/NtvPIMeasOther.h"
#include "plugin/model/NtvPIMeas.h"
#include "plugin/model/NtvPIStaff.h"
#include "plugin/model/NtvPIStaffStyleAssign.h"
#include "sdk/NtvRecords.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The record's data is a separate base class, so its twelve bytes lie together, apart from the
// bookkeeping of the record class.
struct MarkLayout {
    uint8_t bytes[12];
};

/* A measure-attached kind of the test's own, keyed (measure, inci). */
class TestMark : public NtvPIMeasOther, public MarkLayout {
public:
    static constexpr uint32_t kTag = 0x6F744D4Bu;

    // The presence bit and the selector are parameters, so one class can play several kinds of
    // record. MarkLayout() zeroes the bytes, and the tests set the first one to make a mark that
    // is not blank.
    TestMark(int16_t measure, int16_t inci, int16_t bit, int16_t selector)
        : NtvPIMeasOther(kTag, 0x0C000000, 1, bit, selector, nullptr, nullptr), MarkLayout()
    {
        m_cmper1 = measure;
        TestMark::Reset(inci);
    }
    // The cast to the second base moves the pointer from the start of the object to the data
    // bytes. Returning this directly would hand out the NtvPIMeasOther part instead.
    void *DataPtr() const override { return static_cast<MarkLayout *>(const_cast<TestMark *>(this)); }
    int32_t DataSize() const override { return sizeof(MarkLayout); }
    // This override and the ones below answer 0 and touch nothing. The tests use the class for
    // committing and for its keys.
    int16_t LoadInMeasure(int16_t, int16_t) override { return 0; }
    int16_t CopyMeasOtherAttributes(const NtvPIMeasOther &, const int32_t, const int16_t, const int16_t) override
    {
        return 0;
    }
    int32_t PositionInMeasure() const override { return 0; }
    int16_t GetTargetRegion(const NtvPIMeasOther &, const int32_t, NtvPIRegion &) const override { return 0; }
};

uint16_t Word(const Bytes &bytes, size_t offset)
{
    // The low byte comes first: the bytes 0x00 and 0x20 give 0x2000.
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

class NtvPIAttachedTest : public NtvPluginFixture {
protected:
    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        // Four measures let the tests use measure 3 with a neighbour to compare, and measure 9 as
        // one that does not exist.
        Doc().SetMeasureCount(4);
        Doc().SetStaffList(0, {1, 2});
    }
    // The result of Get is dereferenced without a check, so the measure must exist.
    uint16_t MeasureWord(int16_t measure, size_t offset) { return Word(*Get(TAG_MEASURE, {measure, 0}), offset); }
    /* A style for assignments to name, in the layout of the host's version. */
    void PutStyle(int16_t number)
    {
        // From 0x0F000000 on a style has another tag, another size and its mask at byte 86 instead
        // of 74. All three have to change together.
        const bool newLayout = NtvPIModule::HostVersion() >= 0x0F000000u;
        Bytes style(newLayout ? sizeof(EDTStaffStyle2010) : sizeof(EDTStaffStyle2003), 0);
        style[newLayout ? 86 : 74] = STYLE_MASK_FULL_NAME;
        Put(newLayout ? TAG_STAFF_STYLE : TAG_STAFF_STYLE_2003, {number, 0}, style);
    }
};

TEST_F(NtvPIAttachedTest, MeasurePresenceBitFollowsTheRecordsOfItsKind)
{
    struct Case {
        int16_t selector;
        size_t offset;
    };
    // The selector chooses the word that holds the presence bit: 1 means the word at offset 8, and
    // 0 the word at offset 10.
    for (const Case &c : {Case{1, 8}, Case{0, 10}}) {
        TestMark mark(3, 0, 0x2000, c.selector);
        mark.bytes[0] = 1;
        ASSERT_EQ(mark.Commit(), 1);
        EXPECT_EQ(MeasureWord(3, c.offset) & 0x2000, 0x2000) << c.selector;
        // The bit belongs to the record's own measure, so the neighbour must stay as it was.
        EXPECT_EQ(MeasureWord(2, c.offset) & 0x2000, 0) << c.selector;

        mark.ClearData();
        ASSERT_EQ(mark.Commit(), 1); /* blank and loaded: deleted */
        EXPECT_FALSE(Get(TestMark::kTag, {3, 0}).has_value());
        EXPECT_EQ(MeasureWord(3, c.offset) & 0x2000, 0) << c.selector;
    }
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIAttachedTest, AKindWithoutAMeasureBitTouchesNoMeasure)
{
    const Bytes before = *Get(TAG_MEASURE, {3, 0});
    TestMark mark(3, 0, 0, 1);
    mark.bytes[0] = 1;
    ASSERT_EQ(mark.Commit(), 1);
    // The mark is new and is created rather than saved, so a call counted here would be a save of
    // the measure.
    EXPECT_EQ(Calls("FX_SaveEData"), 0);
    EXPECT_EQ(*Get(TAG_MEASURE, {3, 0}), before);
}

TEST_F(NtvPIAttachedTest, MeasurePresenceBitStaysWhileRecordsOfItsKindRemain)
{
    // An inci of -1 leaves the number to the commit: the first mark gets 0 and the second the next
    // one. The differing first bytes tell the two records apart later.
    TestMark first(3, -1, 0x2000, 1), second(3, -1, 0x2000, 1);
    first.bytes[0] = 1;
    second.bytes[0] = 2;
    ASSERT_EQ(first.Commit(), 1);
    ASSERT_EQ(second.Commit(), 1);
    ASSERT_EQ(first.Inci(), 0);
    first.ClearData();
    ASSERT_EQ(first.Commit(), 1); /* deleted; the second moves down to inci 0 */
    EXPECT_EQ((*Get(TestMark::kTag, {3, 0}))[0], 2);
    // The deletion of one mark may not clear the bit while another of the same kind is still in
    // the measure.
    EXPECT_EQ(MeasureWord(3, 8) & 0x2000, 0x2000);
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIAttachedTest, PresenceSyncFailsWhenTheMeasureCannotBeRead)
{
    TestMark mark(9, 0, 0x2000, 1); /* no measure 9 */
    mark.bytes[0] = 1;
    EXPECT_EQ(mark.Commit(), 0);
    // The mark is written before the measure is brought into step. A commit that returns 0 can
    // therefore still have stored its record, and it is up to the caller's edit to take that back.
    EXPECT_TRUE(Get(TestMark::kTag, {9, 0}).has_value());
    ASSERT_TRUE(NtvPIException::HasPending()); /* the measure's load failure, to be reported */
    EXPECT_EQ(NtvPIException::Pending()->MessageID(), 29998);
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIMeas::NtvPIMeas");
}

TEST_F(NtvPIAttachedTest, StaffPresenceBitFollowsTheAssignment)
{
    Bytes staff(102, 0);
    staff[0] = 1;
    Put(TAG_STAFF, {1, 0}, staff);
    // The style is stored before the assignment that names it is committed.
    PutStyle(2);
    NtvPIStaffStyleAssign assign(1, -1, 3, nullptr, nullptr);
    assign.style = 2;
    assign.span = EXMEASRANGE{1, 0, 1, NTV_END_OF_MEASURE};
    ASSERT_EQ(assign.Commit(), 1);
    EXPECT_EQ(assign.Inci(), 0);
    // The rest of the staff record was left zero, so the word can be compared whole: the
    // assignment bit is set and no other.
    EXPECT_EQ(Word(*Get(TAG_STAFF, {1, 0}), 10), STAFF_FLAG_STYLE_ASSIGNS);
    EXPECT_EQ(assign.MeasNum(), 1);
    EXPECT_EQ(assign.InstNum(), 1);

    // Cleared data turns the next commit into a deletion. It was the staff's sole assignment, so
    // the bit goes with it.
    assign.ClearData();
    ASSERT_EQ(assign.Commit(), 1);
    EXPECT_EQ(Word(*Get(TAG_STAFF, {1, 0}), 10), 0);
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIAttachedTest, OlderHostsKeepNoStaffBit)
{
    // The new host knows nothing of what SetUp made, so the measures and the staff list are set
    // again.
    StartHost(0x0A000000);
    Doc().SetMeasureCount(4);
    Doc().SetStaffList(0, {1, 2});
    Bytes staff(102, 0);
    staff[0] = 1;
    Put(TAG_STAFF, {1, 0}, staff);
    PutStyle(2);
    NtvPIStaffStyleAssign assign(1, -1, 3, nullptr, nullptr);
    assign.style = 2;
    ASSERT_EQ(assign.Commit(), 1);
    // The commit succeeds, but the staff record is compared byte for byte, so no flag at all may
    // have been written.
    EXPECT_EQ(*Get(TAG_STAFF, {1, 0}), staff);
}

TEST_F(NtvPIAttachedTest, TheWrongKeyOfAnAttachedKindIsAnInternalError)
{
    NtvPIStaffStyleAssign assign(1, 0, 3, nullptr, nullptr);
    // The qualified name calls the base version directly, past the override of the assignment
    // class. The base has no measure to give, so it returns 0 and leaves a pending error.
    EXPECT_EQ(assign.NtvPIStaffOther::MeasNum(), 0);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIStaffOther::MeasNum() const");
    // The first error is dropped so that the location checked below can only come from the second
    // call.
    NtvPIException::DiscardPending();
    TestMark mark(1, 0, 0, 0);
    EXPECT_EQ(mark.InstNum(), 0);
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIMeasOther::InstNum() const");
}

/* ---- documents and fonts ------------------------------------------------------------ */

TEST_F(NtvPIAttachedTest, CallsRunInTheRecordsDocumentAndRestoreTheCurrentOne)
{
    const int32_t second = AddDocument();
    Host().Document(second)->SetStaffList(0, {7, 8, 9});
    NtvPIDoc other(static_cast<int16_t>(second));
    // Slots count from 1: in the list 7, 8, 9 slot 3 holds staff 9, and staff 8 is in slot 2.
    EXPECT_EQ(other.SlotToInst(3, 0), 9);
    EXPECT_EQ(other.InstToSlot(8, 0), 2);
    EXPECT_EQ(Host().CurrentDocumentId(), DocumentId());
    NtvPIDoc current;
    // An NtvPIDoc made without a number works on the current document. Its list holds only staves
    // 1 and 2, so slot 3 gives 0.
    EXPECT_EQ(current.SlotToInst(3, 0), 0);
    EXPECT_EQ(current.MeasureDuration(0, 2), 4096);
}

TEST_F(NtvPIAttachedTest, FontsCrossDocumentsByName)
{
    Doc().AddFont(3, "Times");
    const int32_t second = AddDocument();
    Host().Document(second)->AddFont(5, "Times");
    Host().Document(second)->AddFont(6, "Garamond");
    NtvPIDoc here;
    NtvPIDoc there(static_cast<int16_t>(second));

    // Font numbers belong to a document. Number 5 there is called Times, and Times has number 3
    // here.
    EXPECT_EQ(here.TranslateFont(5, there), 3);
    EXPECT_EQ(here.TranslateFont(6, there), 0); /* no Garamond here */
    EXPECT_EQ(here.TranslateFont(0, there), 0);
    const int32_t calls = Calls("FX_FontNumToName") + Calls("FX_FontNameToNum");
    // Within one document the number comes back unchanged and the host is not asked, which is why
    // 42 passes although no such font was added.
    EXPECT_EQ(here.TranslateFont(42, here), 42);
    EXPECT_EQ(Calls("FX_FontNumToName") + Calls("FX_FontNameToNum"), calls);

    char name[8];
    // Filling the buffer with x makes the comparisons depend on the terminator that the call has
    // to write.
    std::memset(name, 'x', sizeof(name));
    // The result counts the terminator: five letters and one more make 6. A null buffer with
    // capacity 0 asks for the size alone.
    EXPECT_EQ(here.GetFontName(3, nullptr, 0), 6);
    EXPECT_EQ(here.GetFontName(3, name, sizeof(name)), 6);
    EXPECT_STREQ(name, "Times");
    EXPECT_EQ(here.GetFontName(3, name, 3), 3); /* bounded by the capacity */
    // An unknown font yields an empty name, so the count is 1 for the terminator.
    EXPECT_EQ(here.GetFontName(99, name, sizeof(name)), 1);
    EXPECT_STREQ(name, "");

    EXPECT_EQ(here.GetFontNumber("Times", 5), 3);
    // The second argument limits how much of the text is read, so five characters of "Timesxx"
    // find Times. A terminator before that limit ends the name too, as the empty string below
    // shows.
    EXPECT_EQ(here.GetFontNumber("Timesxx", 5), 3);
    EXPECT_EQ(here.GetFontNumber("", 5), 0);
    const std::string longName(300, 'a');
    Doc().AddFont(8, std::string(255, 'a'));
    // Names are cut to 255 characters: the 300 letters find the font whose name is 255 of them.
    EXPECT_EQ(here.GetFontNumber(longName.c_str(), 300), 8);
    EXPECT_EQ(Host().CurrentDocumentId(), DocumentId());
}

} // namespace

namespace {

/* ---- binding through the host stand-in ------------------------------------------------ */

class NtvPIBindingTest : public NtvPluginFixture {};

TEST_F(NtvPIBindingTest, HiddenFunctionsAnswerTheirDefaults)
{
    // The functions are hidden before the resolver is set, so that the binding meets a host
    // without them.
    Host().HideFunction("FX_SlotToInst");
    Host().HideFunction("FX_GetCurrentPartID");
    Doc().SetStaffList(0, {4});
    NtvPIHost::SetResolver(&NtvHostLookup);
    // Staff 4 does sit in slot 1, so the 0 is the default and not an answer of the host. The
    // reverse lookup is not hidden and still finds it.
    EXPECT_EQ(NtvPIHost::FX_SlotToInst(1, 0, 0x0E000000), 0);
    EXPECT_EQ(NtvPIHost::FX_GetCurrentPartID(0x0E000000), -1);
    EXPECT_EQ(NtvPIHost::FX_InstToSlot(4, 0, 0x0E000000), 1);
}

#ifndef _WIN32
TEST_F(NtvPIBindingTest, TheDefaultResolverBindsTheProgramsExports)
{
    const int32_t second = AddDocument();
    // The second document is made current so that the number expected below has to come from the
    // host.
    Host().SetCurrentDocument(second);
    Host().Document(second)->SetStaffList(0, {4});
    Host().HideFunction("FX_SlotToInst");
    NtvPIHost::SetResolver(nullptr);
    EXPECT_EQ(NtvPIHost::FX_GetCurrentScoreDocument(0x0E000000), second);
    EXPECT_EQ(NtvPIHost::FX_SlotToInst(1, 0, 0x0E000000), 0); /* hidden through the host's export */
    EXPECT_GT(Calls("FX_GetCurrentScoreDocument"), 0);
}
#endif

TEST_F(NtvPIBindingTest, ShowHideFallsBackToTheWindowWhenTheHostLacksIt)
{
    Host().HideFunction("FX_ShowHideDlgItem");
    NtvPIHost::SetResolver(&NtvHostLookup);
    // The parent must be visible itself, since IsWindowVisible is true for a child only while its
    // parents are shown. For a child window the menu argument carries the item's number, here 77.
    HWND parent = CreateWindowExA(0, "Static", "dialog", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(parent, nullptr);
    HWND item = CreateWindowExA(0, "Static", "item", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(77)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(NtvPIHost::FX_ShowHideDlgItem(parent, 77, 0, 0x0E000000), 1);
    EXPECT_FALSE(IsWindowVisible(item));
    EXPECT_EQ(NtvPIHost::FX_ShowHideDlgItem(parent, 77, 1, 0x0E000000), 1);
    EXPECT_TRUE(IsWindowVisible(item));
    // The dialog has no item 78, so there is no window to show and the call returns 0.
    EXPECT_EQ(NtvPIHost::FX_ShowHideDlgItem(parent, 78, 1, 0x0E000000), 0);
    // Destroying the parent destroys the item with it.
    DestroyWindow(parent);
}

} // namespace
