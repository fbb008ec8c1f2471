/*
 * Regions: slots and staves, durations inside a region, end points that run over
 * measure boundaries, moving, clipping and the adjacency tests at measure edges.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/model/NtvPIRegion.h"
#include "sdk/NtvRegion.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

// The sentinel is stored in an end point as it stands and reads as the whole measure: with 1024
// units, 2:256 to 2:kEnd covers 768.
constexpr int32_t kEnd = NTV_END_OF_MEASURE;

/* Six measures of 1024 units; list 0 holds staves 11, 12, 13; list 5 holds 13, 11. */
class NtvPIRegionTest : public NtvPluginFixture {
protected:
    // The measures are numbered from 1 to 6. List 5 holds staves in another order than list 0, so
    // staff 11 is slot 1 in one and slot 2 in the other; a slot taken over without a lookup by
    // staff shows up as a wrong number.
    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        Doc().SetMeasureCount(6, 1, 1024);
        Doc().SetStaffList(0, {11, 12, 13});
        Doc().SetStaffList(5, {13, 11});
    }

    /* A region of list 0 over slots and points. */
    static NtvPIRegion Make(int16_t slot1, int16_t m1, int32_t p1, int16_t slot2, int16_t m2, int32_t p2)
    {
        // Each end is list, slot, measure, position. Nothing is checked or put in order here, so
        // the tests can pass reversed slots, positions past a measure and measures that do not
        // exist.
        NtvHostRegion host = {{0, slot1, m1, p1}, {0, slot2, m2, p2}};
        return NtvPIRegion(host);
    }

    static std::string PendingMessage()
    {
        const auto *error = dynamic_cast<const NtvPIAppError *>(NtvPIException::Pending());
        return error ? error->Message() : std::string("<none>");
    }
};

TEST_F(NtvPIRegionTest, OneStaffAtOneMeasure)
{
    // Given a staff and a measure, the region lies in list 0 and runs from position 0 to the end
    // sentinel. Staff 12 is the second of 11, 12, 13, hence slot 2 at both ends.
    NtvPIRegion cell(12, 4);
    EXPECT_EQ(cell.start.list, 0);
    EXPECT_EQ(cell.start.slot, 2);
    EXPECT_EQ(cell.end.slot, 2);
    EXPECT_EQ(cell.start.measure, 4);
    EXPECT_EQ(int32_t(cell.start.position), 0);
    EXPECT_EQ(cell.end.measure, 4);
    EXPECT_EQ(int32_t(cell.end.position), kEnd);
    // The cursor already stands on the start slot and measure after construction, without a call
    // of BeginAt.
    EXPECT_EQ(cell.CursorSlot(), 2);
    EXPECT_EQ(cell.CursorMeasure(), 4);
    EXPECT_EQ(cell.CursorStarted(), 1);
    EXPECT_EQ(cell.SlotToStaff(3), 13);
    // Slot 4 is one past the three staves. The answer is zero or less and, as the check below
    // shows, no exception is raised, so callers have to test the value.
    EXPECT_LE(cell.SlotToStaff(4), 0);
    EXPECT_FALSE(NtvPIException::HasPending());

    // The longer form takes staff, list, measure and position, and makes both ends the same point.
    // Staff 11 is second in list 5, so its slot is 2 here and not 1 as in list 0.
    NtvPIRegion point(11, 5, 3, 100);
    EXPECT_EQ(point.start.slot, 2);
    EXPECT_EQ(int32_t(point.end.position), 100);
}

