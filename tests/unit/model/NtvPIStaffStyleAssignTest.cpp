/*
 * Staff style assignments: creating one trims other styles out of its span, joins it
 * with touching spans of its style and files it in order; deleting within a target
 * region keeps the shoulders; the staff's presence bit follows whether any remain.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIRegion.h"
#include "plugin/model/NtvPIStaffStyle.h"
#include "plugin/model/NtvPIStaffStyleAssign.h"
#include "sdk/NtvRecords.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
// As an end position this covers the end measure to its last point. A span ending at 4:kEnd
// therefore touches one that starts at 5:0, which the join cases rely on.
constexpr int32_t kEnd = NTV_END_OF_MEASURE;

/* An assignment as stored: style and span. */
struct Span {
    int16_t style;
    int16_t startMeas;
    int32_t startPos;
    int16_t endMeas;
    int32_t endPos;
    // Every field takes part, so comparing two span lists checks styles, exact positions and order
    // at once.
    bool operator==(const Span &o) const
    {
        return style == o.style && startMeas == o.startMeas && startPos == o.startPos && endMeas == o.endMeas &&
               endPos == o.endPos;
    }
};
// GoogleTest uses this operator to print the spans of a failed comparison. The end-of-measure
// value is written as "end" so that it doesn't show up as a bare number.
std::ostream &operator<<(std::ostream &out, const Span &s)
{
    return out << "{style " << s.style << ", " << s.startMeas << ":" << s.startPos << " - " << s.endMeas << ":"
               << (s.endPos == kEnd ? std::string("end") : std::to_string(s.endPos)) << "}";
}

/* Styles of the fixture: 1 and 2 share the abbreviated-name mask bit, 3 overrides only
 * the full name, 4 is a whole-measure style. */
constexpr int16_t kAbbrev = 1, kOtherAbbrev = 2, kFullOnly = 3, kWhole = 4;

// Sets up two staves and four styles in a twelve-measure document. The helpers write and read
// assignments as plain spans, so a test states the list before and after and leaves the record
// layout to them.
class NtvPIStaffStyleAssignTest : public NtvPluginFixture {
protected:
    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        Doc().SetMeasureCount(12);
        Doc().SetStaffList(0, {1, 2});
        // Each staff needs a stored record, because the bit that says whether it has style
        // assignments is kept there and StaffFlags reads it back.
        for (int16_t staff : {1, 2}) {
            Bytes record(sizeof(EDTStaffSpec2003), 0);
            record[0] = 1;
            Put(TAG_STAFF, {staff, 0}, record);
        }
        PutStyle(kAbbrev, STYLE_MASK_ABBREV_NAME, 0);
        PutStyle(kOtherAbbrev, STYLE_MASK_ABBREV_NAME | STYLE_MASK_ABBREV_POS, 0);
        PutStyle(kFullOnly, STYLE_MASK_FULL_NAME, 0);
        PutStyle(kWhole, STYLE_MASK_FULL_POS, 0x0100, /*word20*/ 0x8000);
    }

    // The mask decides which other styles this one cuts. The name is made from the number, so a
    // copied style can be recognised in another document even if its number has changed.
    void PutStyle(int16_t number, uint16_t mask, uint16_t flags84, uint16_t word20 = 0)
    {
        EDTStaffStyle2010 style{};
        style.mask = mask;
        style.staffFlags = flags84;
        std::memcpy(style.settings0 + 20, &word20, sizeof(word20));
        std::snprintf(style.name, sizeof(style.name), "style %d", number);
        Put(TAG_STAFF_STYLE, {number, 0}, Bytes(reinterpret_cast<uint8_t *>(&style),
                                                reinterpret_cast<uint8_t *>(&style) + sizeof(style)));
    }

    /* Stores the spans as staff 1's assignments, in the order given. */
    void PutSpans(const std::vector<Span> &spans, int16_t staff = 1)
    {
        // The position in the list becomes the record's inci, counted from 0. Nothing is sorted or
        // trimmed here, so callers must give the spans in the order the model expects.
        for (size_t i = 0; i < spans.size(); ++i) {
            EDTStaffStyleAssign a{};
            a.style = spans[i].style;
            a.span = EXMEASRANGE{spans[i].startMeas, spans[i].startPos, spans[i].endMeas, spans[i].endPos};
            Put(TAG_STYLE_ASSIGN, {staff, static_cast<int16_t>(i)},
                Bytes(reinterpret_cast<uint8_t *>(&a), reinterpret_cast<uint8_t *>(&a) + sizeof(a)));
        }
    }

    std::vector<Span> Spans(int16_t staff = 1)
    {
        std::vector<Span> spans;
        // Reading stops at the first missing inci. Comparing the result with an expected list thus
        // also checks that deletes and inserts leave the numbering without gaps, since spans after
        // a gap would not be returned.
        for (int16_t inci = 0;; ++inci) {
            const auto bytes = Get(TAG_STYLE_ASSIGN, {staff, inci});
            if (!bytes)
                return spans;
            EDTStaffStyleAssign a;
            std::memcpy(&a, bytes->data(), sizeof(a));
            spans.push_back(Span{a.style, a.span.startMeas, a.span.startPos, a.span.endMeas, a.span.endPos});
        }
    }

    // Commits a new assignment through the model, in contrast to PutSpans, which only stores
    // records. The inci of -1 marks it as not yet filed, so Commit has to trim, join and choose
    // its place.
    int16_t Assign(const Span &s, int16_t staff = 1)
    {
        NtvPIStaffStyleAssign assign(staff, -1, 3, nullptr, nullptr);
        assign.style = s.style;
        assign.span = EXMEASRANGE{s.startMeas, s.startPos, s.endMeas, s.endPos};
        return assign.Commit();
    }

    uint16_t StaffFlags(int16_t staff)
    {
        const Bytes record = *Get(TAG_STAFF, {staff, 0});
        // The flags are the 16-bit value in bytes 10 and 11 of the staff record, low byte first.
        return static_cast<uint16_t>(record[10] | record[11] << 8);
    }
};

