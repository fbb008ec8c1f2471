// Score files: the readable part compiled into records of the host version, the
// lossless part saved and reloaded byte for byte, and the refusals.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The copy avoids an unaligned read through a cast pointer. Nothing checks the length, so the
// caller must know that the record has at least offset + 2 bytes.
int16_t Read16(const Bytes &b, size_t offset)
{
    int16_t v = 0;
    std::memcpy(&v, b.data() + offset, 2);
    return v;
}

/* Every stored record of a document, by tag and keys. */
using Dump = std::map<std::pair<uint32_t, std::vector<int16_t>>, Bytes>;
// Keying by tag and key words makes two dumps comparable with ==, whatever order the host visits
// the records in.
Dump DumpOf(const NtvHostDocument &doc)
{
    Dump dump;
    doc.RawForEach([&](uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data) {
        dump[{tag, keys}] = data;
    });
    return dump;
}

// An id of 0 both starts the walk and ends it, so an empty host gives a count of 0.
size_t DocumentCount(NtvHost &host)
{
    size_t n = 0;
    for (int32_t id = host.NextDocument(0); id != 0; id = host.NextDocument(id))
        ++n;
    return n;
}

// The values are picked so that mix-ups show: staff 7 stands above staff 3, list 2 holds only one
// of them, the meter changes for two measures in the middle, and each position has its own number.
const char *const kScore = R"json({
  "measures": 10,
  "timeSignature": [3, 1024],
  "timeSignatures": [ { "measure": 4, "through": 5, "timeSignature": [2, 512] } ],
  "measuresPerSystem": 4,
  "fonts": [ { "number": 3, "name": "Times" } ],
  "staves": [ { "id": 7, "full": "^font(Times)Flute", "abbrev": "Fl.", "fullPosition": [-40, 2] },
              { "id": 3, "full": "Oboe", "abbrev": "", "leaveAlone": true } ],
  "staffLists": [ { "list": 2, "staves": [3] } ],
  "groups": [ { "first": 7, "last": 3, "full": "Winds", "abbrev": "Wi.", "abbrevPosition": [-90, 1] } ],
  "measureNumberRegions": [ { "first": 1, "last": 10, "prefix": "m" } ],
  "defaults": { "staffNamePosition": [-12, 0], "groupNamePosition": [-60, 0] },
  "pageViewList": 2,
  "fullNameMeasures": [9]
})json";

class ScoreFile : public ::testing::Test {
protected:
    // The host is a single shared object, so documents left open by one test would be visible to
    // the next.
    void TearDown() override { NtvHost::Get().Reset(); }

    // Replaces whatever the host holds with the given score and returns its first document.
    // GoogleTest's ASSERT macros need a void function, hence EXPECT here; if the load fails and
    // gives no ids, at(0) throws instead of reading past the end. The reference is good until the
    // next Reset.
    NtvHostDocument &Load(const std::string &text, uint32_t version)
    {
        NtvHost &host = NtvHost::Get();
        host.Reset();
        std::string error;
        std::vector<int32_t> ids;
        EXPECT_TRUE(NtvScoreFile::LoadText(host, text, "score.json", version, error, &ids)) << error;
        return *host.Document(ids.at(0));
    }
};

class ScoreFileVersions : public ScoreFile, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ScoreFileVersions, CompilesTheReadablePartInTheVersionsLayouts)
{
    const uint32_t v = GetParam();
    NtvHostDocument &doc = Load(kScore, v);

    EXPECT_EQ(doc.MeasureCount(), 10);
    EXPECT_EQ(doc.MeasureDuration(1), 3 * 1024);
    EXPECT_EQ(doc.MeasureDuration(4), 2 * 512);
    EXPECT_EQ(doc.MeasureDuration(6), 3 * 1024);
    EXPECT_EQ(doc.SystemCount(), 3); // 1-4, 5-8, 9-10
    EXPECT_EQ(doc.StaffList(0), (std::vector<int16_t>{7, 3}));
    EXPECT_EQ(doc.StaffList(2), (std::vector<int16_t>{3}));
    EXPECT_EQ(doc.FontNumber("Times"), 3);

