/*
 * The record kinds: every kind constructible with its tag, version word, clear flag,
 * size and key form; preference rules; variable-length records and strings; chunked
 * variable arrays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIPrefTemplate.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/data/NtvPIScoreVarArrayTemplate.h"
#include "plugin/data/NtvPIScoreVarLenTemplate.h"
#include "plugin/model/NtvPIDrumStaff.h"
#include "plugin/model/NtvPIFretInstrument.h"
#include "plugin/model/NtvPIFretInstrumentInci.h"
#include "plugin/model/NtvPIGroupNamePosDefault.h"
#include "plugin/model/NtvPIMeas.h"
#include "plugin/model/NtvPINamePos.h"
#include "plugin/model/NtvPINamePosDefault.h"
#include "plugin/model/NtvPIPGRecord.h"
#include "plugin/model/NtvPIPage.h"
#include "plugin/model/NtvPIPercussionMap.h"
#include "plugin/model/NtvPIPercussionNoteDef.h"
#include "plugin/model/NtvPIPercussionNoteName.h"
#include "plugin/model/NtvPIRawShape.h"
#include "plugin/model/NtvPIRawText.h"
#include "plugin/model/NtvPIShape.h"
#include "plugin/model/NtvPIShapeNoteDoubleWhole.h"
#include "plugin/model/NtvPIShapeNoteHalf.h"
#include "plugin/model/NtvPIShapeNoteQuarter.h"
#include "plugin/model/NtvPIShapeNoteWhole.h"
#include "plugin/model/NtvPIStaff.h"
#include "plugin/model/NtvPIStaffGroup.h"
#include "plugin/model/NtvPIStaffRaw.h"
#include "plugin/model/NtvPIStaffStyle.h"
#include "plugin/model/NtvPIStaffStyle2003.h"
#include "plugin/model/NtvPIStaffStyleAssign.h"
#include "plugin/model/NtvPIText.h"
#include "sdk/NtvRecords.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives an empty string when nothing is pending or the pending failure is of another kind, as
// dynamic_cast yields null in both cases. A test that expects a text then fails on the comparison
// instead of crashing.
std::string PendingMessage()
{
    auto *error = dynamic_cast<NtvPIAppError *>(NtvPIException::Pending());
    return error ? error->Message() : "";
}

// KeySize is in bytes and a key word has two, so a size of 6 gives three words. GetKeys writes
// into a buffer of kMaxKeys words, and the words past the key form are cut off here.
std::vector<int16_t> KeysOf(const NtvPIScoreData &record)
{
    int16_t keys[NtvPIScoreData::kMaxKeys] = {};
    record.GetKeys(keys);
    return std::vector<int16_t>(keys, keys + record.KeySize() / 2);
}

/* ---- the record-kind table ---------------------------------------------------------- */

struct KindCase {
    const char *name;
    // A factory instead of a finished record, so that the record is built inside the test body,
    // after the fixture's setup, and not while the table is filled.
    std::function<std::unique_ptr<NtvPIScoreData>()> make;
    uint32_t tag;
    int32_t version;
    int16_t clear;
    // Zero for the variable-length kinds, which have no buffer until data is loaded or set.
    int32_t size;
    // Its length is checked too: KeysOf returns as many words as the record's key form has.
    std::vector<int16_t> keys;
    // Indexes into keys, starting at 0. The default lets a row leave it out when all its words are
    // compared.
    std::vector<size_t> uncompared = {}; /* key words KeysEqual does not look at */
};

// Lets googletest print the case name instead of the bytes of the struct.
void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << c.name;
}

// The arguments are captured by value, since the factory is called long after the row was written.
// They keep the types they are passed with, which is why the rows cast numbers to int16_t and null
// to its pointer type.
template <typename T, typename... Args>
std::function<std::unique_ptr<NtvPIScoreData>()> Make(Args... args)
{
    return [=] { return std::unique_ptr<NtvPIScoreData>(new T(args...)); };
}

