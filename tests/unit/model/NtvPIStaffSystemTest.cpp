/*
 * Staff systems (by number and by measure), the staff list a system uses, the
 * page-view list cache and staff list entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/model/NtvPIInstrumentUsed.h"
#include "plugin/model/NtvPIMetricsCache.h"
#include "plugin/model/NtvPIStaffSystem.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

/* Twelve measures in systems 1-4, 5-8, 9-12 (exclusive ends 5, 9, 13). */
class NtvPIStaffSystemTest : public NtvPluginFixture {
protected:
    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        Doc().SetMeasureCount(12);
        Doc().SetMeasuresPerSystem(4);
        // The systems come from the measure count and the measures per system, so both have to be
        // set before the layout is updated.
        Doc().UpdateLayout();
        Doc().SetStaffList(0, {1, 2, 3});
        // The cache is static and outlives a test; without this, a list number read by an earlier
        // test could be served here.
        NtvPIMetricsCache::Reset();
    }
    // Changes just bytes 80 and 81, low byte first, and writes the rest of the preferences back as
    // read. The cache is not reset, and the caching test relies on that.
    void SetPageViewList(int16_t list)
    {
        std::vector<uint8_t> prefs = *Get(TAG_MISC_DOC_PREFS, {0});
        prefs[80] = static_cast<uint8_t>(list);
        prefs[81] = static_cast<uint8_t>(list >> 8);
        Put(TAG_MISC_DOC_PREFS, {0}, prefs);
    }
    static const char *PendingLocation()
    {
        return NtvPIException::HasPending() ? NtvPIException::Pending()->Location() : "<none>";
    }
};

TEST_F(NtvPIStaffSystemTest, TheSystemHoldingAMeasure)
{
    struct Case {
        int16_t measure;
        int16_t system;
    };
    for (const Case &c : {Case{1, 1}, Case{4, 1}, Case{5, 2}, Case{8, 2}, Case{9, 3}, Case{12, 3}}) {
        // Finds a system by measure; the last argument is the system to start from. The middle one
        // says whether to update the layout first.
        NtvPIStaffSystem system(c.measure, 0, 1);
        ASSERT_TRUE(system.IsLoaded()) << c.measure;
        EXPECT_EQ(system.Cmper1(), c.system) << "a measure equal to an exclusive end is in the next system";
    }
    NtvPIStaffSystem second(2);
    // The unary plus hands EXPECT_EQ a plain value instead of a reference to the record's field.
    EXPECT_EQ(+second.startMeas, 5);
    EXPECT_EQ(+second.endMeas, 9);
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIStaffSystemTest, NoSystemLeavesAPendingLoadFailure)
{
    struct Case {
        int16_t measure;
        int16_t firstSystem;
    };
    // Measure 2 belongs to system 1. A search starting at system 2, which begins with measure 5,
    // does not turn back for it.
    for (const Case &c : {Case{20, 1}, Case{2, 2}}) { /* past the last system; searched from too far */
        NtvPIStaffSystem system(c.measure, 0, c.firstSystem);
        EXPECT_FALSE(system.IsLoaded());
        ASSERT_NE(dynamic_cast<NtvPILoadEDataFailed *>(NtvPIException::Pending()), nullptr);
        EXPECT_STREQ(PendingLocation(), "NtvPIStaffSystem::NtvPIStaffSystem");
        NtvPIException::DiscardPending();
    }
    // The number -1 means no system at all, so nothing is loaded and, unlike a failed search, no
    // exception is left.
    NtvPIStaffSystem none(-1);
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIStaffSystemTest, TheLayoutIsUpdatedBeforeTheSearch)
{
    Doc().SetMeasureCount(16); /* measures 13 .. 16 are in no system yet */
    NtvPIStaffSystem before(14, 0, 1);
    EXPECT_FALSE(before.IsLoaded());
    NtvPIException::DiscardPending();

    // Now the layout is updated first: sixteen measures at four to a system give a fourth system,
    // 13 to 16. The call count of 1 shows that the search above, with 0, did not ask for an
    // update.
    NtvPIStaffSystem after(14, 1, 1);
    EXPECT_TRUE(after.IsLoaded());
    EXPECT_EQ(after.Cmper1(), 4);
    EXPECT_EQ(Calls("FX_UpdateLayout"), 1);
}