    const Bytes staff = *doc.RawGet(TAG_STAFF, {7, 0});
    EXPECT_EQ(staff.size(), v < NTV_VERSION_0800 ? 66u : 102u);
    EXPECT_EQ(doc.TextBlockText(Read16(staff, 30)), "^font(Times)Flute");
    EXPECT_EQ(doc.TextBlockText(Read16(staff, 32)), "Fl.");
    const Bytes oboe = *doc.RawGet(TAG_STAFF, {3, 0});
    EXPECT_EQ(Read16(oboe, 32), 0) << "an empty name has no text block";
    EXPECT_EQ(Read16(oboe, 22) & 0x0100, 0x0100);
    const Bytes block = *doc.RawGet(TAG_TEXT_BLOCK, {Read16(staff, 30), 0});
    EXPECT_EQ(block.size(), v < NTV_VERSION_0900 ? 48u : 26u);

    const Bytes pos = *doc.RawGet(TAG_STAFF_FULL_POS, {7, 0});
    EXPECT_EQ(Read16(pos, 0), -40);
    EXPECT_EQ(Read16(pos, 10) & NAMEPOS_FLAG_OWN, NAMEPOS_FLAG_OWN);

    const Bytes group = *doc.RawGet(TAG_STAFF_GROUP, {0, 1, 0});
    EXPECT_EQ(Read16(group, 0), 7);
    EXPECT_EQ(Read16(group, 2), 3);
    EXPECT_EQ(doc.TextBlockText(Read16(group, 4)), "Winds");
    EXPECT_EQ(doc.TextBlockText(Read16(group, 22)), "Wi.");
    EXPECT_EQ(Read16(group, 20) & (GROUP_FLAG_OWN_FULL_POS | GROUP_FLAG_OWN_ABBREV_POS), GROUP_FLAG_OWN_ABBREV_POS);
    EXPECT_EQ(Read16(group, 24), -90);

    EXPECT_EQ(Read16(*doc.RawGet(TAG_MISC_DOC_PREFS, {0}), 80), 2);
    EXPECT_EQ(Read16(*doc.RawGet(TAG_GROUP_POS_DEFAULT, {0}), 0), -60);
    const Bytes m9 = *doc.RawGet(TAG_MEASURE, {9, 0});
    EXPECT_EQ(static_cast<uint16_t>(Read16(m9, 8)) & MEAS_FLAG1_FULL_NAMES, MEAS_FLAG1_FULL_NAMES);
    EXPECT_EQ(static_cast<uint16_t>(Read16(m9, 10)) & MEAS_FLAG2_FULL_NAMES, MEAS_FLAG2_FULL_NAMES);

    /* The region reads back in the module's own 96-byte layout. */
    int16_t keys[2] = {1, 0};
    EDTMeasNumberRegionCurrent region{};
    int32_t size = sizeof region;
    ASSERT_TRUE(doc.Load(v >= NTV_VERSION_0F00 ? TAG_MEAS_NUMBER_REGION_OLD : TAG_MEAS_NUMBER_REGION, keys, &region,
                         &size, static_cast<int32_t>(NTV_VERSION_0900)));
    EXPECT_EQ(region.startMeas, 1);
    EXPECT_EQ(region.endMeas, 11);
    EXPECT_STREQ(region.prefix, "m");
    EXPECT_EQ(region.flags & MNR_FLAG_ZERO_BASED, MNR_FLAG_ZERO_BASED);
}

