/*
 * Measure number region records on hosts of each layout generation: brackets read
 * from and written to the score's or the part's pair, creation through the 88-byte
 * layout, deletion with renumbering and the separate measure number records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/model/NtvPIMeas.h"
#include "plugin/model/NtvPIMeasNumberRegion.h"
#include "plugin/model/NtvPIMeasNumberRegion2010.h"
#include "plugin/model/NtvPIMeasNumberRegion2012.h"
#include "plugin/model/NtvPIMeasNumberSeparate.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

// Builds a region in the 96-byte layout. The end is the first measure after the region, so
// MakeRegion(1, 4) and MakeRegion(4, 8) adjoin without sharing a measure.
EDTMeasNumberRegionCurrent MakeRegion(int16_t first, int16_t end, int16_t identifier = 0)
{
    EDTMeasNumberRegionCurrent r;
    // Clears each byte, padding included, because the struct is handed to the host as raw bytes.
    std::memset(&r, 0, sizeof(r));
    r.startMeas = first;
    r.endMeas = end;
    r.base = 10;
    r.startChar = '0';
    r.flags = MNR_FLAG_ZERO_BASED;
    r.identifier = identifier;
    r.leftBracket = '(';
    r.rightBracket = ')';
    return r;
}

/* The score's and the part's bracket pairs and the selector of the host's full layout. */
struct FullPairs {
    // Wide enough for the 32-bit brackets of the newest layout; the 16-bit ones of the 2010 layout
    // widen into them without loss.
    int32_t scoreLeft, scoreRight, partLeft, partRight;
    uint16_t selector;
};