// One run of the create table: the spans stored beforehand, the one committed, and the complete
// list expected afterwards in inci order.
struct CreateCase {
    const char *name;
    std::vector<Span> before;
    Span created;
    std::vector<Span> after;
};

TEST_F(NtvPIStaffStyleAssignTest, CreateTrimsJoinsAndFilesInOrder)
{
    // Ends are inclusive. Cutting 4:1024 - 6:2047 out of 1:0 - 10:end leaves one part ending at
    // 4:1023 and one starting at 6:2048, while a cut that starts at 4:0 leaves a part ending at
    // 3:end. The lists are ordered by start, and at equal starts the longer span comes first.
    const std::vector<CreateCase> cases = {
        {"subsumed", {{kAbbrev, 5, 0, 8, kEnd}}, {kAbbrev, 3, 0, 10, kEnd}, {{kAbbrev, 3, 0, 10, kEnd}}},
        /* Each delete moves the next one down into the deleted inci: none may be passed by. */
        {"two subsumed in a row",
         {{kOtherAbbrev, 4, 0, 5, kEnd}, {kOtherAbbrev, 6, 0, 7, kEnd}},
         {kAbbrev, 3, 0, 10, kEnd},
         {{kAbbrev, 3, 0, 10, kEnd}}},
        {"three subsumed in a row, one of its own style",
         {{kFullOnly, 1, 0, 2, kEnd}, {kOtherAbbrev, 4, 0, 4, kEnd}, {kAbbrev, 5, 0, 6, kEnd},
          {kOtherAbbrev, 7, 0, 8, kEnd}},
         {kAbbrev, 3, 0, 10, kEnd},
         {{kFullOnly, 1, 0, 2, kEnd}, {kAbbrev, 3, 0, 10, kEnd}}},
        {"joined left", {{kAbbrev, 1, 0, 4, kEnd}}, {kAbbrev, 5, 0, 6, kEnd}, {{kAbbrev, 1, 0, 6, kEnd}}},
        {"joined right", {{kAbbrev, 5, 0, 8, kEnd}}, {kAbbrev, 3, 0, 6, kEnd}, {{kAbbrev, 3, 0, 8, kEnd}}},
        {"inside one of its own style", {{kAbbrev, 1, 0, 10, kEnd}}, {kAbbrev, 4, 0, 6, kEnd},
         {{kAbbrev, 1, 0, 10, kEnd}}},
        {"split around a style sharing a mask bit",
         {{kOtherAbbrev, 1, 0, 10, kEnd}},
         {kAbbrev, 4, 0, 6, kEnd},
         {{kOtherAbbrev, 1, 0, 3, kEnd}, {kAbbrev, 4, 0, 6, kEnd}, {kOtherAbbrev, 7, 0, 10, kEnd}}},
        {"split within measures",
         {{kOtherAbbrev, 1, 0, 10, kEnd}},
         {kAbbrev, 4, 1024, 6, 2047},
         {{kOtherAbbrev, 1, 0, 4, 1023}, {kAbbrev, 4, 1024, 6, 2047}, {kOtherAbbrev, 6, 2048, 10, kEnd}}},
        {"a style sharing no mask bit is left alone",
         {{kFullOnly, 1, 0, 10, kEnd}},
         {kAbbrev, 4, 0, 6, kEnd},
         {{kFullOnly, 1, 0, 10, kEnd}, {kAbbrev, 4, 0, 6, kEnd}}},
        {"filed first, the others moved up",
         {{kFullOnly, 5, 0, 6, kEnd}, {kFullOnly, 8, 0, 9, kEnd}},
         {kAbbrev, 2, 0, 3, kEnd},
         {{kAbbrev, 2, 0, 3, kEnd}, {kFullOnly, 5, 0, 6, kEnd}, {kFullOnly, 8, 0, 9, kEnd}}},
        {"filed between",
         {{kFullOnly, 1, 0, 2, kEnd}, {kFullOnly, 8, 0, 9, kEnd}},
         {kAbbrev, 4, 0, 5, kEnd},
         {{kFullOnly, 1, 0, 2, kEnd}, {kAbbrev, 4, 0, 5, kEnd}, {kFullOnly, 8, 0, 9, kEnd}}},
        {"equal starts, the longer first (new longer)",
         {{kFullOnly, 4, 0, 5, kEnd}},
         {kAbbrev, 4, 0, 8, kEnd},
         {{kAbbrev, 4, 0, 8, kEnd}, {kFullOnly, 4, 0, 5, kEnd}}},
        {"equal starts, the longer first (new shorter)",
         {{kFullOnly, 4, 0, 8, kEnd}},
         {kAbbrev, 4, 0, 5, kEnd},
         {{kFullOnly, 4, 0, 8, kEnd}, {kAbbrev, 4, 0, 5, kEnd}}},
        {"whole-measure style widened", {}, {kWhole, 5, 256, 6, 100}, {{kWhole, 5, 0, 6, kEnd}}},
    };
    for (const CreateCase &c : cases) {
        // Set-up runs again for each case so that the spans and staff bits of the case before
        // cannot affect this one.
        SetUp();
        PutSpans(c.before);
        PutSpans(c.before, 2); /* another staff's assignments are never touched */
        EXPECT_EQ(Assign(c.created), 1) << c.name;
        EXPECT_EQ(Spans(), c.after) << c.name;
        EXPECT_EQ(Spans(2), c.before) << c.name;
        // The bit is expected in every case, also where the new span is swallowed by one of its
        // own style and the list ends up as it began.
        EXPECT_EQ(StaffFlags(1) & STAFF_FLAG_STYLE_ASSIGNS, STAFF_FLAG_STYLE_ASSIGNS) << c.name;
        EXPECT_FALSE(NtvPIException::HasPending()) << c.name;
    }
}