// Loads the readable score, dumps each document's records, saves, reloads into an empty host and
// compares the dumps. Saving once more must give the same text, so repeated saves do not drift.
TEST_P(ScoreFileVersions, SavedScoreReloadsToTheSameBytes)
{
    const uint32_t v = GetParam();
    NtvHost &host = NtvHost::Get();
    std::string text = kScore;
    // The extra key goes in front of the last closing brace, with its own leading comma, so the
    // text stays valid JSON. It gives the host a second document, which the save has to carry too.
    text.insert(text.rfind('}'), R"json(, "documents": [ { "measures": 2, "staves": [ { "id": 1, "full": "Solo" } ] } ])json");
    Load(text, v);
    // Page view belongs to the host and not to a document, so the record dumps cannot show whether
    // it survived. It is checked separately after the reload.
    host.SetPageView(true);
    std::vector<Dump> before;
    // The dumps must be taken before the Reset below, which discards the documents they are read
    // from.
    for (int32_t id = host.NextDocument(0); id != 0; id = host.NextDocument(id))
        before.push_back(DumpOf(*host.Document(id)));
    const std::string saved = NtvScoreFile::SaveText(host);

    host.Reset();
    std::string error;
    std::vector<int32_t> ids;
    ASSERT_TRUE(NtvScoreFile::LoadText(host, saved, "saved.json", v, error, &ids)) << error;
    // Asserted before the loop because the loop uses one index for both vectors.
    ASSERT_EQ(ids.size(), before.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(DumpOf(*host.Document(ids[i])), before[i]) << "document " << i + 1;
    EXPECT_TRUE(host.PageView());
    EXPECT_EQ(host.Document(ids[0])->FontNumber("Times"), 3);
    EXPECT_EQ(NtvScoreFile::SaveText(host), saved);
}

// These four versions reach both sides of each size and tag choice in the first test: 0x07000000
// has the small staff and large text block, 0x0E000000 still uses the old region tag, and the last
// two use the new one.
INSTANTIATE_TEST_SUITE_P(HostVersions, ScoreFileVersions,
                         ::testing::Values(0x07000000u, 0x0E000000u, NTV_VERSION_0F00, NTV_VERSION_1100),
                         [](const auto &info) {
                             char name[16];
                             // GoogleTest allows only letters, digits and underscores in test
                             // names. V and eight hex digits with the terminator take 10 of the 16
                             // bytes.
                             std::snprintf(name, sizeof name, "V%08X", info.param);
                             return std::string(name);
                         });

// A score text that must not load, with the piece of the error message that names the place and
// the reason. Keeping only a piece lets the rest of the wording change.
struct RefusalCase {
    const char *name;
    const char *text;
    const char *message; /* a part of the message */
};

class ScoreFileRefusal : public ScoreFile, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ScoreFileRefusal, NamesWhatAndWhereAndOpensNothing)
{
    NtvHost &host = NtvHost::Get();
    host.Reset();
    std::string error;
    EXPECT_FALSE(NtvScoreFile::LoadText(host, GetParam().text, "score.json", NTV_VERSION_1100, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the file name.
    EXPECT_EQ(error.rfind("score.json:", 0), 0u) << error;
    // Holds also when the fault sits in a later document: the first one is complete by then, yet
    // it must not stay open after a failed load.
    EXPECT_EQ(DocumentCount(host), 0u);
}

// A name is one host record with its final NUL: the longest the host holds loads whole,
// and one byte more is refused at its place instead of loading as an empty name.
TEST_F(ScoreFile, ANameTooLongForTheHostIsRefusedAtItsPlace)
{
    NtvHost &host = NtvHost::Get();
    for (size_t length : {size_t{65535}, size_t{65536}}) {
        SCOPED_TRACE(length);
        host.Reset();
        const std::string text = R"({"measures": 4, "staves": [{"id": 1, "abbrev": "Fl.", "full": ")" +
                                 std::string(length, 'x') + "\"}]}";
        std::string error;
        const bool loaded = NtvScoreFile::LoadText(host, text, "score.json", NTV_VERSION_1100, error);
        if (length == 65535) {
            EXPECT_TRUE(loaded) << error;
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_NE(error.find("staves[0].full: a text of 65536 bytes; the host holds at most 65535"),
                  std::string::npos)
            << error;
        EXPECT_EQ(DocumentCount(host), 0u);
    }
}

// Paths in the messages count array entries from 0, as in staves[1] for the second staff. Hex
// digits are counted from 1, so "0g" fails at character 2. Places in a name are UTF-8 bytes
// counted from 0: in the abbreviation with the natural sign, the accented u takes two bytes, which
// puts the sign at byte 7. Rows with records need the hostVersion of this run, or they would be
// refused for the version before reaching their own fault.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ScoreFileRefusal,
    ::testing::Values(
        RefusalCase{"NotJson", "{\n  \"measures\": 4,\n  \"staves\": [ }", "score.json:3:"},
        RefusalCase{"NotAnObject", "[1, 2]", "the file: expected an object"},
        RefusalCase{"MissingStaves", R"json({"measures": 4})json", "staves: missing"},
        RefusalCase{"MissingMeasures", R"json({"staves": []})json", "measures: missing"},
        RefusalCase{"WrongType", R"json({"measures": "4", "staves": []})json", "measures: expected a whole number, found a string"},
        RefusalCase{"WrongNameType", R"json({"measures": 4, "staves": [{"id": 1, "full": 5}]})json",
                    "staves[0].full: expected a string"},
        RefusalCase{"UnknownKey", R"json({"measures": 4, "staves": [], "tempo": 60})json", "tempo: unknown key"},
        RefusalCase{"StaffTwice", R"json({"measures": 4, "staves": [{"id": 2}, {"id": 2}]})json",
                    "staves[1].id: staff 2 is named twice (first at staves[0])"},
        RefusalCase{"GroupOutsideList", R"json({"measures": 4, "staves": [{"id": 1}], "groups": [{"first": 1, "last": 9}]})json",
                    "groups[0].last: staff 9 is not in staff list 0"},
        RefusalCase{"GroupUpsideDown",
                    R"json({"measures": 4, "staves": [{"id": 1}, {"id": 2}], "groups": [{"first": 2, "last": 1}]})json",
                    "groups[0].last: staff 1 stands above staff 2"},
        RefusalCase{"MeasureOutside",
                    R"json({"measures": 4, "staves": [{"id": 1}], "fullNameMeasures": [5]})json",
                    "fullNameMeasures[0]: 5 is out of range"},
        RefusalCase{"SystemsWithGap",
                    R"json({"measures": 8, "staves": [{"id": 1}], "systems": [{"first": 1, "end": 3}, {"first": 4, "end": 6}]})json",
                    "systems[1].first: systems run on without gaps"},
        RefusalCase{"EmptySystem",
                    R"json({"measures": 8, "staves": [{"id": 1}], "systems": [{"first": 1, "end": 1}]})json",
                    "systems[0].end: 1 is out of range"},
        RefusalCase{"NumberTooLarge", R"json({"measures": 1e999, "staves": []})json", "score.json: not JSON"},
        RefusalCase{"InOtherDocument", R"json({"measures": 2, "staves": [], "documents": [{"measures": 0, "staves": []}]})json",
                    "documents[0].measures: 0 is out of range"},
        RefusalCase{"RecordsOfAnotherVersion", R"json({"hostVersion": "0x0F000000", "records": []})json",
                    "hostVersion: the records are for host version 0x0F000000, this run is host version 0x11000000"},
        RefusalCase{"RecordKeyCount",
                    R"json({"hostVersion": "0x11000000", "records": [{"tag": "0x534F4D53", "keys": [1], "data": ""}]})json",
                    "records[0].keys: tag 0x534F4D53 has 2 key words"},
        RefusalCase{"RecordBadHex",
                    R"json({"hostVersion": "0x11000000", "records": [{"tag": "0x534F4D53", "keys": [1, 0], "data": "0g"}]})json",
                    "records[0].data: character 2 is not a hex digit"},
        RefusalCase{"InciGap", R"json({"hostVersion": "0x11000000", "records": [
                        {"tag": "0x534F4975", "keys": [0, 0], "data": "000000000000000000000000000000000000000000000000"},
                        {"tag": "0x534F4975", "keys": [0, 2], "data": "000000000000000000000000000000000000000000000000"}]})json",
                    "records[1].keys: inci 2 of tag 0x534F4975 leaves a gap: expected inci 1"},
        RefusalCase{"RecordTwice", R"json({"hostVersion": "0x11000000", "records": [
                        {"tag": "0x534F4D53", "keys": [1, 0], "data": "0000000000000000000000000000000000000000000000000000"},
                        {"tag": "0x534F4D53", "keys": [1, 0], "data": "0000000000000000000000000000000000000000000000000000"}]})json",
                    "records[1].keys: the same tag and keys as records[0]"},
        // A fixed layout at another size would be cut to the layout by the next save.
        RefusalCase{"RecordOfAnotherSize", R"json({"hostVersion": "0x11000000", "records": [
                        {"tag": "0x534F4D53", "keys": [1, 0], "data": "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"}]})json",
                    "records[0].data: a 0x534F4D53 record has 26 bytes at host version 0x11000000, this one has 52"},
        RefusalCase{"StaffOfTheOldLayout", R"json({"hostVersion": "0x11000000", "records": [
                        {"tag": "0x534F4953", "keys": [1, 0], "data": "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"}]})json",
                    "records[0].data: a 0x534F4953 record has 102 bytes at host version 0x11000000, this one has 66"},
        RefusalCase{"TagOfSixDigits", R"json({"hostVersion": "0x11000000", "records": [
                        {"tag": "0x4F4D53", "keys": [1, 0], "data": ""}]})json",
                    "records[0].tag: \"0x4F4D53\" is not a tag (write it as 0x and eight hex digits)"},
        RefusalCase{"TagInDecimal", R"json({"hostVersion": "0x11000000", "records": [
                        {"tag": 1397706067, "keys": [1, 0], "data": ""}]})json",
                    "records[0].tag: expected a string"},
        RefusalCase{"DuplicateRecords", R"json({"hostVersion": "0x11000000", "records": [], "records": []})json",
                    "score.json: records: the key is given twice"},
        RefusalCase{"DuplicateNestedKey",
                    R"json({"measures": 4, "staves": [{"id": 1}, {"id": 2, "full": "A", "full": "B"}]})json",
                    "staves[1].full: the key is given twice"},
        RefusalCase{"DuplicateInLaterDocument",
                    R"json({"measures": 4, "staves": [], "documents": [{"measures": 2, "measures": 3}]})json",
                    "documents[0].measures: the key is given twice"},
        RefusalCase{"NameOutsideTheCodePage",
                    "{\"measures\": 4, \"staves\": [{\"id\": 1, \"abbrev\": \"Fl\u00fbte \u266e\"}]}",
                    "staves[0].abbrev: \"\u266e\" at byte 7 cannot be held by the host's code page"},
        RefusalCase{"GroupNameOutsideTheCodePage",
                    "{\"measures\": 4, \"staves\": [{\"id\": 1}], \"groups\": [{\"first\": 1, \"last\": 1, "
                    "\"full\": \"\u65e5\"}]}",
                    "groups[0].full: \"\u65e5\" at byte 0 cannot be held"}),
    [](const auto &info) { return std::string(info.param.name); });

