/*
 * The record cache: its lookup rule and target notes, caching and reading records of
 * another document (fixed, variable-length and staff-attached), the search for an equal
 * record, and copying records between two open documents of the host stand-in.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIShape.h"
#include "plugin/model/NtvPIShapeNoteDoubleWhole.h"
#include "plugin/model/NtvPIShapeNoteWhole.h"
#include "plugin/model/NtvPIStaffStyleAssign.h"
#include "sdk/NtvRecords.h"
#include "tests/support/NtvPluginFixture.h"
#include "tests/unit/data/NtvPITestRecord.h"

namespace {

using Bytes = std::vector<uint8_t>;

// dynamic_cast yields null both when nothing is pending and when the pending failure is of another
// kind. Both give an empty string, so a comparison with an expected message fails in either case.
std::string PendingMessage()
{
    auto *error = dynamic_cast<NtvPIAppError *>(NtvPIException::Pending());
    return error ? error->Message() : "";
}

/* A fixture with a source document (the fixture's) and a target document. */
class NtvPIScoreCacheTest : public NtvPluginFixture {
protected:
    // Adding the target must leave the source current, because the helpers below store and cache
    // source records before they switch.
    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        m_target = AddDocument();
    }
    // The host's document ids are int32_t, while the cache takes them as int16_t, so both
    // accessors narrow them in one place.
    int16_t Source() const { return static_cast<int16_t>(DocumentId()); }
    int16_t Target() const { return static_cast<int16_t>(m_target); }
    NtvHostDocument &TargetDoc() { return *Host().Document(m_target); }
    void ToTarget() { Host().SetCurrentDocument(m_target); }

    /** Caches the test record at (number, 0) of the source document. */
    void CacheSource(NtvPIScoreCache &cache, int16_t number)
    {
        // The record must be loaded first, since a cache bound to a document refuses an unloaded
        // one. A failing ASSERT here leaves only this helper, and the calling test carries on.
        NtvPITestRecord record(number);
        ASSERT_EQ(record.Load(), 1);
        ASSERT_EQ(record.CacheThis(cache, 1, 0), 1);
    }

    /** Caches the source's test record 3 (bytes 1 to 5), then makes the target current. */
    void CacheAndGoToTarget(NtvPIScoreCache &cache)
    {
        // The order matters: a cache accepts records of the current document only, so caching has
        // to happen before the target becomes current.
        Put(NtvPITestRecord::kTag, {3, 0}, {1, 2, 3, 4, 5});
        CacheSource(cache, 3);
        ToTarget();
    }

    int32_t m_target = 0;
};