TEST_F(NtvPIStaffSystemTest, ShortAndLongRecordsLoadWithinTheLayout)
{
    std::vector<uint8_t> longer(40, 0x11);
    // The start measure is stored low byte first in bytes 8 and 9, the exclusive end in 12 and 13.
    // The 40 bytes are more than the layout holds, and loading must not write past its end.
    longer[8] = 21, longer[9] = 0, longer[12] = 25, longer[13] = 0;
    Put(TAG_STAFF_SYSTEM, {7, 0}, longer);
    NtvPIStaffSystem seven(7);
    ASSERT_TRUE(seven.IsLoaded());
    EXPECT_EQ(+seven.startMeas, 21);
    EXPECT_EQ(+seven.endMeas, 25);
    EXPECT_EQ(seven.hostData1[9], 0x11); /* byte 23: the last of the layout */

    Put(TAG_STAFF_SYSTEM, {8, 0}, std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 30, 0});
    NtvPIStaffSystem eight(8);
    ASSERT_TRUE(eight.IsLoaded());
    EXPECT_EQ(+eight.startMeas, 30);
    EXPECT_EQ(+eight.endMeas, 0); /* bytes the host did not send stay zero */
    // The end is exclusive and 0 here, so the system does not even hold its own start measure.
    EXPECT_FALSE(eight.HoldsMeasure(30));
}

TEST_F(NtvPIStaffSystemTest, TheStaffListASystemUses)
{
    SetPageViewList(6);
    Doc().AddSystem(13, 15, SYSTEM_FLAG_OWN_LIST); /* system 4 */
    struct Case {
        int16_t system;
        bool pageView;
        int32_t part;
        int16_t list;
    };
    const Case cases[] = {
        {2, false, 0, 0}, /* scroll view */
        {2, true, 0, 6},  /* page view of the score: the document's list */
        {2, true, 3, 0},  /* page view of a part */
        {4, false, 0, 4}, /* its own list, always */
        {4, true, 0, 4},
    };
    for (const Case &c : cases) {
        Host().SetPageView(c.pageView);
        Host().SetPartId(c.part);
        NtvPIStaffSystem system(c.system);
        EXPECT_EQ(system.InstrumentListCmper(), c.list) << c.system << " " << c.pageView << " " << c.part;
    }
    EXPECT_EQ(Host().CurrentDocumentId(), DocumentId());
}

TEST_F(NtvPIStaffSystemTest, ThePageViewListIsCachedPerCommand)
{
    SetPageViewList(6);
    const int16_t doc = static_cast<int16_t>(DocumentId());
    EXPECT_EQ(NtvPIMetricsCache::SpecPartExtractionCmper(doc), 6);
    SetPageViewList(9);
    // The preferences already say 9, but the cached 6 is served until the reset.
    EXPECT_EQ(NtvPIMetricsCache::SpecPartExtractionCmper(doc), 6);
    NtvPIMetricsCache::Reset();
    EXPECT_EQ(NtvPIMetricsCache::SpecPartExtractionCmper(doc), 9);

    /* Another document is read in that document and the current one is put back. */
    const int32_t second = AddDocument();
    EXPECT_EQ(NtvPIMetricsCache::SpecPartExtractionCmper(static_cast<int16_t>(second)), 0);
    EXPECT_EQ(Host().CurrentDocumentId(), DocumentId());

    /* A failed read is not cached. */
    NtvPIMetricsCache::Reset();
    // Makes the next load fail, counted from the loads made so far. The -1 it causes must not be
    // kept: the following call reads again and gets 9.
    Host().FailCall("FX_LoadEData", Calls("FX_LoadEData") + 1);
    EXPECT_EQ(NtvPIMetricsCache::SpecPartExtractionCmper(doc), -1);
    EXPECT_STREQ(PendingLocation(), "NtvPIMetricsCache::SpecPartExtractionCmper(const ");
    EXPECT_EQ(NtvPIMetricsCache::SpecPartExtractionCmper(doc), 9);
}