// Readable names are UTF-8: encoded to the host's code page, flat and sharp as its tags,
// and shown in UTF-8 again where the lossless part keeps a text (font names).
TEST_F(ScoreFile, ReadableNamesAreEncodedForTheHost)
{
    // The names cover both ways of encoding: an accented letter that fits in one byte of the code
    // page, and flat and sharp signs that have to be written as text tags.
    NtvHostDocument &doc = Load("{\"measures\": 2, \"fonts\": [{\"number\": 1, \"name\": \"Caf\u00e9\"}], "
                                "\"staves\": [{\"id\": 1, \"full\": \"B\u266d Clarinet\", \"abbrev\": \"Fl\u00fbte "
                                "F\u266f\"}]}",
                                NTV_VERSION_1100);
    const Bytes staff = *doc.RawGet(TAG_STAFF, {1, 0});
    EXPECT_EQ(doc.TextBlockText(Read16(staff, 30)), "B^flat() Clarinet");
    // The escape \xFB ends at the t, which is not a hex digit, so the string holds the single byte
    // 0xFB followed by "te".
    EXPECT_EQ(doc.TextBlockText(Read16(staff, 32)), "Fl\xFBte F^sharp()");
    // The font is looked up by its encoded name, with the accented letter as the one byte 0xE9.
    EXPECT_EQ(doc.FontNumber("Caf\xE9"), 1);
    const std::string saved = NtvScoreFile::SaveText(NtvHost::Get());
    // In the saved text the same letter is the two UTF-8 bytes C3 A9 again. Left as the byte E9,
    // it would make the file invalid UTF-8, which JSON text requires.
    EXPECT_NE(saved.find("\"name\": \"Caf\xC3\xA9\""), std::string::npos) << saved;
    std::string error;
    NtvHost::Get().Reset();
    // The reload has to turn the UTF-8 name back into the single byte, or the lookup below would
    // not find the font.
    ASSERT_TRUE(NtvScoreFile::LoadText(NtvHost::Get(), saved, "saved.json", NTV_VERSION_1100, error)) << error;
    EXPECT_EQ(NtvHost::Get().CurrentDocument()->FontNumber("Caf\xE9"), 1);
}