class MeasNumberRegionHost : public NtvPluginFixture, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t FixtureHostVersion() const override { return GetParam(); }
    // Only hosts from this version on store a second bracket pair for parts and a selector. Tests
    // ask this before they call GetPairs or SetPairs.
    bool HasFullLayout() const { return GetParam() >= 0x0F000000u; }

    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        Doc().SetMeasureCount(12);
        // Staves 1 and 2 make up the score's list; the deletion test relies on staff 5 being
        // absent from it.
        Doc().SetStaffList(0, {1, 2});
    }

    void PutRegion(int16_t n, const EDTMeasNumberRegionCurrent &r)
    {
        int16_t keys[4] = {n, 0, 0, 0};
        // A failed ASSERT in a helper leaves only the helper and the test goes on, so later
        // failures in the same test may be mere consequences of this one.
        ASSERT_TRUE(Doc().Save(NtvPIMeasNumberRegion::CurrentTag(), keys, &r, sizeof(r), 0x09000000));
    }
    EDTMeasNumberRegionCurrent GetRegion(int16_t n)
    {
        EDTMeasNumberRegionCurrent r;
        std::memset(&r, 0, sizeof(r));
        int16_t keys[4] = {n, 0, 0, 0};
        int32_t size = sizeof(r);
        EXPECT_TRUE(Doc().Load(NtvPIMeasNumberRegion::CurrentTag(), keys, &r, &size, 0x09000000)) << n;
        return r;
    }
    bool RegionExists(int16_t n)
    {
        int16_t keys[4] = {n, 0, 0, 0};
        int32_t size = 0;
        // With no buffer and a size of 0, the load only answers whether the record exists.
        return Doc().Load(NtvPIMeasNumberRegion::CurrentTag(), keys, nullptr, &size, 0x09000000) != 0;
    }

    /* Reads or writes the pairs of the full layout of region n (hosts from 0x0F000000). */
    FullPairs GetPairs(int16_t n)
    {
        int16_t keys[4] = {n, 0, 0, 0};
        if (GetParam() >= 0x11000000u) {
            EDTMeasNumberRegion2012 r{};
            int32_t size = sizeof(r);
            EXPECT_TRUE(Doc().Load(TAG_MEAS_NUMBER_REGION_OLD, keys, &r, &size, 0x11000000));
            return {r.scoreLeft, r.scoreRight, r.partLeft, r.partRight, r.selector};
        }
        EDTMeasNumberRegion2010 r{};
        int32_t size = sizeof(r);
        EXPECT_TRUE(Doc().Load(TAG_MEAS_NUMBER_REGION_OLD, keys, &r, &size, 0x0F000000));
        return {r.scoreLeft, r.scoreRight, r.partLeft, r.partRight, r.selector};
    }
    void SetPairs(int16_t n, const FullPairs &p)
    {
        int16_t keys[4] = {n, 0, 0, 0};
        if (GetParam() >= 0x11000000u) {
            EDTMeasNumberRegion2012 r{};
            int32_t size = sizeof(r);
            ASSERT_TRUE(Doc().Load(TAG_MEAS_NUMBER_REGION_OLD, keys, &r, &size, 0x11000000));
            r.scoreLeft = p.scoreLeft, r.scoreRight = p.scoreRight, r.partLeft = p.partLeft;
            r.partRight = p.partRight, r.selector = p.selector;
            ASSERT_TRUE(Doc().Save(TAG_MEAS_NUMBER_REGION_OLD, keys, &r, sizeof(r), 0x11000000));
            return;
        }
        EDTMeasNumberRegion2010 r{};
        int32_t size = sizeof(r);
        ASSERT_TRUE(Doc().Load(TAG_MEAS_NUMBER_REGION_OLD, keys, &r, &size, 0x0F000000));
        r.scoreLeft = static_cast<int16_t>(p.scoreLeft), r.scoreRight = static_cast<int16_t>(p.scoreRight);
        r.partLeft = static_cast<int16_t>(p.partLeft), r.partRight = static_cast<int16_t>(p.partRight);
        r.selector = p.selector;
        ASSERT_TRUE(Doc().Save(TAG_MEAS_NUMBER_REGION_OLD, keys, &r, sizeof(r), 0x0F000000));
    }

    void PutSeparate(int16_t staff, int16_t measure, int16_t inci, int16_t regionId)
    {
        std::vector<uint8_t> bytes(30, 0);
        // Only the low byte of the region id is written, so ids must stay below 256. The extra
        // byte gives the record some content besides the id.
        bytes[0] = static_cast<uint8_t>(regionId);
        bytes[2] = 0x5A;
        Put(TAG_MEAS_NUMBER_SEPARATE, {staff, measure, inci}, bytes);
    }
    uint16_t MeasureFlags1(int16_t measure)
    {
        const auto bytes = Get(TAG_MEASURE, {measure, 0});
        // The flag word is stored low byte first at offsets 8 and 9. A missing measure gives
        // 0xFFFF, where each flag looks set, so a check for a cleared flag fails instead of
        // passing by accident.
        return bytes ? static_cast<uint16_t>((*bytes)[8] | (*bytes)[9] << 8) : 0xFFFF;
    }
    void SetMeasureFlags1(int16_t measure, uint16_t flags)
    {
        // Dereferences the result without a check, so the measure must exist. SetUp creates
        // measures 1 to 12.
        auto bytes = *Get(TAG_MEASURE, {measure, 0});
        bytes[8] = static_cast<uint8_t>(flags);
        bytes[9] = static_cast<uint8_t>(flags >> 8);
        Put(TAG_MEASURE, {measure, 0}, bytes);
    }
};