// An entry is identified by tag, cache key and key bytes together. Changing just the inci gives a
// second entry, and the shape with the same number but another tag finds nothing.
TEST_F(NtvPIScoreCacheTest, EntriesAreFoundByTagKeyAndKeyBytes)
{
    NtvPIScoreCache cache(Source());
    NtvPITestRecord first(3, 0);
    NtvPITestRecord second(3, 1); /* same tag and cache key, other inci */
    NtvPIShape shape(3);          /* same number, other tag */
    const Bytes a = {1, 1, 1, 1, 1}, b = {2, 2, 2, 2, 2}, c = {3, 3, 3, 3, 3};
    // The fourth argument is the version stored with the bytes. The last one decides about an
    // existing entry: 0 replaces it and 1 keeps it.
    EXPECT_EQ(cache.Put(first, a.data(), 5, 10, 0), 1);
    EXPECT_EQ(cache.Put(second, b.data(), 5, 20, 0), 1);
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.GetSize(shape), 0);

    Bytes out(5);
    int32_t version = 0;
    int16_t keys[4] = {};
    int16_t has = -1;
    ASSERT_EQ(cache.Get(Source(), second, &version, out.data(), 5, keys, &has), 1);
    EXPECT_EQ(out, b);
    EXPECT_EQ(version, 20);
    // No copy in another document has been noted yet, so the flag is 0.
    EXPECT_EQ(has, 0);
    // The same record asked for under another document's id is not found, because the cache
    // belongs to the source.
    EXPECT_EQ(cache.Get(Target(), second, &version, out.data(), 5, keys, &has), 0);

    /* Keeping an existing entry leaves it; replacing takes the version and the bytes. */
    cache.Put(first, c.data(), 5, 30, 1);
    ASSERT_EQ(cache.Get(Source(), first, &version, out.data(), 5, keys, &has), 1);
    EXPECT_EQ(out, a);
    cache.Put(first, c.data(), 5, 30, 0);
    // The buffer still holds the five ones from the previous Get. With a capacity of 3 only the
    // first three bytes are overwritten, which leaves 3, 3, 3, 1, 1.
    ASSERT_EQ(cache.Get(Source(), first, &version, out.data(), 3, keys, &has), 1);
    EXPECT_EQ(out, (Bytes{3, 3, 3, 1, 1})); /* at most the capacity is copied */
    EXPECT_EQ(version, 30);

    const int16_t there[4] = {8, 0, 0, 0};
    // This notes where the record's copy lives in the target. Later lookups return the flag 1 and
    // those keys, here number 8, along with the data.
    cache.CacheTargetID(Target(), there, second);
    ASSERT_EQ(cache.Get(Source(), second, &version, out.data(), 5, keys, &has), 1);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(keys[0], 8);
    // Document id 0 is refused, and the refusal becomes the pending failure.
    cache.CacheTargetID(0, there, first);
    EXPECT_EQ(PendingMessage(), "No target document id.");
}

TEST_F(NtvPIScoreCacheTest, DetailRecordsThatDifferOnlyInTheirIncisAreTwoEntries)
{
    /* A style's shape-note records share its number and differ in the inci alone. */
    NtvPIScoreCache cache(Source());
    NtvPIShapeNoteDoubleWhole doubleWhole(3, TAG_SHAPE_NOTES_STYLE);
    NtvPIShapeNoteWhole whole(3, TAG_SHAPE_NOTES_STYLE);
    const Bytes a(sizeof(EDTShapeNotes), 1), b(sizeof(EDTShapeNotes), 2);
    // Both records carry the same number and tag, so an entry found by those alone would let the
    // second Put overwrite the first.
    ASSERT_EQ(cache.Put(doubleWhole, a.data(), static_cast<int32_t>(a.size()), 10, 0), 1);
    ASSERT_EQ(cache.Put(whole, b.data(), static_cast<int32_t>(b.size()), 20, 0), 1);
    EXPECT_EQ(cache.Count(), 2u);
    Bytes out(sizeof(EDTShapeNotes));
    int32_t version = 0;
    int16_t keys[4] = {};
    int16_t has = -1;
    ASSERT_EQ(cache.Get(Source(), doubleWhole, &version, out.data(), static_cast<int32_t>(out.size()), keys, &has), 1);
    EXPECT_EQ(out, a);
    ASSERT_EQ(cache.Get(Source(), whole, &version, out.data(), static_cast<int32_t>(out.size()), keys, &has), 1);
    EXPECT_EQ(out, b);
    EXPECT_EQ(version, 20);
}

// The two refusals differ. An unloaded record is turned away quietly with result 0 and nothing
// pending, while a loaded record offered to another document's cache raises a failure. Neither
// adds an entry.
TEST_F(NtvPIScoreCacheTest, CacheThisTakesLoadedRecordsOfTheCurrentDocumentOnly)
{
    Put(NtvPITestRecord::kTag, {3, 0}, {1, 2, 3, 4, 5});
    NtvPITestRecord record(3);
    NtvPIScoreCache scratch(-1);
    EXPECT_EQ(record.CacheThis(scratch, 0, 0), 1); /* unloaded, into a scratch cache */
    NtvPIScoreCache own(Source());
    EXPECT_EQ(record.CacheThis(own, 0, 0), 0);
    EXPECT_FALSE(NtvPIException::HasPending());
    EXPECT_EQ(own.Count(), 0u);

    ASSERT_EQ(record.Load(), 1);
    NtvPIScoreCache other(Target());
    EXPECT_EQ(record.CacheThis(other, 0, 0), 0);
    EXPECT_EQ(PendingMessage(), "Wrong Score Document for Score Cache.");
    EXPECT_EQ(other.Count(), 0u);
}

