/* Record calls carry the version word of a kind of their tag; other words are refused and counted. */
#include "tests/unit/host/NtvHostFixture.h"

#include "host/NtvHostVersionWords.h"

namespace {

// Checks that record calls are let through or refused by the version word they carry, judged
// against their tag. Each case plants one record by raw access, tries the record calls with a
// wrong word, then loads it with a right one. The host's count of wrong words, its last wrong tag
// and word, and the unchanged record together show the refusal. The last test asks the word table
// directly and checks that a reset clears the count.
struct WordCase {
    const char *what;
    uint32_t tag;
    std::vector<int16_t> keys;
    int32_t good;
    int32_t bad;
};

// GoogleTest finds this by name and uses it to print the parameter.
void PrintTo(const WordCase &c, std::ostream *os)
{
    *os << c.what;
}

class HostVersionWords : public HostFixture, public ::testing::WithParamInterface<WordCase> {};

TEST_P(HostVersionWords, EveryRecordCallRefusesAWordNoKindOfTheTagSends)
{
    const WordCase &c = GetParam();
    const Bytes original = Filled(12, 1);
    Doc().RawPut(c.tag, c.keys, original);
    std::vector<int16_t> keys = c.keys;
    // The calls take a bare key pointer without a length, so shorter keys are padded to four.
    keys.resize(4, 0);
    std::vector<int16_t> probe = keys;
    Bytes buffer(12, 0);
    int32_t size = 12;
    NtvHost &host = NtvHost::Get();
    const int32_t before = host.WrongVersionCount();

    EXPECT_EQ(FX_LoadEData(c.tag, probe.data(), buffer.data(), &size, c.bad), 0);
    EXPECT_EQ(FX_SaveEData(c.tag, probe.data(), Filled(12, 50).data(), 12, c.bad), 0);
    EXPECT_EQ(FX_CreateEData(c.tag, probe.data(), Filled(12, 50).data(), 12, c.bad), 0);
    // For keys {3, 0} the walk starts below the record, so a call that ignored the word would find
    // it.
    probe[0] = 0;
    EXPECT_EQ(FX_NextEData(c.tag, probe.data(), buffer.data(), 12, c.bad), 0);
    probe = keys;
    // Likewise one above, so that the record lies behind the starting keys.
    probe[0] = static_cast<int16_t>(probe[0] + 1);
    EXPECT_EQ(FX_PreviousEData(c.tag, probe.data(), buffer.data(), 12, c.bad), 0);
    probe = keys;
    EXPECT_EQ(FX_DeleteEData(c.tag, probe.data(), c.bad), 0);
    EXPECT_EQ(host.WrongVersionCount(), before + 6);
    EXPECT_EQ(host.LastWrongVersionTag(), c.tag);
    EXPECT_EQ(host.LastWrongVersion(), c.bad);
    EXPECT_EQ(Doc().RawGet(c.tag, c.keys), original) << "a refused call changed the record";

    EXPECT_EQ(LoadBytes(c.tag, c.keys, c.good), original);
    EXPECT_EQ(host.WrongVersionCount(), before + 6);
}

// Words are judged per tag: 0x09000000 is wrong for the measure but right for the staff group.
INSTANTIATE_TEST_SUITE_P(
    Tags, HostVersionWords,
    ::testing::Values(
        WordCase{"Measure", TAG_MEASURE, {3, 0}, 0x0A010000, 0x09000000},
        WordCase{"RawTextOfAnyKind", TAG_RAW_TEXT_HIGH | 0x6B64, {7}, 0x09000000, 0x0C000000},
        WordCase{"StaffGroup", TAG_STAFF_GROUP, {0, 2, 0}, 0x09000000, 0x0E000000},
        WordCase{"NamePositionNamedByAStaff", 0x6F744E41, {4, 0}, 0x0C000000, 0x09000000},
        WordCase{"PercussionMap", TAG_PERCUSSION_MAP, {1, 0}, 0x0C000000, 0x0E000000},
        WordCase{"DrumStaffOfAStyle", TAG_DRUM_STAFF_STYLE, {2, 0}, 0x0C000000, 0x09000000}),
    [](const auto &info) { return std::string(info.param.what); });

TEST_F(HostFixture, RegionsTakeTheWordOfEachOfTheirLayoutsAndUnknownTagsAnyWord)
{
    for (int32_t word : {0x09000000, 0x0F000000, 0x11000000})
        EXPECT_TRUE(NtvHostVersionWords::Accepts(TAG_MEAS_NUMBER_REGION_OLD, word)) << std::hex << word;
    // This word lies between two accepted ones, so acceptance is a set of words and not a range.
    EXPECT_FALSE(NtvHostVersionWords::Accepts(TAG_MEAS_NUMBER_REGION_OLD, 0x0C000000));
    EXPECT_FALSE(NtvHostVersionWords::Knows(NTV_TAG('Z', 'Z', 'Z', 'Z')));
    EXPECT_TRUE(NtvHostVersionWords::Accepts(NTV_TAG('Z', 'Z', 'Z', 'Z'), 12345));

    /* The count starts over with the host. */
    int16_t keys[4] = {1, 0, 0, 0};
    // The word 0 is refused for this tag, which gives the count something to reset.
    FX_DeleteEData(TAG_STAFF, keys, 0);
    EXPECT_EQ(NtvHost::Get().WrongVersionCount(), 1);
    NtvHost::Get().Reset();
    EXPECT_EQ(NtvHost::Get().WrongVersionCount(), 0);
}

} // namespace