TEST_P(MeasNumberRegionHost, BracketsComeFromTheScoreOrThePartPair)
{
    PutRegion(1, MakeRegion(1, 10));
    struct Case {
        int32_t part;
        uint16_t selector;
        int16_t left, right; /* expected on hosts with the full layout */
    };
    const Case cases[] = {
        {0, 0, '(', ')'},                                /* the score */
        {2, 0, '[', ']'},                                /* a part: its own pair */
        {2, MNR_SELECTOR_PARTS_USE_SCORE, '(', ')'},     /* a part that uses the score's values */
    };
    for (const Case &c : cases) {
        // The two pairs hold different characters, so the brackets read back tell which pair they
        // came from.
        if (HasFullLayout())
            SetPairs(1, {'(', ')', '[', ']', c.selector});
        // Part 0 is the score. The part has to be set before the load, as the pair is chosen by
        // the part in use at that time.
        Host().SetPartId(c.part);
        NtvPIMeasNumberRegion region(1);
        ASSERT_TRUE(region.Load());
        // Copied to plain locals because EXPECT_EQ takes its arguments by reference. The unary
        // plus in later tests serves the same end by passing a value instead of the record's
        // field.
        const int16_t left = region.leftBracket, right = region.rightBracket;
        if (HasFullLayout()) {
            EXPECT_EQ(left, c.left) << c.part << "/" << c.selector;
            EXPECT_EQ(right, c.right) << c.part << "/" << c.selector;
        } else {
            EXPECT_EQ(left, '(') << "older hosts keep the brackets of their own layout";
            EXPECT_EQ(right, ')');
        }
    }
}