class NtvPIKindTable : public NtvPluginFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(NtvPIKindTable, ConstructsWithItsTagVersionSizeAndKeys)
{
    const KindCase &c = GetParam();
    std::unique_ptr<NtvPIScoreData> record = c.make();
    EXPECT_EQ(record->Tag(), c.tag);
    EXPECT_EQ(record->Version(), c.version);
    EXPECT_EQ(record->ClearOnReset(), c.clear);
    EXPECT_EQ(record->DataSize(), c.size);
    EXPECT_EQ(record->IsLoaded(), 0);
    EXPECT_EQ(KeysOf(*record), c.keys);
    /* The keys it was made with match (words past its key form as it gives them); a
     * change of any word it is told apart by does not. */
    int16_t keys[NtvPIScoreData::kMaxKeys] = {};
    // Fills all kMaxKeys words first, so that the words past the key form hold what the record
    // itself gives before the expected keys are laid over them.
    record->GetKeys(keys);
    std::copy(c.keys.begin(), c.keys.end(), keys);
    EXPECT_EQ(record->KeysEqual(keys), 1);
    for (size_t i = 0; i < c.keys.size(); ++i) {
        // For PercussionNoteName with keys {1, 60} and uncompared {1}, word 0 is changed and
        // tested while word 1 is passed over.
        if (std::find(c.uncompared.begin(), c.uncompared.end(), i) != c.uncompared.end())
            continue;
        int16_t other[NtvPIScoreData::kMaxKeys];
        // A fresh copy in each round, so exactly one word differs from the record's keys.
        std::copy(std::begin(keys), std::end(keys), other);
        ++other[i];
        EXPECT_EQ(record->KeysEqual(other), 0) << "key word " << i;
    }
    // Neither the construction nor the comparisons may leave a failure behind.
    EXPECT_FALSE(NtvPIException::HasPending());
}