TEST_F(NtvPIScoreCacheTest, RecordsOfAnotherDocumentAreReadThroughTheCache)
{
    Put(NtvPITestRecord::kTag, {3, 0}, {1, 2, 3, 4, 5});
    // The drawing is 70 bytes holding 1 to 70, so a shortened or shifted copy would show when it
    // is read back.
    Bytes drawing(70);
    for (size_t i = 0; i < drawing.size(); ++i)
        drawing[i] = static_cast<uint8_t>(i + 1);
    Put(TAG_RAW_SHAPE, {6, 0}, Bytes(12, 1));
    Put(TAG_SHAPE, {6, 0}, drawing);
    EDTStaffStyleAssign assignment{};
    assignment.style = 9;
    Put(0x4F025379, {4, 0}, Bytes(reinterpret_cast<uint8_t *>(&assignment),
                                  reinterpret_cast<uint8_t *>(&assignment) + sizeof(assignment)));

    NtvPIScoreCache cache(Source());
    CacheSource(cache, 3);
    NtvPIShape shape(6);
    ASSERT_EQ(shape.Load(), 1);
    shape.CacheThis(cache, 0, 0);
    NtvPIStaffStyleAssign sourceAssignment(4, 0, 3, nullptr, nullptr);
    ASSERT_EQ(sourceAssignment.Load(), 1);
    sourceAssignment.SetVersion(0x0C000000);
    sourceAssignment.CacheThis(cache, 0, 0);

    ToTarget();
    NtvPITestRecord record(3);
    // The version is cleared first, so the value seen after LoadVia can only have come from the
    // cache.
    record.SetVersion(0);
    ASSERT_EQ(record.LoadVia(cache), 1);
    EXPECT_EQ(record.Bytes(), (Bytes{1, 2, 3, 4, 5}));
    // The record belongs to the source document although the target is now current.
    EXPECT_EQ(record.DocID(), Source());
    EXPECT_EQ(record.Version(), 0x0C000000); /* the cached record's word */
    NtvPIShape there(6);
    ASSERT_EQ(there.LoadVia(cache), 1);
    // The size is taken from the cached entry, since the new shape object knew only its number.
    EXPECT_EQ(Bytes(there.data(), there.data() + there.size()), drawing);

    /* A staff-attached record given the cache reads it by its own Load. */
    NtvPIStaffStyleAssign attached(4, 0, 3, nullptr, &cache);
    // The host's load count is taken before the Load and must not move, which proves that the data
    // came from the cache.
    const int32_t loads = Calls("FX_LoadEData");
    ASSERT_EQ(attached.Load(), 1);
    EXPECT_EQ(attached.style, 9);
    EXPECT_EQ(Calls("FX_LoadEData"), loads);
    // Number 5 was not put into the cache, so Load returns 0.
    NtvPIStaffStyleAssign missing(5, 0, 3, nullptr, &cache);
    EXPECT_EQ(missing.Load(), 0);
}

/* ---- the search for an equal record ---- */

struct MatchCase {
    // One search: the records in the document, the record to match, the options and the number
    // that must be found.
    const char *name;
    std::vector<std::pair<int16_t, Bytes>> records; /* (cmper1, data) at inci 0 */
    Bytes other;
    int16_t otherNumber;
    // When 1, a merely same record is not accepted as a fallback.
    int16_t exactOnly;
    // When 1, the record whose first key equals otherNumber is passed over.
    int16_t skip;
    int16_t found; /* the number found, -1 for none */
};