/* A cut files its shoulders among the later assignments: a create handed the staff's list
 * (as the command hands it the list it read) must then end as one that reads the host's. */
TEST_F(NtvPIStaffStyleAssignTest, AKnownListAfterACutEndsAsTheReadWalk)
{
    // The cut turns 1 - 10 into 1 - 3 and 7 - 10, and the second part belongs behind the 5 - 5
    // span. That span still has to be found and removed, although its neighbours have changed
    // since the list was read.
    const std::vector<Span> before = {{kOtherAbbrev, 1, 0, 10, kEnd}, {kOtherAbbrev, 5, 0, 5, kEnd}};
    const std::vector<Span> expected = {
        {kOtherAbbrev, 1, 0, 3, kEnd}, {kAbbrev, 4, 0, 6, kEnd}, {kOtherAbbrev, 7, 0, 10, kEnd}};
    PutSpans(before);
    EXPECT_EQ(Assign({kAbbrev, 4, 0, 6, kEnd}), 1);
    EXPECT_EQ(Spans(), expected) << "read walk";

    SetUp();
    PutSpans(before);
    // This list mirrors the stored records one to one and in the same order, as it would if it had
    // been read from the staff just before the create.
    std::vector<EDTStaffStyleAssign> known;
    for (const Span &s : before) {
        EDTStaffStyleAssign a{};
        a.style = s.style;
        a.span = EXMEASRANGE{s.startMeas, s.startPos, s.endMeas, s.endPos};
        known.push_back(a);
    }
    NtvPIStaffStyleAssign assign(1, -1, 3, nullptr, nullptr);
    assign.style = kAbbrev;
    assign.span = EXMEASRANGE{4, 0, 6, kEnd};
    assign.UseAssignments(&known);
    EXPECT_EQ(assign.Commit(), 1);
    // Both walks are held to the same expected list, so a walk that trusted outdated positions in
    // the known list would show up as a leftover 5 - 5 or a missing 7 - 10.
    EXPECT_EQ(Spans(), expected) << "known walk";
}