// A few rows show rules of their own. NtvPIStaff made with a second number gets another tag and
// four key words instead of two. A text number of 0 becomes key -1. The four shape-note kinds
// differ in their last key word, 0 to 3. NtvPIText and NtvPIRawText take the same tag argument,
// but only the raw text reports it as its own tag.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NtvPIKindTable,
    ::testing::Values(
        KindCase{"Meas", Make<NtvPIMeas>(int16_t(-1)), 0x534F4D53, 0x0A010000, 1, 26, {-1, 0}},
        KindCase{"Page", Make<NtvPIPage>(int16_t(2)), 0x534F5053, 0x09000000, 1, 22, {2, 0}},
        KindCase{"Staff", Make<NtvPIStaff>(int16_t(3)), 0x534F4953, 0x09000000, 1, 102, {3, 0}},
        KindCase{"StaffAtMeasure", Make<NtvPIStaff>(int16_t(3), int16_t(7)), 0x534F5343, 0x09000000, 1, 102,
                 {3, 7, 0, 0}},
        KindCase{"StaffRaw", Make<NtvPIStaffRaw>(int16_t(3)), 0x4F064953, 0x09000000, 1, 72, {3, 0}},
        KindCase{"Text", Make<NtvPIText>(TAG_RAW_TEXT_BL, int16_t(4), int16_t(0)), 0x534F5458, 0x09000000, 1, 26,
                 {4, 0}},
        KindCase{"TextNumberZeroIsNone", Make<NtvPIText>(TAG_RAW_TEXT_BL, int16_t(0), int16_t(0)), 0x534F5458,
                 0x09000000, 1, 26, {-1, 0}},
        KindCase{"NamePos", Make<NtvPINamePos>(TAG_STAFF_FULL_POS, int16_t(5)), 0x6F744E53, 0x0C000000, 1, 12, {5, 0}},
        KindCase{"FretInstrument", Make<NtvPIFretInstrument>(int16_t(1)), 0x4F096649, 0x0C000000, 1, 108, {1, 0}},
        KindCase{"FretInstrumentInci", Make<NtvPIFretInstrumentInci>(int16_t(1), int16_t(2)), 0x6F746649, 0x0C000000,
                 1, 12, {1, 2}},
        KindCase{"DrumStaff", Make<NtvPIDrumStaff>(TAG_DRUM_STAFF, int16_t(2)), 0x4F024453, 0x0C000000, 1, 24,
                 {2, 0}},
        KindCase{"PGRecord", Make<NtvPIPGRecord>(int16_t(1)), 0x6F745047, 0x0C000000, 1, 12, {1, 0}},
        KindCase{"StaffStyle", Make<NtvPIStaffStyle>(int16_t(2)), 0x534F5359, 0x0F000000, 1, 144, {2, 0}},
        KindCase{"StaffStyle2003", Make<NtvPIStaffStyle2003>(int16_t(2)), 0x4F0B5359, 0x0C000000, 1, 132, {2, 0}},
        KindCase{"RawShape", Make<NtvPIRawShape>(int16_t(6)), 0x6F745344, 0x09000000, 1, 12, {6, 0}},
        KindCase{"ShapeNoteDoubleWhole", Make<NtvPIShapeNoteDoubleWhole>(int16_t(2)), 0x44154849, 0x0C000000, 1, 210,
                 {2, -1, 0}},
        KindCase{"ShapeNoteWhole", Make<NtvPIShapeNoteWhole>(int16_t(2)), 0x44154849, 0x0C000000, 1, 210, {2, -1, 1}},
        KindCase{"ShapeNoteHalf", Make<NtvPIShapeNoteHalf>(int16_t(2)), 0x44154849, 0x0C000000, 1, 210, {2, -1, 2}},
        KindCase{"ShapeNoteQuarter", Make<NtvPIShapeNoteQuarter>(int16_t(2), TAG_SHAPE_NOTES_STYLE), 0x44154859,
                 0x0C000000, 1, 210, {2, -1, 3}},
        KindCase{"StaffGroup", Make<NtvPIStaffGroup>(int16_t(0), int16_t(3), int16_t(0)), 0x53444E47, 0x09000000, 1,
                 32, {0, 3, 0}},
        KindCase{"PercussionNoteDef", Make<NtvPIPercussionNoteDef>(int16_t(1), int16_t(60)), 0x64744446, 0x0C000000,
                 1, 10, {1, 60, 0}},
        KindCase{"NamePosDefault", Make<NtvPINamePosDefault>(TAG_NAME_POS_DEFAULT), 0x70664E44, 0x0C000000, 1, 12,
                 {0}},
        KindCase{"GroupNamePosDefault", Make<NtvPIGroupNamePosDefault>(TAG_GROUP_POS_DEFAULT), 0x70664744,
                 0x0C000000, 1, 12, {0}},
        KindCase{"StaffStyleAssign",
                 Make<NtvPIStaffStyleAssign>(int16_t(2), int16_t(-1), int16_t(3), (NtvPIRegion *)nullptr,
                                             (NtvPIScoreCache *)nullptr),
                 0x4F025379, 0x0C000000, 1, 24, {2, -1}},
        KindCase{"RawText", Make<NtvPIRawText>(TAG_RAW_TEXT_BL, int16_t(4)), 0x7478626C, 0x09000000, 1, 0, {4}},
        KindCase{"Shape", Make<NtvPIShape>(int16_t(6)), 0x534F5344, 0x09000000, 1, 0, {6, 0}},
        KindCase{"PercussionMap", Make<NtvPIPercussionMap>(int16_t(1)), 0x6F73444C, 0x0C000000, 1, 0, {1, 0}},
        /* detail strings pass three words but are told apart by cmper1 and inci */
        KindCase{"PercussionNoteName", Make<NtvPIPercussionNoteName>(int16_t(1), int16_t(60)), 0x6473444E, 0x0C000000,
                 1, 0, {1, 60}, {1}}),
    [](const auto &info) { return std::string(info.param.name); });

