/*
 * The record base over the host stand-in: loading and walking by keys, the rules of
 * Save, Create, Delete and Commit, and the size agreement with the host.
 */
#include <gtest/gtest.h>

#include <vector>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIEDataIOFailed.h"
#include "plugin/data/NtvPIException.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIMeas.h"
#include "plugin/model/NtvPIStaff.h"
#include "plugin/model/NtvPIStaffGroup.h"
#include "sdk/NtvRecords.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Filled(size_t size, uint8_t value)
{
    return Bytes(size, value);
}

/* The message of the pending internal error, or "" when something else or nothing is pending. */
std::string PendingMessage()
{
    auto *error = dynamic_cast<NtvPIAppError *>(NtvPIException::Pending());
    return error ? error->Message() : "";
}

class NtvPIScoreDataTest : public NtvPluginFixture {};

TEST_F(NtvPIScoreDataTest, NewRecordIsUnloadedWithKeysOfNone)
{
    // The default keys are -1 for both cmpers, which means no record, but 0 for the inci.
    NtvPIStaffGroup group;
    EXPECT_EQ(group.Cmper1(), -1);
    EXPECT_EQ(group.Cmper2(), -1);
    EXPECT_EQ(group.Inci(), 0);
    EXPECT_EQ(group.IsLoaded(), 0);
    EXPECT_EQ(group.DocID(), DocumentId());
    EXPECT_EQ(group.Tag(), TAG_STAFF_GROUP);
    EXPECT_EQ(group.Version(), 0x09000000);
}

TEST_F(NtvPIScoreDataTest, SaveOfANeverLoadedRecordCallsNoHostFunction)
{
    NtvPIMeas meas(-1);
    // Setting the key by hand does not load anything, so the record has valid keys and still
    // counts as never loaded.
    meas.SetCmper1(3);
    meas.flags1 = 1;
    // The difference in record calls shows that Save refuses before it reaches the host, not after
    // a failed host call.
    const int32_t before = RecordCalls();
    EXPECT_EQ(meas.Save(), 0);
    EXPECT_EQ(RecordCalls(), before);
    EXPECT_EQ(PendingMessage(), "Attempted to Save but never Loaded.");
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIScoreData::Save");
    EXPECT_FALSE(Get(TAG_MEASURE, {3, 0}).has_value());
}

TEST_F(NtvPIScoreDataTest, CreateOfALoadedRecordIsRefused)
{
    Put(TAG_MEASURE, {2, 0}, Filled(26, 1));
    // Constructing with a real number loads the record at once, as the check below shows without
    // any Load(). Tests that need an unloaded record therefore construct with -1 and set the key
    // later.
    NtvPIMeas meas(2);
    ASSERT_EQ(meas.IsLoaded(), 1);
    EXPECT_EQ(meas.Create(), 0);
    EXPECT_EQ(PendingMessage(), "Attempted to Create but already Loaded.");
    EXPECT_EQ(Calls("FX_CreateEData"), 0);
}

// One combination of blank or filled data with a loaded or unloaded record, and what Commit()
// should make of it.
struct CommitCase {
    const char *name;
    bool blank;
    bool loaded;
    int16_t result;
    bool stored; /* a record is at the keys afterwards */
    int32_t hostCalls; /* record calls the commit made */
};

void PrintTo(const CommitCase &c, std::ostream *os)
{
    *os << c.name;
}

class NtvPICommitTest : public NtvPluginFixture, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(NtvPICommitTest, CommitFollowsBlanknessAndLoadedness)
{
    const CommitCase &c = GetParam();
    // Record 4 exists in all four cases. The loaded cases work on it, the unloaded ones on the
    // free number 5, so the stored flag always refers to the number the case uses.
    Put(TAG_MEASURE, {4, 0}, Filled(26, 9));
    NtvPIMeas meas(-1);
    meas.SetCmper1(c.loaded ? 4 : 5);
    if (c.loaded) {
        ASSERT_EQ(meas.Load(), 1);
    }
    // Clears the data but not the loaded state. This is how a record becomes blank and loaded, the
    // combination that Commit() turns into a deletion.
    meas.ClearData();
    if (!c.blank)
        meas.flags2 = 0x0100;
    // Taken after the load, so that only the calls made by Commit() itself are counted.
    const int32_t before = RecordCalls();
    EXPECT_EQ(meas.Commit(), c.result);
    EXPECT_EQ(RecordCalls() - before, c.hostCalls);
    EXPECT_EQ(Get(TAG_MEASURE, {int16_t(c.loaded ? 4 : 5), 0}).has_value(), c.stored);
    EXPECT_FALSE(NtvPIException::HasPending());
}