// A saved score holds one array entry per record: reading it costs what its length
// costs. Read as a tree with a callback, each entry that ended rescanned the array, and
// a saved score of 9600 systems took 20 s to load again.
TEST_F(ScoreFile, ALargeSavedScoreLoadsInTimeLinearInItsRecords)
{
    // One measure per system gives 20000 systems, so a short readable text grows into a very long
    // list of records.
    Load("{\"measures\": 20000, \"measuresPerSystem\": 1, \"staves\": [{\"id\": 1, \"full\": \"Solo\"}]}",
         NTV_VERSION_1100);
    const std::string saved = NtvScoreFile::SaveText(NtvHost::Get());
    // Guards the timing check: if the save became much shorter, the load would be quick for the
    // wrong reason. The bound works out at 100 bytes for each of the 20000 measures.
    ASSERT_GT(saved.size(), 2000000u);
    NtvHost::Get().Reset();
    std::string error;
    // The steady clock does not jump when the system time is adjusted. Only the load lies inside
    // the timed stretch, not the save before it.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(NtvScoreFile::LoadText(NtvHost::Get(), saved, "saved.json", NTV_VERSION_1100, error)) << error;
    // The limit is loose so that slow machines pass. Time growing with the square of the systems
    // would still break it: from 20 s at 9600, 20000 would take about 4.3 times as long, some 87
    // s.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
}