class NtvPIOldHost : public NtvPluginFixture {
protected:
    // Overridden so that the test starts with this older version instead of setting it afterwards.
    uint32_t FixtureHostVersion() const override { return 0x08000000; }
};

TEST_F(NtvPIOldHost, TextBlockSizeAndAssignmentFlagFollowTheHostVersion)
{
    NtvPIText text(TAG_RAW_TEXT_BL, 1, 0);
    // 48 bytes on this host, against 26 for the Text row of the kind table.
    EXPECT_EQ(text.DataSize(), 48);
    NtvPIStaffStyleAssign assign(1, 0, 3, nullptr, nullptr);
    EXPECT_EQ(assign.StaffFlagBit(), 0);
    // The second assignment is built after the change, as this test checks the flag of objects
    // made under each version, not of one that lives through the switch.
    NtvPIModule::SetHostVersion(0x0B000000);
    NtvPIStaffStyleAssign newer(1, 0, 3, nullptr, nullptr);
    EXPECT_EQ(newer.StaffFlagBit(), 0x1000);
}

class NtvPIKeysTest : public NtvPluginFixture {};

TEST_F(NtvPIKeysTest, CacheKeysOfTheKeyForms)
{
    NtvPIStaffGroup group(2, -1, 0);
    // The first key goes to the high half and the second to the low half: 2 gives 0x0002 and -1 as
    // 16 bits gives 0xFFFF. The third key word takes no part.
    EXPECT_EQ(group.CacheKey(), 0x0002FFFF);
    NtvPIMeas meas(-1);
    meas.SetCmper1(9);
    // This form uses the first key as it is: 9 stays 9 and is not moved to the high half. It also
    // follows SetCmper1, so the key is not fixed at construction.
    EXPECT_EQ(meas.CacheKey(), 9);
    NtvPINamePosDefault pref;
    EXPECT_EQ(pref.CacheKey(), 0);
    NtvPIPercussionNoteName name(3, 7);
    // The second number, 7, does not enter the cache key, which matches the comparison below that
    // ignores it.
    EXPECT_EQ(name.CacheKey(), 3);
    int16_t keys[NtvPIScoreData::kMaxKeys] = {3, 99, 0, 0};
    EXPECT_EQ(name.KeysEqual(keys), 1); /* cmper2 is not compared */
    // Word 2 is compared, although the key form reports just two words; a caller has to fill it
    // before asking KeysEqual.
    keys[2] = 1;
    EXPECT_EQ(name.KeysEqual(keys), 0);
}

/* ---- preferences -------------------------------------------------------------------- */

using OtherPref = NtvPIPrefTemplate<EDTPrefPGRecord, 0x70734D53, 0x0C000000>; /* "psMS": not pf or gb */

class NtvPIPrefTest : public NtvPluginFixture {};

TEST_F(NtvPIPrefTest, CreateAndDeleteAreRefusedWithoutTouchingTheHost)
{
    NtvPINamePosDefault pref;
    // Taken before the two calls, so the final comparison covers both of them and not what the
    // setup may have done.
    const int32_t before = RecordCalls();
    EXPECT_EQ(pref.Create(), 0);
    EXPECT_EQ(PendingMessage(), "A Score Pref cannot be created.");
    // Needed between the two checks: the first failure is the one kept, so without it the Delete
    // message would never become pending.
    NtvPIException::DiscardPending();
    EXPECT_EQ(pref.Delete(), 0);
    EXPECT_EQ(PendingMessage(), "A Score Pref cannot be deleted.");
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIScorePref::Delete");
    EXPECT_EQ(RecordCalls(), before);
}