// Blankness is decided first: a blank record is deleted if loaded and ignored if not, and both
// count as success. A filled one is saved or created. Creating takes two record calls where saving
// or deleting takes one, and the ignored case takes none.
INSTANTIATE_TEST_SUITE_P(Cases, NtvPICommitTest,
                         ::testing::Values(CommitCase{"BlankLoadedIsDeleted", true, true, 1, false, 1},
                                           CommitCase{"BlankUnloadedDoesNothing", true, false, 1, false, 0},
                                           CommitCase{"LoadedIsSaved", false, true, 1, true, 1},
                                           CommitCase{"UnloadedIsCreated", false, false, 1, true, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(NtvPIScoreDataTest, SaveWithInciMinusOneTakesTheHostsKeys)
{
    /* Staff group list 0, group 3 has incis 0 and 1; an inci -1 save appends inci 2. */
    Put(TAG_STAFF_GROUP, {0, 3, 0}, Filled(32, 1));
    Put(TAG_STAFF_GROUP, {0, 3, 1}, Filled(32, 2));
    NtvPIStaffGroup appended(0, 3, -1);
    // Marks the record as loaded without reading one, which is what gets it past the check in
    // Save().
    appended.SetLoaded(1);
    appended.startStaff = 7;
    ASSERT_EQ(appended.Save(), 1);
    EXPECT_EQ(appended.Inci(), 2);
    EXPECT_TRUE(Get(TAG_STAFF_GROUP, {0, 3, 2}).has_value());

    // A given inci is kept as it is, even though 3 and 4 do not exist: only -1 lets the host
    // choose.
    NtvPIStaffGroup fixed(0, 3, 5);
    fixed.SetLoaded(1);
    fixed.startStaff = 8;
    ASSERT_EQ(fixed.Save(), 1);
    EXPECT_EQ(fixed.Inci(), 5);
    EXPECT_EQ(fixed.Cmper2(), 3);
}

TEST_F(NtvPIScoreDataTest, RefusedSaveRaisesAndStaysLoaded)
{
    NtvPIMeas meas(-1); /* first key -1: the host refuses the save */
    meas.SetLoaded(1);
    meas.flags1 = 5;
    EXPECT_EQ(meas.Save(), 0);
    EXPECT_EQ(meas.IsLoaded(), 1);
    EXPECT_EQ(meas.flags1, 5);
    // A refusal by the host raises a different type from the internal errors above. It carries the
    // tag of the record along with the message number.
    auto *failed = dynamic_cast<NtvPIEDataIOFailed *>(NtvPIException::Pending());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->MessageID(), 29996);
    EXPECT_EQ(failed->Tag(), TAG_MEASURE);
    EXPECT_STREQ(failed->Location(), "NtvPIScoreData::Save");
}

TEST_F(NtvPIScoreDataTest, CreateTakesTheNewKeysAndLoads)
{
    Put(TAG_STAFF_GROUP, {0, 4, 0}, Filled(32, 1));
    // A second cmper of -1 asks for a new number within list 0. The highest there is 4, so
    // Create() brings back 5.
    NtvPIStaffGroup group(0, -1, 0);
    group.startStaff = 2;
    ASSERT_EQ(group.Create(), 1);
    EXPECT_EQ(group.Cmper2(), 5);
    EXPECT_EQ(group.IsLoaded(), 1);
    EXPECT_EQ(group.startStaff, 2);
}

TEST_F(NtvPIScoreDataTest, CreateOfADerivedTagRaisesCreateFailed)
{
    Put(TAG_STAFF, {1, 0}, Filled(102, 1));
    // Constructed with a measure, the staff reports the tag of a staff at a measure, as the last
    // check shows. A record of that tag cannot be created, even though staff 1 itself exists.
    NtvPIStaff atMeasure(1, 2);
    atMeasure.flags = 1;
    EXPECT_EQ(atMeasure.Create(), 0);
    auto *failed = dynamic_cast<NtvPIEDataIOFailed *>(NtvPIException::Pending());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->MessageID(), 29997);
    EXPECT_EQ(failed->Tag(), TAG_STAFF_AT_MEASURE);
}

TEST_F(NtvPIScoreDataTest, DeleteUnloadsWithInciMinusOne)
{
    Put(TAG_MEASURE, {6, 0}, Filled(26, 3));
    NtvPIMeas meas(6);
    ASSERT_EQ(meas.Delete(), 1);
    EXPECT_EQ(meas.IsLoaded(), 0);
    EXPECT_EQ(meas.Inci(), -1);
    EXPECT_FALSE(Get(TAG_MEASURE, {6, 0}).has_value());
    // Deleting again returns 0 but raises nothing, unlike Save() on an unloaded record.
    EXPECT_EQ(meas.Delete(), 0);
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIScoreDataTest, RecordsStoredShorterOrLongerThanTheKindAreReadWithinIt)
{
    // The kind has 26 bytes. Of the 10 stored ones, bytes 0 to 9 arrive and 10 to 25 stay zero; of
    // the 40 stored ones only the first 26 are taken and DataSize() remains 26.
    Bytes shorter = Filled(10, 0xAB);
    Bytes longer = Filled(40, 0xCD);
    Put(TAG_MEASURE, {1, 0}, shorter);
    Put(TAG_MEASURE, {2, 0}, longer);

    NtvPIMeas first(1);
    ASSERT_EQ(first.IsLoaded(), 1);
    const uint8_t *bytes = static_cast<const uint8_t *>(first.DataPtr());
    EXPECT_EQ(bytes[9], 0xAB);
    EXPECT_EQ(bytes[10], 0); /* the rest stays as the reset left it */
    EXPECT_EQ(bytes[25], 0);

    NtvPIMeas second(2);
    ASSERT_EQ(second.IsLoaded(), 1);
    bytes = static_cast<const uint8_t *>(second.DataPtr());
    EXPECT_EQ(bytes[25], 0xCD);
    EXPECT_EQ(second.DataSize(), 26);
}

TEST_F(NtvPIScoreDataTest, WalksByKeys)
{
    /* Style assignments of staff 1 (incis 0, 1) and staff 3 (inci 0). */
    Bytes a = Filled(24, 1), b = Filled(24, 2), c = Filled(24, 3);
    Put(TAG_STYLE_ASSIGN, {1, 0}, a);
    Put(TAG_STYLE_ASSIGN, {1, 1}, b);
    Put(TAG_STYLE_ASSIGN, {3, 0}, c);
    using Assign = NtvPIOtherTemplate<EDTStaffStyleAssign, TAG_STYLE_ASSIGN, 0x0C000000, 1>;

    // Starting at inci -1 makes the first step land on inci 0, so a walk needs no special first
    // load.
    Assign walk(1, -1);
    ASSERT_EQ(walk.LoadNextInci(), 1);
    EXPECT_EQ(walk.Inci(), 0);
    ASSERT_EQ(walk.LoadNextInci(), 1);
    // Both bytes of the field come from the record filled with 2, which identifies it as the one
    // at inci 1.
    EXPECT_EQ(walk.style, 0x0202);
    EXPECT_EQ(walk.LoadNextInci(), 0); /* no inci 2 of staff 1 */
    EXPECT_EQ(walk.Inci(), -1);
    EXPECT_EQ(walk.IsLoaded(), 0);

    // LoadNextInci() ends with the first key; LoadNext() does not. From (1, 1) it goes on to (3,
    // 0), and there the list ends.
    Assign next(1, 1);
    ASSERT_EQ(next.LoadNext(), 1); /* crosses to the next first key */
    EXPECT_EQ(next.Cmper1(), 3);
    EXPECT_EQ(next.LoadNext(), 0);
    EXPECT_EQ(next.Inci(), -1);
    EXPECT_EQ(next.style, 0); /* cleared on reset */

    // The key asked for, whether a record was found, and the keys left in the object afterwards.
    struct Case {
        int16_t cmper1;
        int16_t found;
        int16_t cmper1After;
        int16_t inciAfter;
    };
    /* LoadLastInci: the last record before (cmper1 + 1, 0). */
    for (const Case &k : {Case{1, 1, 1, 1}, Case{2, 1, 1, 1}, Case{3, 1, 3, 0}, Case{0, 0, 1, -1}}) {
        // Asking for 2 sets the bound (3, 0), and the last record before it is (1, 1), so a staff
        // without assignments yields those of an earlier one. Callers have to check the first key.
        // Asking for 0 sets the bound (1, 0), before which nothing lies: the object is left with
        // the bound's first key 1 and inci -1, not with the 0 it was given.
        Assign last(k.cmper1, 0);
        EXPECT_EQ(last.LoadLastInci(), k.found) << k.cmper1;
        EXPECT_EQ(last.Cmper1(), k.cmper1After) << k.cmper1;
        EXPECT_EQ(last.Inci(), k.inciAfter) << k.cmper1;
    }
    Assign before(-1, 0);
    // The argument is an exclusive bound: the records of 3 itself are left out, and the last one
    // before them is (1, 1).
    ASSERT_EQ(before.LoadLastCmper1(3), 1);
    EXPECT_EQ(before.Cmper1(), 1);
    EXPECT_EQ(before.Inci(), 1);

    Assign inci(1, 0);
    ASSERT_EQ(inci.LoadInci(1), 1);
    EXPECT_EQ(inci.style, 0x0202);
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIScoreDataTest, DataCopiesAreBoundedByTheBuffer)
{
    NtvPIMeas meas(-1);
    Bytes big = Filled(100, 7);
    // Offers 100 bytes to a record of 26; the copy stops at the record's size. Reading back is
    // limited the same way, so out[25] is the last byte written and out[26] keeps its 0.
    meas.SetData(big.data(), static_cast<int32_t>(big.size()));
    EXPECT_EQ(meas.flags2, 0x0707);
    Bytes out = Filled(100, 0);
    meas.GetData(out.data(), static_cast<int32_t>(out.size()));
    EXPECT_EQ(out[25], 7);
    EXPECT_EQ(out[26], 0);
    EXPECT_EQ(meas.IsBlank(), 0);
    meas.ClearData();
    EXPECT_EQ(meas.IsBlank(), 1);

    NtvPIMeas other(-1);
    other.flags1 = 3;
    // After the attributes are copied both records compare as the same. Changing a single field in
    // one of them is enough to end that.
    EXPECT_EQ(meas.CopyAttributes(other), 1);
    NtvPIScoreCache cache(DocumentId());
    EXPECT_EQ(meas.IsSame(other, cache), 1);
    other.flags2 = 1;
    EXPECT_EQ(meas.IsSame(other, cache), 0);
}

} // namespace