TEST_P(MeasNumberRegionHost, SaveWritesTheBracketsToThePairInUse)
{
    PutRegion(1, MakeRegion(1, 10));
    if (HasFullLayout())
        SetPairs(1, {'(', ')', '[', ']', 0});
    // Part 3 with a selector of 0 uses its own pair, so the new brackets must land in partLeft and
    // partRight.
    Host().SetPartId(3);
    NtvPIMeasNumberRegion region(1);
    ASSERT_TRUE(region.Load());
    region.leftBracket = '{';
    region.rightBracket = '}';
    ASSERT_EQ(region.Save(), 1);
    if (HasFullLayout()) {
        const FullPairs p = GetPairs(1);
        EXPECT_EQ(+p.partLeft, '{');
        EXPECT_EQ(+p.partRight, '}');
    }
    // Back in the score, an older host shows the part's new brackets as well, because its layout
    // has a single pair for both.
    Host().SetPartId(0);
    NtvPIMeasNumberRegion again(1);
    ASSERT_TRUE(again.Load());
    if (!HasFullLayout()) {
        EXPECT_EQ(int16_t(again.leftBracket), '{');
    }
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_P(MeasNumberRegionHost, CreateGivesTheNextNumberAndKeepsTheBrackets)
{
    PutRegion(1, MakeRegion(1, 5));
    // Region 1 exists already, so the two rounds create regions 2 and 3, first without and then
    // with the flag that keeps brackets.
    for (uint16_t keep : {uint16_t(0), uint16_t(MNR_FLAG_KEEP_BRACKETS)}) {
        NtvPIMeasNumberRegion region;
        region.Record() = MakeRegion(5, 9, 33);
        region.flags |= keep;
        region.leftBracket = '<';
        region.rightBracket = '>';
        ASSERT_EQ(region.Create(), 1);
        EXPECT_TRUE(region.IsLoaded());
        // The region was given identifier 33 and comes out with 0, both in the object and in the
        // stored record: Create does not carry over the identifier of the region it was copied
        // from.
        EXPECT_EQ(+region.identifier, 0);
        const EDTMeasNumberRegionCurrent stored = GetRegion(region.Cmper1());
        EXPECT_EQ(+stored.startMeas, 5);
        EXPECT_EQ(+stored.identifier, 0);
        /* Older hosts drop the brackets of the 88-byte layout unless asked to keep them. */
        const bool kept = HasFullLayout() || keep;
        // On the 0x0E000000 host the first round stores 0 and the second '<'. Hosts with the full
        // layout keep '<' both times.
        EXPECT_EQ(+stored.leftBracket, kept ? '<' : 0) << keep;
        EXPECT_EQ(+stored.rightBracket, kept ? '>' : 0) << keep;
    }
    EXPECT_TRUE(RegionExists(2));
    EXPECT_TRUE(RegionExists(3));
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_P(MeasNumberRegionHost, DeleteShufflesWithoutGaps)
{
    // Gives starts 1, 4, 7 and 10 and identifiers 11 to 14. Without region 2, the starts 1, 7 and
    // 10 and the identifiers 11, 13 and 14 must remain under numbers 1 to 3.
    for (int16_t n = 1; n <= 4; ++n)
        PutRegion(n, MakeRegion(static_cast<int16_t>(3 * n - 2), static_cast<int16_t>(3 * n + 1),
                                static_cast<int16_t>(10 + n)));
    // Only region 4 gets its own part pair. Finding it under number 3 afterwards proves that the
    // move went through the full layout, since the 96-byte view has no part pair to copy.
    if (HasFullLayout())
        SetPairs(4, {'(', ')', '[', ']', MNR_SELECTOR_PARTS_USE_SCORE});
    // Extra records of the last number have to go with it. Left behind, they would outlive the
    // region they belong to.
    Put(TAG_MEAS_NUMBER_EXTRA, {4, 0}, std::vector<uint8_t>(12, 1));
    Put(TAG_MEAS_NUMBER_EXTRA, {4, 1}, std::vector<uint8_t>(12, 2));

    NtvPIMeasNumberRegion region(2);
    ASSERT_TRUE(region.Load());
    ASSERT_EQ(region.Delete(), 1);

    const int16_t firsts[] = {1, 7, 10};
    for (int16_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(+GetRegion(n).startMeas, firsts[n - 1]) << n;
        EXPECT_EQ(+GetRegion(n).identifier, n == 1 ? 11 : 11 + n) << n;
    }
    if (HasFullLayout()) {
        EXPECT_EQ(+GetPairs(3).partLeft, '['); /* the whole newest layout moved */
    }
    EXPECT_FALSE(RegionExists(4));
    EXPECT_FALSE(Get(TAG_MEAS_NUMBER_EXTRA, {4, 0}).has_value());
    EXPECT_FALSE(NtvPIException::HasPending());
}

// No region follows number 2, so nothing needs to move and the last number is the deleted one
// itself.
TEST_P(MeasNumberRegionHost, DeletingTheLastRegionLeavesTheOthers)
{
    PutRegion(1, MakeRegion(1, 4));
    PutRegion(2, MakeRegion(4, 8));
    NtvPIMeasNumberRegion region(2);
    ASSERT_TRUE(region.Load());
    ASSERT_EQ(region.Delete(), 1);
    EXPECT_TRUE(RegionExists(1));
    EXPECT_FALSE(RegionExists(2));
}

TEST_P(MeasNumberRegionHost, TheLastNumberGoesEvenWhenItsExtraStorageRefusesToGo)
{
    for (int16_t n = 1; n <= 4; ++n)
        PutRegion(n, MakeRegion(static_cast<int16_t>(3 * n - 2), static_cast<int16_t>(3 * n + 1)));
    /* The first delete removes region 2; the second, of the last number's extra storage,
     * is refused: the region that held the last number must still go. */
    Host().FailCall("FX_DeleteEData", 2);
    NtvPIMeasNumberRegion region(2);
    ASSERT_TRUE(region.Load());
    ASSERT_EQ(region.Delete(), 1);
    EXPECT_TRUE(RegionExists(3));
    EXPECT_FALSE(RegionExists(4));
    // One call for region 2, the refused one for the extra storage of number 4, and one for region
    // 4 itself.
    EXPECT_EQ(Calls("FX_DeleteEData"), 3);
}

TEST_P(MeasNumberRegionHost, DeleteRemovesItsSeparateNumbersAndKeepsTheMeasureFlag)
{
    PutRegion(1, MakeRegion(1, 6, 7));
    PutRegion(2, MakeRegion(6, 12, 9));
    PutSeparate(1, 3, 0, 7);
    // Staff 1 has three records in measure 6, with region ids 9, 7 and 7. Deleting the first 7
    // moves the last one from inci 2 to inci 1, which is why inci 1 still reads 7 below while inci
    // 2 is gone.
    PutSeparate(1, 6, 0, 9);
    PutSeparate(1, 6, 1, 7);
    PutSeparate(1, 6, 2, 7); /* only the first of a measure and staff goes */
    PutSeparate(5, 3, 0, 7); /* staff 5 is not in the score's list */
    PutSeparate(1, 1, 0, 7);  /* the document's first and last measures are walked too */
    PutSeparate(1, 12, 0, 7);
    // Measure 3 loses its only record on a listed staff and with it the flag, although staff 5
    // still has one there. Measure 6 keeps records on staff 1, so its flag stays.
    SetMeasureFlags1(3, MEAS_FLAG1_SEPARATE_NUMBERS);
    SetMeasureFlags1(6, MEAS_FLAG1_SEPARATE_NUMBERS);

    NtvPIMeasNumberRegion region(1);
    ASSERT_TRUE(region.Load());
    ASSERT_EQ(region.Delete(), 1);

    EXPECT_FALSE(Get(TAG_MEAS_NUMBER_SEPARATE, {1, 3, 0}).has_value());
    EXPECT_EQ((*Get(TAG_MEAS_NUMBER_SEPARATE, {1, 6, 0}))[0], 9);
    EXPECT_EQ((*Get(TAG_MEAS_NUMBER_SEPARATE, {1, 6, 1}))[0], 7);
    EXPECT_FALSE(Get(TAG_MEAS_NUMBER_SEPARATE, {1, 6, 2}).has_value());
    EXPECT_TRUE(Get(TAG_MEAS_NUMBER_SEPARATE, {5, 3, 0}).has_value());
    EXPECT_FALSE(Get(TAG_MEAS_NUMBER_SEPARATE, {1, 1, 0}).has_value());
    EXPECT_FALSE(Get(TAG_MEAS_NUMBER_SEPARATE, {1, 12, 0}).has_value());
    EXPECT_EQ(MeasureFlags1(3) & MEAS_FLAG1_SEPARATE_NUMBERS, 0);
    EXPECT_EQ(MeasureFlags1(6) & MEAS_FLAG1_SEPARATE_NUMBERS, MEAS_FLAG1_SEPARATE_NUMBERS);
    // The former region 2, which starts at measure 6, has taken number 1.
    EXPECT_EQ(+GetRegion(1).startMeas, 6);
}

INSTANTIATE_TEST_SUITE_P(Hosts, MeasNumberRegionHost, ::testing::Values(0x0E000000u, 0x0F000000u, 0x11000000u),
                         [](const ::testing::TestParamInfo<uint32_t> &info) {
                             char name[16];
                             // Host and eight hex digits take 13 bytes with the terminator, within
                             // the 16 available.
                             std::snprintf(name, sizeof(name), "Host%08X", info.param);
                             return std::string(name);
                         });

// Has no host parameter: these tests run on the fixture's own host version and use the 0x11000000
// layout where they need the full record.
class MeasNumberRegion2012 : public NtvPluginFixture {};

TEST_F(MeasNumberRegion2012, BracketsAbove255ReadAsQuestionMarks)
{
    Doc().SetMeasureCount(4);
    EDTMeasNumberRegionCurrent r = MakeRegion(1, 4);
    int16_t keys[4] = {1, 0, 0, 0};
    ASSERT_TRUE(Doc().Save(TAG_MEAS_NUMBER_REGION_OLD, keys, &r, sizeof(r), 0x09000000));
    EDTMeasNumberRegion2012 full{};
    int32_t size = sizeof(full);
    ASSERT_TRUE(Doc().Load(TAG_MEAS_NUMBER_REGION_OLD, keys, &full, &size, 0x11000000));
    full.scoreLeft = 0x2039; /* a character beyond one byte */
    full.scoreRight = -1;
    ASSERT_TRUE(Doc().Save(TAG_MEAS_NUMBER_REGION_OLD, keys, &full, sizeof(full), 0x11000000));

    NtvPIMeasNumberRegion region(1);
    ASSERT_TRUE(region.Load());
    EXPECT_EQ(+region.leftBracket, '?');
    EXPECT_EQ(+region.rightBracket, '?');
}

TEST_F(MeasNumberRegion2012, CopyAttributesKeepsTheIdentifierAndRefusesOtherKinds)
{
    NtvPIMeasNumberRegion source;
    source.Record() = MakeRegion(3, 8, 44);
    NtvPIMeasNumberRegion target;
    // The target starts with an identifier of its own, 5. After the copy it has the start measure
    // 3 of the source but not its 44.
    target.identifier = 5;
    EXPECT_EQ(target.CopyAttributes(source), 1);
    EXPECT_EQ(+target.startMeas, 3);
    EXPECT_EQ(+target.identifier, 5);

    // A measure is another kind of record. The copy must return 0, leave an error pending and not
    // touch the target, whose start measure is checked again at the end.
    NtvPIMeas meas(-1);
    EXPECT_EQ(target.CopyAttributes(meas), 0);
    const auto *error = dynamic_cast<const NtvPIAppError *>(NtvPIException::Pending());
    // Stops the test before the pointer is used, in case no error or one of another type is
    // pending.
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->Message(), "dynamic_cast failed.");
    EXPECT_EQ(+target.startMeas, 3);
}

TEST_F(MeasNumberRegion2012, TheFontTravelsByName)
{
    Doc().AddFont(3, "Times");
    NtvPIMeasNumberRegion region;
    region.font = 3;
    char name[16];
    // The result counts the terminator: five letters and the zero make 6. An index of 3 has no
    // dependent data and gives 0.
    EXPECT_EQ(region.GetSerializedDependentStruct(2, 2, name, sizeof(name)), 6);
    EXPECT_STREQ(name, "Times");
    EXPECT_EQ(region.GetSerializedDependentStruct(3, 2, name, sizeof(name)), 0);

    // Font numbers differ between documents: Times is 3 in the first and 8 in this one. Passing
    // the name lets the region find the right number after a move.
    const int32_t second = AddDocument();
    Host().Document(second)->AddFont(8, "Times");
    Host().SetCurrentDocument(second);
    NtvPIMeasNumberRegion there;
    there.font = 1;
    // The length of 5 leaves out the terminator, unlike the 6 returned when reading. The stale
    // number 1 is replaced by 8.
    EXPECT_EQ(there.PutSerializedDependentStruct(2, 2, "Times", 5), 1);
    EXPECT_EQ(+there.font, 8);
    there.font = 0; /* no font stays no font */
    EXPECT_EQ(there.PutSerializedDependentStruct(2, 2, "Times", 5), 1);
    EXPECT_EQ(+there.font, 0);
}

TEST_F(MeasNumberRegion2012, SeparateRecordsKeepTheMeasureFlag)
{
    Doc().SetMeasureCount(4);
    Doc().SetStaffList(0, {1, 2});
    // The inci of -1 asks for a new record. As none exists for staff 2 in measure 3, it is stored
    // as inci 0, the key checked after the second commit.
    NtvPIMeasNumberSeparate first(2, 3, -1);
    first.regionId = 4;
    ASSERT_EQ(first.Commit(), 1);
    // Byte 9 is the high half of the flag word at offset 8, so 0x04 here is bit 0x0400 of that
    // word.
    EXPECT_EQ((*Get(TAG_MEASURE, {3, 0}))[9] & 0x04, 0x04);

    // Zeroes all 30 bytes of the record, the region id included, so that Commit finds it blank.
    std::memset(first.DataPtr(), 0, 30);
    ASSERT_EQ(first.Commit(), 1); /* blank: deleted, and the flag is checked */
    EXPECT_FALSE(Get(TAG_MEAS_NUMBER_SEPARATE, {2, 3, 0}).has_value());
    EXPECT_EQ((*Get(TAG_MEASURE, {3, 0}))[9] & 0x04, 0);

    NtvPIMeasNumberSeparate orphan(2, 9, -1); /* no measure 9: the flag is left alone */
    orphan.regionId = 4;
    // The commit still succeeds and leaves no exception pending, so a missing measure does not
    // count as an error.
    EXPECT_EQ(orphan.Commit(), 1);
    EXPECT_FALSE(NtvPIException::HasPending());
}

} // namespace