TEST_F(NtvPIStaffSystemTest, StaffListEntries)
{
    NtvPIInstrumentUsed entry(3, -1);
    EXPECT_EQ(+entry.field12, 1);
    EXPECT_EQ(+entry.field14, 0);
    EXPECT_EQ(+entry.field18, 0x7FFF);
    EXPECT_EQ(+entry.field20, 0x7FFFFFFF);
    entry.SetEntry(2, 0x12345);
    ASSERT_EQ(entry.Commit(), 1); /* created at the end of list 3 */
    NtvPIInstrumentUsed another(3, -1);
    another.SetEntry(1, -5);
    ASSERT_EQ(another.Commit(), 1);
    EXPECT_EQ(Doc().StaffList(3), (std::vector<int16_t>{2, 1}));

    NtvPIStaffSystem system(3);
    // An entry made from a system takes the system's number as its list and points to the first
    // entry.
    NtvPIInstrumentUsed own(system);
    EXPECT_EQ(own.Cmper1(), 3);
    EXPECT_EQ(own.Inci(), 0);

    NtvPIInstrumentUsed first(3, 0);
    EXPECT_EQ(first.Delete(), 1);
    EXPECT_EQ(Doc().StaffList(3), (std::vector<int16_t>{1}));
    NtvPIInstrumentUsed missing(3, 5);
    EXPECT_EQ(missing.Delete(), 0);
    // Deleting an entry that does not exist returns 0 without asking the host, so the single call
    // counted is the earlier, successful one.
    EXPECT_EQ(Calls("FX_DeleteEData"), 1);

    NtvPIInstrumentUsed same(3, 0);
    // Copying a list onto itself must leave it alone; clearing the target first would lose the
    // entries to be copied.
    EXPECT_EQ(same.CopyFromList(3), 1);
    EXPECT_EQ(Doc().StaffList(3), (std::vector<int16_t>{1}));
}

TEST_F(NtvPIStaffSystemTest, EntryFieldsSerialiseSixteenBits)
{
    NtvPIInstrumentUsed entry(0, 0);
    entry.SetEntry(7, 0x12348001);
    EXPECT_EQ(entry.SerialVersion(), 1);
    EXPECT_EQ(entry.GetFieldSize(1, 1), 2);
    EXPECT_EQ(entry.GetFieldSize(2, 1), 2);
    EXPECT_EQ(entry.GetFieldSize(3, 1), 0);
    int16_t word = 0;
    ASSERT_EQ(entry.GetField(2, 1, &word, sizeof(word)), 1);
    EXPECT_EQ(static_cast<uint16_t>(word), 0x8001);
    EXPECT_EQ(entry.GetField(3, 1, &word, sizeof(word)), 0);

    NtvPIInstrumentUsed target(0, 1);
    // A marker in a field that is not serialised; it must still be 55 after the puts below.
    target.field18 = 55;
    entry.ClearData(); /* does nothing */
    EXPECT_EQ(+entry.staff, 7);
    ASSERT_EQ(target.PutField(2, 1, &word, sizeof(word)), 1);
    // Just the low half of 0x12348001 travels. 0x8001 is 32769 unsigned and, read as a signed
    // 16-bit number, 32769 - 65536 = -32767.
    EXPECT_EQ(+target.value, -32767); /* sign-extended */
    const int16_t staff = 9;
    ASSERT_EQ(target.PutField(1, 1, &staff, sizeof(staff)), 1);
    EXPECT_EQ(+target.staff, 9);
    EXPECT_EQ(target.PutField(1, 1, &staff, 0), 1); /* an empty field changes nothing */
    EXPECT_EQ(+target.staff, 9);
    EXPECT_EQ(+target.field18, 55);
}

} // namespace