TEST_F(NtvPIStaffStyleAssignTest, CreateWithAStyleThatDoesNotLoadFails)
{
    PutSpans({{kAbbrev, 1, 0, 2, kEnd}});
    // The fixture stores only styles 1 to 4, so style 42 cannot be loaded. The create must stop
    // before it changes the list, which the last check confirms.
    EXPECT_EQ(Assign({42, 3, 0, 4, kEnd}), 0);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_EQ(NtvPIException::Pending()->MessageID(), 29998);
    // The location matters as much as the number here, because the trim reports an assignment of a
    // missing style under the same 29998.
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIStaffStyleAssign::Create()");
    EXPECT_EQ(Spans(), (std::vector<Span>{{kAbbrev, 1, 0, 2, kEnd}}));
}

TEST_F(NtvPIStaffStyleAssignTest, AnAssignmentOfAMissingStyleIsReportedWhereverItLies)
{
    /* Style 42 is gone: the trim cannot tell whether to cut its assignment and reports
     * it, apart from the new span as where the new span overlaps it. */
    PutSpans({{42, 1, 0, 2, kEnd}, {kFullOnly, 9, 0, 10, kEnd}});
    // Commit returns 1 although an error is pending. An unreadable neighbour is reported but does
    // not stop the new span from being filed.
    EXPECT_EQ(Assign({kAbbrev, 4, 0, 5, kEnd}), 1);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_EQ(NtvPIException::Pending()->MessageID(), 29998);
    // Dropping the first report makes sure that the one found after the second create comes from
    // that create.
    NtvPIException::DiscardPending();
    EXPECT_EQ(Spans(), (std::vector<Span>{{42, 1, 0, 2, kEnd}, {kAbbrev, 4, 0, 5, kEnd}, {kFullOnly, 9, 0, 10, kEnd}}));

    // This span shares measure 2 with the assignment of style 42, the overlapping counterpart of
    // the first create. Only the success and the report are checked, not the resulting list.
    EXPECT_EQ(Assign({kAbbrev, 2, 0, 3, kEnd}), 1);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_EQ(NtvPIException::Pending()->MessageID(), 29998);
}