TEST_F(NtvPIPrefTest, PfTagsSaveOnEveryHostOthersFrom0x08000000)
{
    // saved is both the result expected from Commit and whether the record must be in the document
    // afterwards.
    struct Case {
        uint32_t hostVersion;
        bool pf;
        int16_t saved;
    };
    for (const Case &c : {Case{0x06000000, true, 1}, Case{0x06000000, false, 0}, Case{0x08000000, false, 1},
                          Case{0x11000000, true, 1}}) {
        // Drops the refusal of the round before; a pending failure would otherwise hide the one
        // this round raises.
        NtvPIException::DiscardPending();
        NtvPIModule::SetHostVersion(c.hostVersion);
        std::unique_ptr<NtvPIScoreData> pref;
        if (c.pf)
            pref = std::make_unique<NtvPINamePosDefault>();
        else
            pref = std::make_unique<OtherPref>();
        /* Commit always saves a preference: never created, also when blank. */
        EXPECT_EQ(pref->Commit(), c.saved) << std::hex << c.hostVersion << " pf " << c.pf;
        // The stored record is looked up as well, so a refused save must leave nothing in the
        // document and an accepted one must write it.
        EXPECT_EQ(Get(pref->Tag(), {0}).has_value(), c.saved == 1);
        if (!c.saved) {
            EXPECT_EQ(PendingMessage(), "Saving is not supported in this Notavia version.");
        }
        // The counter runs on over the rounds, so 0 here covers the earlier rounds too.
        EXPECT_EQ(Calls("FX_CreateEData"), 0);
    }
}

TEST_F(NtvPIPrefTest, DocumentDefaultsLoad)
{
    Bytes position(12, 0);
    // The flags word sits at offset 10 with its low byte first, so the bytes 08 00 read back as
    // 0x0008.
    position[10] = 0x08;
    Put(TAG_NAME_POS_DEFAULT, {0}, position);
    NtvPINamePosDefault pref;
    ASSERT_EQ(pref.Load(), 1);
    EXPECT_EQ(pref.flags, 0x0008);
    NtvPIScoreCache cache(DocumentId());
    NtvPIGroupNamePosDefault other;
    // The other object is of a different preference class and was never loaded, yet the two count
    // as the same.
    EXPECT_EQ(pref.IsSame(other, cache), 1);
    EXPECT_EQ(pref.IsBlank(), 0);
}

/* ---- variable-length records ------------------------------------------------------------ */

class NtvPIVarLenTest : public NtvPluginFixture {};

TEST_F(NtvPIVarLenTest, LoadSizesTheBufferToTheStoredRecord)
{
    const char text[] = "^font(Times)Flute";
    // sizeof counts the closing zero: 17 characters are stored as 18 bytes, and DataSize below
    // must give the same number.
    Put(TAG_RAW_TEXT_BL, {4}, Bytes(text, text + sizeof(text)));
    NtvPIRawText raw(TAG_RAW_TEXT_BL, 4);
    ASSERT_EQ(raw.Load(), 1);
    EXPECT_EQ(raw.DataSize(), static_cast<int32_t>(sizeof(text)));
    EXPECT_STREQ(raw.TypedData(), text);
    // Reset gives up the buffer, so a pointer taken from TypedData before this call must not be
    // used after it.
    raw.Reset(0);
    EXPECT_EQ(raw.DataPtr(), nullptr);
    EXPECT_EQ(raw.DataSize(), 0);

    NtvPIRawText missing(TAG_RAW_TEXT_BL, 5);
    // A failed load leaves no buffer at all, so a caller has to look at the result before reading
    // the data.
    EXPECT_EQ(missing.Load(), 0);
    EXPECT_EQ(missing.DataPtr(), nullptr);
}