// Nesting has a bound: a file just past it is refused at the place where it goes too
// deep; a small file of 100,000 levels is refused without its bookkeeping growing with
// the square of its depth; a file at the bound reads past the nesting check.
TEST_F(ScoreFile, NestingPastTheBoundIsRefusedWhereItGoesTooDeep)
{
    const auto nested = [](size_t depth) {
        // The root object and "staves" open two levels; the rest are arrays inside.
        return "{\"measures\": 4, \"staves\": " + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    NtvHost &host = NtvHost::Get();
    std::string error;
    host.Reset();
    EXPECT_FALSE(NtvScoreFile::LoadText(host, nested(NtvScoreFile::kMaxDepth), "score.json", NTV_VERSION_1100, error));
    EXPECT_EQ(error.find("nested deeper"), std::string::npos) << error;

    host.Reset();
    EXPECT_FALSE(
        NtvScoreFile::LoadText(host, nested(NtvScoreFile::kMaxDepth + 1), "score.json", NTV_VERSION_1100, error));
    std::string place = "staves";
    for (size_t i = 2; i < NtvScoreFile::kMaxDepth; ++i)
        place += "[0]";
    EXPECT_EQ(error, "score.json: " + place + "[0]: nested deeper than " + std::to_string(NtvScoreFile::kMaxDepth) +
                         " levels, the limit of score files");
    EXPECT_EQ(DocumentCount(host), 0u);

    host.Reset();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(NtvScoreFile::LoadText(host, nested(100000), "deep.json", NTV_VERSION_1100, error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error.substr(0, 200);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

} // namespace