TEST_F(NtvPIStaffStyleAssignTest, DeleteWithinATargetKeepsTheShoulders)
{
    struct Case {
        const char *name;
        Span stored;
        EXMEASRANGE cut;
        std::vector<Span> after;
    };
    // Cutting 4 - 6 out of 1 - 10 leaves 1 - 3 and 7 - 10. A cut that runs past the stored end
    // leaves no right part, and one that covers the span leaves nothing. For the whole-measure
    // style, 4:100 - 6:100 first grows to 4:0 - 6:end, so no partial measure remains.
    const std::vector<Case> cases = {
        {"both shoulders",
         {kAbbrev, 1, 0, 10, kEnd},
         {4, 0, 6, kEnd},
         {{kAbbrev, 1, 0, 3, kEnd}, {kAbbrev, 7, 0, 10, kEnd}}},
        {"left shoulder only", {kAbbrev, 1, 0, 10, kEnd}, {4, 0, 12, kEnd}, {{kAbbrev, 1, 0, 3, kEnd}}},
        {"covered whole", {kAbbrev, 4, 0, 6, kEnd}, {1, 0, 12, kEnd}, {}},
        {"whole-measure style widens the cut", {kWhole, 1, 0, 10, kEnd}, {4, 100, 6, 100},
         {{kWhole, 1, 0, 3, kEnd}, {kWhole, 7, 0, 10, kEnd}}},
    };
    for (const Case &c : cases) {
        SetUp();
        PutSpans({c.stored});
        NtvPIRegion target;
        target.Init(1, 0, c.cut);
        // Passing the target region is what turns Delete into a cut. The same call without one,
        // further down, removes the whole record.
        NtvPIStaffStyleAssign assign(1, 0, 3, &target, nullptr);
        ASSERT_EQ(assign.Load(), 1) << c.name;
        EXPECT_EQ(assign.Delete(), 1) << c.name;
        EXPECT_EQ(Spans(), c.after) << c.name;
    }
    /* Without a target the record goes. */
    SetUp();
    PutSpans({{kAbbrev, 1, 0, 10, kEnd}});
    NtvPIStaffStyleAssign plain(1, 0, 3, nullptr, nullptr);
    ASSERT_EQ(plain.Load(), 1);
    EXPECT_EQ(plain.Delete(), 1);
    EXPECT_TRUE(Spans().empty());
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIStaffStyleAssignTest, TheStaffBitStaysWhileAssignmentsRemain)
{
    // The two styles share no mask bit and their spans don't touch, so both creates leave a record
    // of their own, at inci 0 and inci 1.
    ASSERT_EQ(Assign({kAbbrev, 2, 0, 3, kEnd}), 1);
    ASSERT_EQ(Assign({kFullOnly, 5, 0, 6, kEnd}), 1);
    ASSERT_EQ(StaffFlags(1) & STAFF_FLAG_STYLE_ASSIGNS, STAFF_FLAG_STYLE_ASSIGNS);

    NtvPIStaffStyleAssign first(1, 0, 3, nullptr, nullptr);
    ASSERT_EQ(first.Load(), 1);
    first.ClearData();
    ASSERT_EQ(first.Commit(), 1); /* a blank record's commit deletes it */
    // The remaining assignment must have moved down to inci 0, because the helper starts reading
    // there. This is also why the last one is opened under inci 0 below.
    EXPECT_EQ(Spans(), (std::vector<Span>{{kFullOnly, 5, 0, 6, kEnd}}));
    EXPECT_EQ(StaffFlags(1) & STAFF_FLAG_STYLE_ASSIGNS, STAFF_FLAG_STYLE_ASSIGNS);

    NtvPIStaffStyleAssign last(1, 0, 3, nullptr, nullptr);
    ASSERT_EQ(last.Load(), 1);
    last.ClearData();
    ASSERT_EQ(last.Commit(), 1);
    // The bit is cleared only now that no assignment is left. After the first deletion it had to
    // stay.
    EXPECT_EQ(StaffFlags(1) & STAFF_FLAG_STYLE_ASSIGNS, 0);
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIStaffStyleAssignTest, TrimmingIsRefusedOutsideTheCurrentDocument)
{
    PutSpans({{kAbbrev, 1, 0, 2, kEnd}});
    NtvPIStaffStyleAssign mine(1, 0, 3, nullptr, nullptr);
    ASSERT_EQ(mine.Load(), 1);
    NtvPIStaffStyleAssign other(1, 0, 3, nullptr, nullptr);
    // Only the document differs; staff and inci are the same as before. The refusal must therefore
    // come from the document id, and it has its own number, 29999, apart from the 29998 of a
    // missing style.
    other.SetDocID(static_cast<int16_t>(AddDocument()));
    NtvPIStaffStyle style(kOtherAbbrev);
    ASSERT_EQ(style.Load(), 1);
    EXPECT_EQ(mine.RequiresTrimOnCreate(other, &style), 0);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_EQ(NtvPIException::Pending()->MessageID(), 29999);
    NtvPIException::DiscardPending();

    /* Same document: the same style always trims; another trims only with a shared mask bit. */
    NtvPIStaffStyleAssign same(1, 0, 3, nullptr, nullptr);
    ASSERT_EQ(same.Load(), 1);
    // No style object is needed when both assignments use the same style, since equal numbers
    // settle the question before a mask is looked at.
    EXPECT_EQ(mine.RequiresTrimOnCreate(same, nullptr), 1);
    // Only the object in memory changes, and the stored record keeps style 1. With different
    // styles and no style object there is no mask to compare, so the answer is 0.
    mine.style = kOtherAbbrev;
    EXPECT_EQ(mine.RequiresTrimOnCreate(same, nullptr), 0);
    // Styles 1 and 2 both have the abbreviated-name bit, so a trim is needed. Style 3 has only the
    // full-name bit, which style 1 lacks, so the last check expects none.
    EXPECT_EQ(mine.RequiresTrimOnCreate(same, &style), 1);
    NtvPIStaffStyle fullOnly(kFullOnly);
    ASSERT_EQ(fullOnly.Load(), 1);
    mine.style = kFullOnly;
    EXPECT_EQ(mine.RequiresTrimOnCreate(same, &fullOnly), 0);
}