TEST_F(NtvPIRegionTest, AStaffOutsideTheListIsAnInvalidListAndLeavesTheMeasuresZero)
{
    // Staff 99 is in neither list, so the slot lookup fails before the measures are filled in. A
    // constructor has no result to return; the pending exception is how a caller learns of the
    // failure.
    NtvPIRegion cell(99, 4);
    EXPECT_EQ(cell.start.measure, 0);
    EXPECT_EQ(cell.end.measure, 0);
    EXPECT_EQ(int32_t(cell.end.position), 0);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_EQ(NtvPIException::Pending()->MessageID(), 29999);
    EXPECT_EQ(PendingMessage(), "Invalid IUList [0]");
    // The expected location ends in the middle of the signature, after 49 characters. It is
    // compared in this cut form, so a change to the signature's beginning changes this text.
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIRegion::Init(const unsigned short, unsigned ");
    // The first pending exception is the one kept, so without discarding it the next check would
    // still read the message for list 0.
    NtvPIException::DiscardPending();

    NtvPIRegion other(99, static_cast<int16_t>(-2), 4, 0);
    EXPECT_EQ(PendingMessage(), "Invalid IUList [65534]"); /* the list number unsigned */
}

TEST_F(NtvPIRegionTest, ContainsSlotInEitherOrder)
{
    const NtvPIRegion up = Make(1, 1, 0, 3, 1, 0);
    const NtvPIRegion down = Make(3, 1, 0, 1, 1, 0);
    // The slots tried include the neighbours on both sides, 0 and 4, so an error of one at either
    // edge is seen, for the rising region as well as the reversed one.
    for (int16_t slot : {0, 1, 2, 3, 4}) {
        const bool inside = slot >= 1 && slot <= 3;
        EXPECT_EQ(up.ContainsSlot(slot), inside) << slot;
        EXPECT_EQ(down.ContainsSlot(slot), inside) << slot;
    }
    NtvPIRegion cursor = down;
    // BeginAt accepts slot 2 although the region runs from slot 3 down to 1. The failing call that
    // follows does not leave the cursor at 2: it resets the slot to 0 and marks the cursor as not
    // started.
    EXPECT_TRUE(cursor.BeginAt(2));
    EXPECT_FALSE(cursor.BeginAt(4));
    EXPECT_EQ(cursor.CursorStarted(), 0);
    EXPECT_EQ(cursor.CursorSlot(), 0);
}

TEST_F(NtvPIRegionTest, CoveredAndTotalDuration)
{
    struct Case {
        int16_t m1;
        int32_t p1;
        int16_t m2;
        int32_t p2;
        int16_t measure;
        int32_t covered;
    };
    // End positions are inclusive: 2:256 to 2:767 is 767 - 256 + 1 = 512 units, and an end at 99
    // covers 100. An end at 2000 is cut to the measure, giving 1024 - 256 = 768. A start at 2000
    // lies past its own measure, so that measure gives 0, not a negative number.
    const Case cases[] = {
        {2, 256, 2, kEnd, 2, 768},  {2, 256, 2, 767, 2, 512}, {2, 256, 2, 2000, 2, 768},
        {2, 900, 2, 100, 2, 0},     /* empty: never negative */
        {2, 256, 4, 99, 2, 768},    {2, 256, 4, 99, 3, 1024}, {2, 256, 4, 99, 4, 100},
        {2, 256, 4, kEnd, 4, 1024}, {2, 2000, 4, 0, 2, 0},    {5, 0, 9, kEnd, 9, 0}, /* no measure 9 */
    };
    for (const Case &c : cases) {
        const NtvPIRegion r = Make(1, c.m1, c.p1, 1, c.m2, c.p2);
        EXPECT_EQ(r.CoveredDuration(c.measure), c.covered)
            << c.m1 << ":" << c.p1 << "-" << c.m2 << ":" << c.p2 << " at " << c.measure;
    }
    // The total adds up the measures: the rest of measure 2, all of measure 3 and the first 100
    // units of measure 4, which makes 1892.
    EXPECT_EQ(Make(1, 2, 256, 1, 4, 99).TotalDuration(), 768 + 1024 + 100);
    EXPECT_EQ(Make(1, 1, 0, 1, 6, kEnd).TotalDuration(), 6 * 1024);
}

TEST_F(NtvPIRegionTest, NormalizeEndpoint)
{
    struct Case {
        int16_t measure;
        int32_t position;
        bool allowEnd;
        bool clamp;
        bool ok;
        int16_t wantMeasure;
        int32_t wantPosition;
    };
    // Each step over a barline takes off or adds one measure's length: 3:2500 becomes 4:1476 and
    // then 5:452, while 3:-100 becomes 2:924. Position 1024 is the one value that allowEnd
    // decides: it stays as the end of measure 3 or becomes 4:0. Clamping helps only where the walk
    // leaves the existing measures; it does not rescue a point that starts in measure 40.
    const Case cases[] = {
        {3, 2500, false, false, true, 5, 452},
        {3, 1024, true, false, true, 3, 1024},   /* the end of the measure is allowed */
        {3, 1024, false, false, true, 4, 0},
        {3, 500, false, false, true, 3, 500},
        {3, -100, false, false, true, 2, 924},   /* backward into the previous measure */
        {2, -2000, false, true, true, 1, 0},     /* before measure 1: clamped to its start */
        {2, -2000, false, false, false, 2, -2000},
        {6, 1500, false, true, true, 6, 1023},   /* past the last measure: its last position */
        {6, 1500, false, false, false, 6, 1500},
        {40, 10, false, true, false, 40, 10},    /* no measure 40 nor 39 */
    };
    for (const Case &c : cases) {
        NtvPIRegion r = Make(1, 1, 0, 1, 1, 0);
        NtvEndPoint point = {0, 1, c.measure, c.position};
        const bool ok = r.NormalizeEndpoint(point, c.allowEnd, c.clamp);
        EXPECT_EQ(ok, c.ok) << c.measure << ":" << c.position;
        // The wanted values are compared only on success. In the failing rows they merely repeat
        // the input.
        if (ok) {
            EXPECT_EQ(point.measure, c.wantMeasure) << c.measure << ":" << c.position;
            EXPECT_EQ(int32_t(point.position), c.wantPosition) << c.measure << ":" << c.position;
        }
    }
    // Failure is reported by the return value alone; no exception is left pending, not even for
    // measure 40.
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIRegionTest, NormalizeWritesBackOnlyWhenBothEndsSucceed)
{
    // The start could be normalized alone, to 3:76, but the end at 6:5000 runs past the last
    // measure. Both ends must therefore be worked out on copies first, or a failed call would
    // leave a half-changed region.
    NtvPIRegion r = Make(1, 2, 1100, 1, 6, 5000);
    EXPECT_FALSE(r.Normalize(false, false));
    EXPECT_EQ(r.start.measure, 2);
    EXPECT_EQ(int32_t(r.start.position), 1100);
    EXPECT_EQ(int32_t(r.end.position), 5000);

    EXPECT_TRUE(r.Normalize(false, true));
    EXPECT_EQ(r.start.measure, 3);
    EXPECT_EQ(int32_t(r.start.position), 76);
    EXPECT_EQ(r.end.measure, 6);
    EXPECT_EQ(int32_t(r.end.position), 1023);
}

TEST_F(NtvPIRegionTest, ChangeToIUListFindsTheSameStaves)
{
    // The conversion goes from slot to staff in the old list and from staff to slot in the new
    // one. As list 5 is ordered differently, the start ends up at slot 2 and the end at slot 1; a
    // converted region may thus be reversed, and code using it must not assume a rising order.
    NtvPIRegion r = Make(1, 2, 0, 3, 2, kEnd); /* staves 11 .. 13 */
    r.ChangeToIUList(5);
    EXPECT_EQ(r.start.list, 5);
    EXPECT_EQ(r.end.list, 5);
    EXPECT_EQ(r.start.slot, 2); /* 11 */
    EXPECT_EQ(r.end.slot, 1);   /* 13 */
    EXPECT_FALSE(NtvPIException::HasPending());

    // When the staff is not found, the start falls back to slot 1 and the end to the last slot, so
    // the region widens to the whole of list 5. The caller has to look at the pending exception to
    // notice.
    NtvPIRegion missing = Make(2, 2, 0, 2, 2, kEnd); /* staff 12 is not in list 5 */
    missing.ChangeToIUList(5);
    EXPECT_EQ(missing.start.slot, 1);
    EXPECT_EQ(missing.end.slot, 2); /* the last slot of list 5 */
    EXPECT_EQ(PendingMessage(), "New first slot is zero."); /* the first failure wins */
}

TEST_F(NtvPIRegionTest, MoveToKeepsStavesAndDuration)
{
    NtvPIRegion r = Make(1, 1, 0, 2, 2, kEnd); /* two staves, 2048 units */
    NtvPIRegion target = Make(2, 4, 0, 2, 4, 0);
    // The destination is the target's cursor, so BeginAt has to come before MoveTo.
    ASSERT_TRUE(target.BeginAt(2));
    ASSERT_TRUE(r.MoveTo(target, 0, false));
    EXPECT_EQ(r.start.slot, 2);
    EXPECT_EQ(r.end.slot, 3);
    EXPECT_EQ(r.start.measure, 4);
    EXPECT_EQ(r.end.measure, 5);
    // The end sentinel does not survive a move. The length of 2048 units is laid out from 4:0, and
    // its last unit falls on 5:1023.
    EXPECT_EQ(int32_t(r.end.position), 1023);

    /* Past the last measure without clamp: nothing moves. */
    NtvPIRegion late = Make(1, 1, 0, 1, 3, kEnd);
    // Three measures starting at measure 6 would need measure 8. The copy is compared over the
    // whole host record, so a change to just one end would show as well.
    NtvPIRegion before = late;
    NtvPIRegion at6 = Make(1, 6, 0, 1, 6, 0);
    ASSERT_TRUE(at6.BeginAt(1));
    EXPECT_FALSE(late.MoveTo(at6, 0, false));
    EXPECT_EQ(std::memcmp(&late.HostRegion(), &before.HostRegion(), sizeof(NtvHostRegion)), 0);

    /* Two staves cannot start at the last slot. */
    NtvPIRegion last = Make(3, 1, 0, 3, 1, 0);
    ASSERT_TRUE(last.BeginAt(3));
    // Slots 3 and 4 would be needed, and list 0 ends at 3. The clamp flag is on here and still
    // does not help: it applies to time, not to staves.
    EXPECT_FALSE(r.MoveTo(last, 0, true));
}

TEST_F(NtvPIRegionTest, ClipToAndComparisons)
{
    const NtvPIRegion a = Make(1, 2, 0, 3, 4, kEnd);
    const NtvPIRegion inner = Make(2, 3, 0, 2, 3, 10);
    const NtvPIRegion later = Make(1, 4, 500, 2, 6, 0);
    const NtvPIRegion apart = Make(1, 5, 0, 1, 6, 0);
    EXPECT_TRUE(a.Contains(inner));
    EXPECT_FALSE(inner.Contains(a));
    EXPECT_TRUE(a.Overlaps(later));
    EXPECT_FALSE(a.Overlaps(apart));

    NtvPIRegion clipped = a;
    // Clipping takes the later start, 4:500, and the earlier end, 4:kEnd. It requires the
    // argument's staves to lie inside the region's own; slots 1 to 2 fit into 1 to 3, while the
    // reverse case below fails and leaves the region untouched.
    EXPECT_TRUE(clipped.ClipTo(later));
    EXPECT_EQ(clipped.start.measure, 4);
    EXPECT_EQ(int32_t(clipped.start.position), 500);
    EXPECT_EQ(clipped.end.measure, 4);
    EXPECT_EQ(int32_t(clipped.end.position), kEnd);

    NtvPIRegion narrow = Make(2, 2, 0, 2, 4, 0);
    const NtvPIRegion before = narrow;
    EXPECT_FALSE(narrow.ClipTo(a)); /* a's staves are not all inside */
    EXPECT_EQ(std::memcmp(&narrow.HostRegion(), &before.HostRegion(), sizeof(NtvHostRegion)), 0);

    // Slot 1 of list 5 is staff 13, which region a does hold as slot 3 of list 0. The answer is
    // still no, because regions of different lists are not matched staff by staff.
    NtvHostRegion otherList = {{5, 1, 2, 0}, {5, 1, 2, 0}};
    EXPECT_FALSE(a.CoversStaves(NtvPIRegion(otherList)));
}

TEST_F(NtvPIRegionTest, EndBeforeAtMeasureEdges)
{
    struct Case {
        int16_t bMeasure;
        int32_t bPosition;
        bool moved;
        int16_t endMeasure;
        int32_t endPosition;
    };
    // Region A runs from 2:0 to 4:kEnd. Since ends are inclusive, B at 3:200 moves A's end to 199.
    // At 3:0 there is no unit left in measure 3, so the end goes back to the sentinel of measure
    // 2. In the other rows the call returns false and A keeps its end.
    const Case cases[] = {
        {3, 200, true, 3, 199},
        {3, 0, true, 2, kEnd}, /* B starts a measure: A ends with the measure before */
        {2, 0, false, 4, kEnd}, /* B starts with A: not strictly after */
        {5, 0, false, 4, kEnd}, /* B starts right after A: touching but not overlapping */
        {5, 1, false, 4, kEnd}, /* a gap of one unit: not touching */
    };
    for (const Case &c : cases) {
        NtvPIRegion a = Make(1, 2, 0, 1, 4, kEnd);
        const NtvPIRegion b = Make(1, c.bMeasure, c.bPosition, 1, 6, kEnd);
        EXPECT_EQ(a.EndBefore(b, 11), c.moved) << c.bMeasure << ":" << c.bPosition;
        EXPECT_EQ(a.end.measure, c.endMeasure) << c.bMeasure << ":" << c.bPosition;
        EXPECT_EQ(int32_t(a.end.position), c.endPosition) << c.bMeasure << ":" << c.bPosition;
    }

    // B starts at 1:0, strictly after A at 1:-10, but there is no measure before the first to end
    // in. The end becomes 1:0 instead of going to measure 0.
    NtvPIRegion first = Make(1, 1, -10, 1, 2, kEnd);
    EXPECT_TRUE(first.EndBefore(Make(1, 1, 0, 1, 3, 0), 11));
    EXPECT_EQ(first.end.measure, 1);
    EXPECT_EQ(int32_t(first.end.position), 0);
}

TEST_F(NtvPIRegionTest, StartAfterAtMeasureEdges)
{
    struct Case {
        int16_t bMeasure;
        int32_t bPosition;
        bool moved;
        int16_t startMeasure;
        int32_t startPosition;
    };
    // Region A runs from 2:0 to 5:kEnd, and B begins before it at 1:0. The new start is B's last
    // unit plus one, so 200 gives 201. The sentinel and 1023 name the same last unit but give
    // different results: 4:0 for the first and the unnormalized 3:1024 for the second.
    const Case cases[] = {
        {3, 200, true, 3, 201},
        {3, kEnd, true, 4, 0},  /* B ends with its measure: A starts with the next */
        {3, 1023, true, 3, 1024}, /* the last unit: the point after it, inside measure 3 */
        {1, 1000, false, 2, 0},   /* B ends before A starts and does not reach its measure end */
        {1, 1023, false, 2, 0},   /* ... or touches A's start without overlapping it */
    };
    for (const Case &c : cases) {
        NtvPIRegion a = Make(1, 2, 0, 1, 5, kEnd);
        const NtvPIRegion b = Make(1, 1, 0, 1, c.bMeasure, c.bPosition);
        EXPECT_EQ(a.StartAfter(b, 11), c.moved) << c.bMeasure << ":" << c.bPosition;
        EXPECT_EQ(a.start.measure, c.startMeasure) << c.bMeasure << ":" << c.bPosition;
        EXPECT_EQ(int32_t(a.start.position), c.startPosition) << c.bMeasure << ":" << c.bPosition;
    }

    /* B ends after A: no change. */
    NtvPIRegion a = Make(1, 2, 0, 1, 3, kEnd);
    // B's end at 4:0 lies beyond A's end at 3:kEnd. Moving the start behind it would leave A with
    // its start after its end, so the call refuses.
    EXPECT_FALSE(a.StartAfter(Make(1, 1, 0, 1, 4, 0), 11));
    EXPECT_EQ(a.start.measure, 2);
}

} // namespace