TEST_F(NtvPIVarLenTest, LoadNextWithoutASuccessorResetsTheKeys)
{
    Put(0x6F73444C, {1, 0}, Bytes{'K', 'i', 't', 0});
    Put(0x6F73444C, {2, 0}, Bytes{'B', 0});
    NtvPIPercussionMap map(1);
    // The map was made for number 1 but never loaded; LoadNext starts from its keys and goes
    // straight to number 2.
    ASSERT_EQ(map.LoadNext(), 1);
    EXPECT_EQ(map.Cmper1(), 2);
    EXPECT_STREQ(map.String(), "B");
    // Number 2 is the last record. The failed step clears the buffer and sets the keys to -1, -1
    // and 0, so the object no longer points at the record it held before.
    EXPECT_EQ(map.LoadNext(), 0);
    EXPECT_EQ(map.Cmper1(), -1);
    EXPECT_EQ(map.Cmper2(), -1);
    EXPECT_EQ(map.Inci(), 0);
    EXPECT_EQ(map.IsLoaded(), 0);
    EXPECT_EQ(map.DataPtr(), nullptr);
}

TEST_F(NtvPIVarLenTest, SetDataResizesAndCopies)
{
    NtvPIShape shape(3);
    const Bytes bytes(70, 5);
    shape.SetData(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(shape.DataSize(), 70);
    // Byte 65 lies near the end of the 70, so this shows that more than the first bytes were
    // copied.
    EXPECT_EQ(shape.TypedData()->header[65], 5);
    // A size of 0 drops the buffer even though the source pointer is valid.
    shape.SetData(bytes.data(), 0);
    EXPECT_EQ(shape.DataPtr(), nullptr);
}

TEST_F(NtvPIVarLenTest, StringsCompareByTextUpToTheFirstZero)
{
    // An empty vector stands for a record without a buffer, while {0} is a buffer holding an empty
    // string; the table expects the two to be the same.
    struct Case {
        Bytes a;
        Bytes b; /* empty: no buffer */
        int16_t same;
    };
    const Case cases[] = {
        {Bytes{'a', 'b', 0, 'x'}, Bytes{'a', 'b', 0, 'y', 'z'}, 1},
        {Bytes{0}, Bytes{}, 1},
        {Bytes{}, Bytes{}, 1},
        {Bytes{'a', 0}, Bytes{}, 0},
        {Bytes{'a', 'b'}, Bytes{'a', 'b', 0}, 1}, /* a buffer without a zero ends at its end */
        {Bytes{'a', 0}, Bytes{'b', 0}, 0},
    };
    NtvPIScoreCache cache(DocumentId());
    for (const Case &c : cases) {
        // Made with different numbers on purpose: the keys do not count in the comparison.
        NtvPIPercussionMap a(1), b(2);
        // SetData is skipped for an empty vector, which leaves the record as it was constructed,
        // without a buffer.
        if (!c.a.empty())
            a.SetData(c.a.data(), static_cast<int32_t>(c.a.size()));
        if (!c.b.empty())
            b.SetData(c.b.data(), static_cast<int32_t>(c.b.size()));
        EXPECT_EQ(a.IsSame(b, cache), c.same);
        // Asked in both directions, because the two sides can differ in length or in having a
        // buffer, and the answer must not depend on the order.
        EXPECT_EQ(b.IsSame(a, cache), c.same);
    }
    EXPECT_FALSE(NtvPIException::HasPending());
}

/* A variable-length kind of plain bytes (shapes compare by their own rule). */
class BytesRecord : public NtvPIScoreVarLenTemplate<uint8_t> {
public:
    // Fixes the tag and the version word, so a test gives just the number.
    explicit BytesRecord(int16_t number) : NtvPIScoreVarLenTemplate(0x6F744256, 0x0C000000, number) {}
};

TEST_F(NtvPIVarLenTest, ComparingAgainstAnotherKindIsATypeError)
{
    NtvPIScoreCache cache(DocumentId());
    NtvPIMeas meas(-1);
    BytesRecord shape(1);
    // The mismatch is not thrown: IsSame answers 0 and leaves a pending failure, so a caller that
    // looks at the result alone cannot tell it from a real difference.
    EXPECT_EQ(shape.IsSame(meas, cache), 0);
    EXPECT_EQ(PendingMessage(), "dynamic_cast failed.");
    // The location is the whole function signature, which is longer than what an exception keeps,
    // so the expected text is cut to the same 49 characters.
    EXPECT_EQ(std::string(NtvPIException::Pending()->Location()),
              std::string("NtvPIScoreVarLen::IsSame(const NtvPIScoreData &, NtvPIScoreCache &) const").substr(0, 49));
    NtvPIException::DiscardPending();

    NtvPIPercussionMap map(1);
    // Both sides are variable-length records this time, but the map accepts only its own kind. The
    // location names the map's own IsSame, not the base class one.
    EXPECT_EQ(map.IsSame(shape, cache), 0);
    EXPECT_EQ(PendingMessage(), "dynamic_cast failed.");
    EXPECT_EQ(std::string(NtvPIException::Pending()->Location()),
              std::string("NtvPIPercussionMap::IsSame(const NtvPIScoreData &, NtvPIScoreCache &) const").substr(0, 49));
    NtvPIException::DiscardPending();

    /* Raw bytes: both without a buffer are the same; sizes and bytes decide otherwise. */
    BytesRecord other(2);
    // Numbers 1 and 2 differ, yet the records are the same: the content decides, not the keys.
    EXPECT_EQ(shape.IsSame(other, cache), 1);
    const Bytes bytes{1, 2, 3};
    other.SetData(bytes.data(), 3);
    // One side has three bytes and the other still has no buffer.
    EXPECT_EQ(shape.IsSame(other, cache), 0);
    shape.SetData(bytes.data(), 3);
    EXPECT_EQ(shape.IsSame(other, cache), 1);
}

/* ---- chunked variable arrays ---------------------------------------------------------------- */

constexpr uint32_t kArrayTag = 0x6F415252; /* oARR: a plain other tag the host knows no kind of */
using ByteArray = NtvPIScoreVarArrayTemplate<uint8_t>;

// Gives n bytes counting up from start, so an expected byte can be worked out from its position:
// start 100 has 112 at index 12. The cast wraps after 255.
Bytes Sequence(size_t n, uint8_t start)
{
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(start + i);
    return bytes;
}

class NtvPIVarArrayTest : public NtvPluginFixture {};

TEST_F(NtvPIVarArrayTest, StoresTwelveByteChunksAndDeletesLeftovers)
{
    const Bytes bytes = Sequence(25, 1);
    ByteArray array(kArrayTag, 0x0E000000, 5, 0);
    // 25 bytes split into 12, 12 and 1, which makes three records under first key 5 with incis 0,
    // 1 and 2.
    array.SetData(bytes.data(), 25);
    ASSERT_EQ(array.Create(), 1);
    EXPECT_EQ(array.Cmper1(), 5);
    // Creating three chunks must not leave the array's own inci at the last one; it still names
    // the first chunk.
    EXPECT_EQ(array.Inci(), 0);
    ASSERT_EQ(Doc().RecordCount(kArrayTag), 3u);
    EXPECT_EQ(*Get(kArrayTag, {5, 0}), Bytes(bytes.begin(), bytes.begin() + 12));
    EXPECT_EQ(*Get(kArrayTag, {5, 1}), Bytes(bytes.begin() + 12, bytes.begin() + 24));
    // The last chunk is stored at its real length, one byte with the value 25, and is not padded
    // to twelve.
    EXPECT_EQ(*Get(kArrayTag, {5, 2}), Bytes{25});

    const Bytes shorter = Sequence(13, 100);
    array.SetData(shorter.data(), 13);
    ASSERT_EQ(array.Save(), 1);
    // 13 bytes need two chunks, so the third one of the earlier save has to be deleted. If it
    // stayed, a later Load would take it as part of this array.
    EXPECT_EQ(Doc().RecordCount(kArrayTag), 2u);
    EXPECT_EQ(*Get(kArrayTag, {5, 0}), Bytes(shorter.begin(), shorter.begin() + 12));
    EXPECT_EQ(*Get(kArrayTag, {5, 1}), Bytes{112});

    /* The cap limits what is written. */
    array.SetData(bytes.data(), 25);
    // Of the 25 bytes set, the first 12 may be written: one chunk remains and the second one from
    // the save before is removed.
    array.SetCap(12);
    ASSERT_EQ(array.Save(), 1);
    EXPECT_EQ(Doc().RecordCount(kArrayTag), 1u);

    // Delete removes the stored array and also resets the object's first key to -1, so it has to
    // be given a key again before it is reused.
    EXPECT_EQ(array.Delete(), 1);
    EXPECT_EQ(Doc().RecordCount(kArrayTag), 0u);
    EXPECT_EQ(array.Cmper1(), -1);
}

TEST_F(NtvPIVarArrayTest, LoadReadsOnlyItsOwnFirstKey)
{
    // Neighbours on both sides of first key 4, so a load that started too early or ran on too far
    // would pick up foreign bytes.
    Put(kArrayTag, {3, 0}, Sequence(12, 0));
    Put(kArrayTag, {4, 0}, Sequence(12, 20));
    Put(kArrayTag, {4, 1}, Sequence(12, 40));
    Put(kArrayTag, {5, 0}, Sequence(12, 60));

    ByteArray array(kArrayTag, 0x0E000000, 4, 0);
    ASSERT_EQ(array.Load(), 1);
    // Two chunks of 12 bytes. The last byte is the twelfth of the second chunk, 40 + 11 = 51.
    ASSERT_EQ(array.DataSize(), 24);
    EXPECT_EQ(array.TypedData()[0], 20);
    EXPECT_EQ(array.TypedData()[23], 51);

    /* The next array is the one of the next first key. */
    ASSERT_EQ(array.LoadNext(), 1);
    // The step goes from first key 4 to 5 and not from one chunk to the next.
    EXPECT_EQ(array.Cmper1(), 5);
    EXPECT_EQ(array.DataSize(), 12);
    EXPECT_EQ(array.TypedData()[0], 60);
    // No first key follows 5, so the step fails.
    EXPECT_EQ(array.LoadNext(), 0);

    ByteArray missing(kArrayTag, 0x0E000000, 9, 0);
    EXPECT_EQ(missing.Load(), 0);
    EXPECT_EQ(missing.DataPtr(), nullptr);
}

TEST_F(NtvPIVarArrayTest, WalkerZeroesWhatItCouldNotRead)
{
    Put(kArrayTag, {7, 0}, Sequence(12, 1));
    Put(kArrayTag, {8, 0}, Sequence(12, 50));
    uint8_t buffer[30];
    // Filled with a value that is neither zero nor in the stored data, so zeros found later can
    // only have been written by the walker.
    std::memset(buffer, 0xEE, sizeof(buffer));
    int16_t keys[NtvPIScoreData::kMaxKeys] = {7, 0, 0, 0};
    // The buffer has room for 30 bytes but first key 7 has a single chunk, so the walker returns
    // the 12 bytes it read and clears the other 18.
    EXPECT_EQ(ByteArray::WalkChunks(ByteArray::kLoad, kArrayTag, keys, buffer, 30), 12);
    // The last byte read is 1 + 11 = 12; index 12 is the first one cleared.
    EXPECT_EQ(buffer[11], 12);
    EXPECT_EQ(buffer[12], 0);
    EXPECT_EQ(buffer[29], 0);
    /* It stepped back to the last chunk of its own first key. */
    EXPECT_EQ(keys[0], 7);
    EXPECT_EQ(keys[1], 0);
}

} // namespace