TEST_F(NtvPIStaffStyleAssignTest, CopyFlagsAgainstTheCopyableBit)
{
    struct Case {
        int16_t flags;
        uint16_t setting94;
        int16_t match;
    };
    // With flags 1 an assignment matches only if its style has bit 2 of setting94, and with flags
    // 2 only if the style lacks it. Flags 3 accept a style without the bit, and flags 0 accept one
    // with it.
    for (const Case &c : {Case{3, 0, 1}, Case{1, 0, 0}, Case{1, 2, 1}, Case{2, 2, 0}, Case{2, 0, 1}, Case{0, 2, 1}}) {
        EDTStaffStyle2010 style{};
        style.mask = STYLE_MASK_FULL_NAME;
        style.setting94 = c.setting94;
        // Style 9 is overwritten on every pass, so each assignment has to see the setting of its
        // own case.
        Put(TAG_STAFF_STYLE, {9, 0},
            Bytes(reinterpret_cast<uint8_t *>(&style), reinterpret_cast<uint8_t *>(&style) + sizeof(style)));
        NtvPIStaffStyleAssign assign(1, -1, c.flags, nullptr, nullptr);
        assign.style = 9;
        EXPECT_EQ(assign.DoesCopyableFlagMatch(), c.match) << c.flags << " " << c.setting94;
        EXPECT_EQ(assign.SkipOnCopy(), c.match ? 0 : 1);
    }
    NtvPIStaffStyleAssign missing(1, -1, 1, nullptr, nullptr);
    missing.style = 77;
    // A style that cannot be loaded counts as no match and leaves an error, so a caller can tell
    // it from an ordinary mismatch, which returns the same 0.
    EXPECT_EQ(missing.DoesCopyableFlagMatch(), 0);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_EQ(NtvPIException::Pending()->MessageID(), 29998);
}