/* Test listings name a case by its name. */
void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class NtvPIFindMatchingTest : public NtvPluginFixture, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(NtvPIFindMatchingTest, TakesTheRightRecord)
{
    const MatchCase &c = GetParam();
    for (const auto &record : c.records)
        Put(NtvPITestRecord::kTag, {record.first, 0}, record.second);
    // The record to match gets its bytes directly and is not loaded from the document.
    NtvPITestRecord other(c.otherNumber);
    other.SetBytes(c.other);
    NtvPITestRecord finder(-1);
    NtvPIScoreCache cache(static_cast<int16_t>(DocumentId()));
    const int16_t result = finder.FindMatching(other, cache, c.exactOnly, c.skip);
    // A negative number stands for no match. There is then no record whose number could be
    // checked, so the test returns early.
    if (c.found < 0) {
        EXPECT_EQ(result, 0);
        return;
    }
    ASSERT_EQ(result, 1);
    // The search leaves the finder holding the keys and data of the record it chose.
    EXPECT_EQ(finder.Cmper1(), c.found);
    EXPECT_EQ(finder.IsLoaded(), 1);
}

// The first byte, 7, is what makes two records the same, and an exact match needs all five bytes.
// kElse shares the last four bytes with kOther but counts as different.
const Bytes kOther = {7, 1, 1, 1, 1};
const Bytes kSame = {7, 2, 2, 2, 2}; /* merely the same as kOther */
const Bytes kElse = {8, 1, 1, 1, 1};

// A merely same record at key 0 is taken at once, even with an exact one at 2. At key 1 it is only
// remembered: the search goes on to the exact record 2. Without an exact match the first
// remembered one wins, 2 rather than 3. With skipping and otherNumber 2, the exact record 2 is
// ignored and 4 is the fallback.
INSTANTIATE_TEST_SUITE_P(
    Rules, NtvPIFindMatchingTest,
    ::testing::Values(
        MatchCase{"AtKeysZeroMerelySameIsTaken", {{0, kSame}, {2, kOther}}, kOther, -1, 0, 0, 0},
        MatchCase{"LaterRecordsMustBeExact", {{1, kSame}, {2, kOther}}, kOther, -1, 0, 0, 2},
        MatchCase{"FirstMerelySameIsTheFallBack", {{1, kElse}, {2, kSame}, {3, kSame}}, kOther, -1, 0, 0, 2},
        MatchCase{"ExactOnlyHasNoFallBack", {{2, kSame}}, kOther, -1, 1, 0, -1},
        MatchCase{"SkipsTheOthersFirstKey", {{2, kOther}, {4, kSame}}, kOther, 2, 0, 1, 4},
        MatchCase{"SkipsKeysZeroForFirstKeyZero", {{0, kOther}, {3, kOther}}, kOther, 0, 0, 1, 3},
        MatchCase{"NothingEqual", {{1, kElse}}, kOther, -1, 0, 0, -1}),
    [](const auto &info) { return std::string(info.param.name); });

/* ---- copying between documents ---- */

TEST_F(NtvPIScoreCacheTest, CopyingOneRecordTwiceThroughOneCacheCreatesOne)
{
    NtvPIScoreCache cache(Source());
    CacheAndGoToTarget(cache);
    // The target already has a record 1 with other bytes. It does not match, and it makes the next
    // free number 2.
    TargetDoc().RawPut(NtvPITestRecord::kTag, {1, 0}, Bytes{9, 9, 9, 9, 9});

    NtvPITestRecord source(3);
    NtvPITestRecord copy(-1);
    // The fourth argument, 1, lets the copy look for an equal record or take a new number, and the
    // last, 1, makes a missing source a failure.
    ASSERT_EQ(copy.CopyWithDependents(source, cache, 0, 1, nullptr, 1), 1);
    EXPECT_EQ(copy.Cmper1(), 2);
    EXPECT_EQ(copy.dependentCopies, 1);
    EXPECT_EQ(TargetDoc().RawGet(NtvPITestRecord::kTag, {2, 0}), (Bytes{1, 2, 3, 4, 5}));

    // New objects are used for the second round, so the knowledge that record 3 was already copied
    // can come only from the cache.
    NtvPITestRecord again(3);
    NtvPITestRecord second(-1);
    // Both counts are taken between the two copies, so they isolate what the second one asks of
    // the host.
    const int32_t creates = Calls("FX_CreateEData");
    const int32_t nexts = Calls("FX_NextEData");
    ASSERT_EQ(second.CopyWithDependents(again, cache, 0, 1, nullptr, 1), 1);
    EXPECT_EQ(second.Cmper1(), 2);
    EXPECT_EQ(second.IsLoaded(), 1);
    // Reusing the noted copy does not copy the dependents again.
    EXPECT_EQ(second.dependentCopies, 0);
    EXPECT_EQ(Calls("FX_CreateEData"), creates);
    EXPECT_EQ(Calls("FX_NextEData"), nexts); /* the noted copy is loaded, not searched for */
}