TEST_F(NtvPIStaffStyleAssignTest, TargetRegionsClipTheSpanAndMoveCopies)
{
    PutSpans({{kAbbrev, 2, 0, 9, kEnd}});
    NtvPIRegion source;
    // The region covers 4 - 12 and the stored span 2 - 9, so the assignment works with their
    // overlap, 4 - 9. That is why MeasNum gives 4 and not the stored 2.
    source.Init(1, 0, EXMEASRANGE{4, 0, 12, kEnd});
    source.BeginAt(1);
    NtvPIStaffStyleAssign from(1, 0, 3, &source, nullptr);
    ASSERT_EQ(from.Load(), 1);
    EXPECT_EQ(from.MeasNum(), 4); /* the start of the clipped span */
    EXPECT_EQ(from.IsOutsideTargetRegion(), 0);
    EXPECT_EQ(from.IsAtTargetCursor(), 1);

    /* Copied to staff 2 at measure 7: the clipped span 4..9 moves to 7..12. */
    NtvPIRegion target;
    target.Init(2, 0, EXMEASRANGE{7, 0, 12, kEnd});
    target.BeginAt(2);
    NtvPIStaffStyleAssign to(2, -1, 3, &target, nullptr);
    // The shift is the target's start less the clipped start, 7 - 4 = 3, which moves 4 - 9 to 7 -
    // 12. Using the unclipped start of 2 would shift by 5 and give a different span.
    ASSERT_EQ(to.CopyMeasOtherAttributes(from, 0, 1, 1), 1);
    EXPECT_EQ(Span({to.style, to.span.startMeas, to.span.startPos, to.span.endMeas, to.span.endPos}),
              Span({kAbbrev, 7, 0, 12, kEnd}));

    NtvPIStaffStyleAssign untargeted(2, -1, 3, nullptr, nullptr);
    // Without a target region there is no place to move the copy to, so the call returns 0. It
    // does so quietly, as the check for a pending error shows.
    EXPECT_EQ(untargeted.CopyMeasOtherAttributes(from, 0, 1, 1), 0);
    EXPECT_EQ(untargeted.IsOutsideTargetRegion(), 1);
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIStaffStyleAssignTest, ACopyToAnotherDocumentBringsItsStyle)
{
    PutSpans({{kAbbrev, 2, 0, 4, kEnd}});
    NtvPIStaffStyleAssign source(1, 0, 3, nullptr, nullptr);
    ASSERT_EQ(source.Load(), 1);
    NtvPIScoreCache cache(static_cast<int16_t>(DocumentId()));
    // The source has to be cached while its document is still current, because the copy below is
    // made after the switch and takes the assignment and its style from the cache.
    ASSERT_EQ(source.CacheThis(cache, 1, 1), 1);

    const int32_t second = AddDocument();
    Host().SetCurrentDocument(second);
    NtvHostDocument &there = *Host().Document(second);
    there.SetMeasureCount(12);
    there.SetStaffList(0, {1});
    // The new document needs its own record for staff 1 before the copy, since filing an
    // assignment also sets the presence bit of its staff.
    there.RawPut(TAG_STAFF, {1, 0}, Bytes(sizeof(EDTStaffSpec2003), 1));
    NtvPIStaffStyleAssign copy(1, -1, 3, nullptr, nullptr);
    ASSERT_EQ(copy.CopyWithDependents(source, cache, 0, 0, nullptr, 1), 1); /* keys kept: its staff */
    EXPECT_EQ(copy.style, 1); /* the first style of the new document */
    const auto style = there.RawGet(TAG_STAFF_STYLE, {1, 0});
    ASSERT_TRUE(style.has_value());
    // The style has number 1 in both documents, so the number alone would not show that its
    // content came along. The name at byte 96, written by PutStyle in the first document, does.
    EXPECT_STREQ(reinterpret_cast<const char *>(style->data() + 96), "style 1");
    EXPECT_TRUE(there.RawGet(TAG_STYLE_ASSIGN, {1, 0}).has_value());
    EXPECT_FALSE(NtvPIException::HasPending()) << (NtvPIException::HasPending() ? NtvPIException::Pending()->Location() : "");
}

} // namespace