TEST_F(NtvPIScoreCacheTest, AnEqualRecordIsReusedUnlessAlwaysCopy)
{
    NtvPIScoreCache cache(Source());
    CacheAndGoToTarget(cache);
    TargetDoc().RawPut(NtvPITestRecord::kTag, {6, 0}, Bytes{1, 2, 3, 4, 5});

    NtvPITestRecord source(3);
    NtvPITestRecord copy(-1);
    // Record 6 holds the same five bytes, so it becomes the copy: nothing is created, and the
    // cache notes number 6 for source record 3.
    ASSERT_EQ(copy.CopyWithDependents(source, cache, 0, 1, nullptr, 1), 1);
    EXPECT_EQ(copy.Cmper1(), 6);
    EXPECT_EQ(Calls("FX_CreateEData"), 0);
    int16_t keys[4] = {};
    int16_t has = 0;
    NtvPITestRecord noted(3);
    ASSERT_EQ(noted.LoadFromCache(cache, keys, &has), 1);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(keys[0], 6);

    /* Always copy forgets the note and creates anew. */
    NtvPITestRecord forced(-1);
    NtvPITestRecord fresh(3);
    int16_t number = 0;
    // The highest number in the target is 6, so the forced copy becomes 7, and that number is
    // handed back for the caller to store as its reference.
    ASSERT_EQ(forced.CopyReference(fresh, cache, 1, &number, 1), 1);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(forced.dependentCopies, 1);
    EXPECT_EQ(TargetDoc().RawGet(NtvPITestRecord::kTag, {7, 0}), (Bytes{1, 2, 3, 4, 5}));
}

TEST_F(NtvPIScoreCacheTest, ACopyWithItsOwnKeysLandsThereAfterTheSearch)
{
    NtvPIScoreCache cache(Source());
    CacheAndGoToTarget(cache);
    TargetDoc().RawPut(NtvPITestRecord::kTag, {1, 0}, Bytes{9, 9, 9, 9, 9});
    TargetDoc().RawPut(NtvPITestRecord::kTag, {2, 0}, Bytes{8, 8, 8, 8, 8});

    NtvPITestRecord source(3);
    NtvPITestRecord copy(8, 0); /* keys kept: the search for an equal record must not move them */
    // The fourth argument, 0, keeps the keys given to the copy. Records 1 and 2 both differ from
    // the source, so the search finds nothing and the copy is created at 8.
    ASSERT_EQ(copy.CopyWithDependents(source, cache, 0, 0, nullptr, 1), 1);
    EXPECT_EQ(copy.Cmper1(), 8);
    EXPECT_EQ(copy.Inci(), 0);
    EXPECT_EQ(TargetDoc().RawGet(NtvPITestRecord::kTag, {8, 0}), (Bytes{1, 2, 3, 4, 5}));
    // Record 2 must keep its bytes, which shows that the copy was not written to a record the
    // search had visited.
    EXPECT_EQ(TargetDoc().RawGet(NtvPITestRecord::kTag, {2, 0}), (Bytes{8, 8, 8, 8, 8}));
}

// The source is read directly here, as nothing was put into the cache. The copy holds the bytes
// but is not loaded and not yet created, and the flag tells the caller that saving it is still to
// be done.
TEST_F(NtvPIScoreCacheTest, CopyingWithinOneDocumentCopiesNoDependents)
{
    Put(NtvPITestRecord::kTag, {3, 0}, {1, 2, 3, 4, 5});
    NtvPIScoreCache cache(Source());
    NtvPITestRecord source(3);
    NtvPITestRecord copy(-1);
    int16_t later = 0;
    ASSERT_EQ(copy.CopyWithDependents(source, cache, 1, 1, &later, 1), 1);
    EXPECT_EQ(later, 1); /* left for the caller to commit */
    EXPECT_EQ(copy.dependentCopies, 0);
    EXPECT_EQ(copy.Bytes(), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(copy.IsLoaded(), 0);
    EXPECT_EQ(Calls("FX_CreateEData"), 0);
}

TEST_F(NtvPIScoreCacheTest, MissingSourcesFailOnlyWhenRequired)
{
    NtvPIScoreCache cache(Source());
    ToTarget();
    // Record 4 is in neither the cache nor a document, so the last argument alone decides between
    // success and failure.
    NtvPITestRecord source(4);
    NtvPITestRecord copy(-1);
    EXPECT_EQ(copy.CopyWithDependents(source, cache, 0, 1, nullptr, 0), 1);
    EXPECT_FALSE(NtvPIException::HasPending());
    // The preset 9 shows that the call writes 0 when the source is missing.
    int16_t number = 9;
    EXPECT_EQ(copy.CopyReference(source, cache, 0, &number, 0), 1);
    EXPECT_EQ(number, 0); /* no record to refer to */
    // A source with number 0 refers to nothing. The call succeeds and leaves the caller's number,
    // 5, as it was.
    NtvPITestRecord none(0);
    number = 5;
    EXPECT_EQ(copy.CopyReference(none, cache, 0, &number, 1), 1);
    EXPECT_EQ(number, 5); /* nothing to copy */

    EXPECT_EQ(copy.CopyWithDependents(source, cache, 0, 1, nullptr, 1), 0);
    EXPECT_EQ(PendingMessage(), "Source data not cached.");
    EXPECT_EQ(Calls("FX_CreateEData"), 0);
    // The last argument has the same meaning when caching a reference: with 1 the missing record
    // gives 0, and with 0 it is accepted.
    EXPECT_EQ(source.CacheReference(cache, 0, 0, 1), 0);
    EXPECT_EQ(source.CacheReference(cache, 0, 0, 0), 1);
}

// References count as the same when both are 0, or when the source's copy in the target is the
// record asked about. Zero against a number is different in either direction.
TEST_F(NtvPIScoreCacheTest, ReferencesAreTheSameThroughTheirNotedCopy)
{
    NtvPIScoreCache cache(Source());
    CacheAndGoToTarget(cache);
    // Two equal records make the outcome depend on which one is the copy, not on the bytes.
    TargetDoc().RawPut(NtvPITestRecord::kTag, {5, 0}, Bytes{1, 2, 3, 4, 5});
    TargetDoc().RawPut(NtvPITestRecord::kTag, {6, 0}, Bytes{1, 2, 3, 4, 5});

    NtvPITestRecord zero(0), otherZero(0), three(3);
    EXPECT_EQ(zero.SameReference(otherZero, cache), 1);
    EXPECT_EQ(zero.SameReference(three, cache), 0);
    NtvPITestRecord five(5);
    EXPECT_EQ(five.SameReference(otherZero, cache), 0);

    /* The first equal record becomes the copy; an equal record elsewhere is then not it. */
    NtvPITestRecord source(3);
    EXPECT_EQ(five.SameReference(source, cache), 1);
    NtvPITestRecord six(6);
    // Record 6 has the right bytes, but the note for source record 3 points to 5. A new source
    // object makes sure the answer comes from the cache.
    NtvPITestRecord sourceAgain(3);
    EXPECT_EQ(six.SameReference(sourceAgain, cache), 0);
}

} // namespace
