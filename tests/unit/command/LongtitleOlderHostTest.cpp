/*
 * The Longtitle command on hosts before Notavia 2011: where the new styles and the
 * groups take their names and positions from, and every failure of the style override,
 * forced by making the host refuse the call concerned, which shows its message once,
 * cancels the edit and leaves every record as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/NtvScoreFile.h"
#include "plugin/command/Longtitle.h"
#include "plugin/model/NtvPIMetricsCache.h"
#include "sdk/NtvRecords.h"
#include "tests/support/NtvOlderHostFixture.h"
#include "tests/unit/settings/RegistryScratch.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Snapshot = std::map<std::pair<uint32_t, std::vector<int16_t>>, Bytes>;

/* Two systems of four measures; two staves with names in a group; staff 2 carries a
 * style that replaces its abbreviated name (and its full-name position) from measure 1. */
const char *const kScore = R"json({
  "measures": 8,
  "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." },
              { "id": 2, "full": "Horn", "abbrev": "Hn." } ],
  "styles": [ { "id": 1, "name": "Brass look", "abbrev": "Cor", "fullPosition": [-10, -6] } ],
  "assignments": [ { "staff": 2, "style": 1, "from": 1 } ],
  "groups": [ { "first": 1, "last": 2, "full": "Winds", "abbrev": "Wi." } ]
})json";

/* The same with the second system given its own staff list already. */
const char *const kOwnListScore = R"json({
  "measures": 8,
  "systems": [ { "first": 1, "end": 5 }, { "first": 5, "end": 9, "ownList": true } ],
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." } ],
  "staffLists": [ { "list": 2, "staves": [1] } ],
  "groups": [ { "first": 1, "last": 1, "full": "Winds", "abbrev": "Wi." } ]
})json";

/* Where the picked system's names come from: staff 1 has a full-name position record,
 * staff 2 a style from measure 1 that replaces only its full name; group 1 has its own
 * full-name position, group 2 takes the document's default. */
const char *const kSourcesScore = R"json({
  "measures": 8,
  "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl.", "fullPosition": [-10, -6] },
              { "id": 2, "full": "Horn", "abbrev": "Hn." } ],
  "styles": [ { "id": 1, "name": "Full name only", "full": "Corno" } ],
  "assignments": [ { "staff": 2, "style": 1, "from": 1 } ],
  "groups": [ { "first": 1, "last": 1, "full": "Winds", "abbrev": "Wi.", "fullPosition": [-30, 4] },
              { "first": 2, "last": 2, "full": "Brass", "abbrev": "Br." } ],
  "defaults": { "staffNamePosition": [-24, 2], "groupNamePosition": [-50, 5] }
})json";

constexpr const char *kAt = "Longtitle::SetNames(NtvPIRegion &)->";

uint16_t Word(const Bytes &bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}
void SetWord(Bytes &bytes, size_t offset, uint16_t value)
{
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

class LongtitleOlderHostTest : public NtvOlderHostFixture {
protected:
    /* A fresh host of this version with the score open and current. */
    void Open(uint32_t version, const char *score = kScore) { OpenScore(version, score); }
    /* Changes one 16-bit word of a stored record. */
    void EditWord(uint32_t tag, const std::vector<int16_t> &keys, size_t offset, uint16_t clear, uint16_t set)
    {
        Bytes record = Score().RawGet(tag, keys).value();
        SetWord(record, offset, static_cast<uint16_t>((Word(record, offset) & ~clear) | set));
        Score().RawPut(tag, keys, record);
    }
    /* The style the staff is assigned from the picked system's first measure (0: none). */
    int16_t StyleFromMeasure5(int16_t staff)
    {
        for (int16_t inci = 0;; ++inci) {
            const auto a = Score().RawGet(TAG_STYLE_ASSIGN, {staff, inci});
            if (!a)
                return 0;
            if (static_cast<int16_t>(Word(*a, 12)) == 5)
                return static_cast<int16_t>(Word(*a, 0));
        }
    }
    /* A style's override mask, in the layout of the host's version. */
    uint16_t StyleMask(uint32_t version, int16_t style)
    {
        const bool wide = version >= 0x0F000000u;
        const auto record = Score().RawGet(wide ? TAG_STAFF_STYLE : TAG_STAFF_STYLE_2003, {style, 0});
        return record ? Word(*record, wide ? 86 : 74) : 0;
    }
};

TEST_F(LongtitleOlderHostTest, AStyleReplacingOnlyTheFullNameIsNotWhereTheNewOneStarts)
{
    for (uint32_t version : {0x0F000000u, 0x07000000u}) {
        Open(version, kSourcesScore);
        ASSERT_EQ(Pick(), 1) << std::hex << version;
        const int16_t style = StyleFromMeasure5(2);
        ASSERT_GT(style, 1) << std::hex << version;
        EXPECT_EQ(StyleMask(version, style), STYLE_MASK_ABBREV_NAME | STYLE_MASK_ABBREV_POS) << std::hex << version;
    }
}

TEST_F(LongtitleOlderHostTest, AStaffPositionWithoutItsOwnBitGivesWayToTheDefault)
{
    for (uint32_t version : {0x0F000000u, 0x07000000u}) {
        Open(version, kSourcesScore);
        EditWord(TAG_STAFF_FULL_POS, {1, 0}, 10, NAMEPOS_FLAG_OWN, 0);
        ASSERT_EQ(Pick(), 1) << std::hex << version;
        const int16_t style = StyleFromMeasure5(1);
        ASSERT_GT(style, 0) << std::hex << version;
        const Bytes position = Score().RawGet(TAG_STYLE_ABBREV_POS, {style, 0}).value();
        EXPECT_EQ(static_cast<int16_t>(Word(position, 0)), -24) << std::hex << version;
        EXPECT_EQ(static_cast<int16_t>(Word(position, 2)), 2) << std::hex << version;
        EXPECT_EQ(Word(position, 10) & NAMEPOS_FLAG_OWN, NAMEPOS_FLAG_OWN) << std::hex << version;
    }
}

TEST_F(LongtitleOlderHostTest, GroupsTakeTheCodesAndTheFlagOfTheirFullNamePosition)
{
    /* Group 1's own full-name slot: 3-bit code 5, 2-bit code 2, flag bit 15 (bit 14 clear).
     * The default: 3-bit code 6, 2-bit code 1 (bits 3-4), flag bit. */
    for (uint32_t version : {0x0F000000u, 0x07000000u}) {
        Open(version, kSourcesScore);
        EditWord(TAG_STAFF_GROUP, {0, 1, 0}, 20, 0x0007, 5);
        EditWord(TAG_STAFF_GROUP, {0, 1, 0}, 28, 0xC003, 0x8000 | 2);
        EditWord(TAG_GROUP_POS_DEFAULT, {0}, 4, 0xFFFF, 0x8000 | 1 << 3 | 6);
        ASSERT_EQ(Pick(), 1) << std::hex << version;

        /* The groups of the picked system's own list, by their first staff. */
        std::map<int16_t, EDTGroupSpec> groups;
        Score().RawForEach([&](uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data) {
            if (tag == TAG_STAFF_GROUP && keys[0] != 0) {
                EDTGroupSpec g;
                std::memcpy(&g, data.data(), sizeof(g));
                groups[g.startStaff] = g;
            }
        });
        ASSERT_EQ(groups.size(), 2u) << std::hex << version;
        struct Expected {
            int16_t pos1, pos2;
            uint16_t code3, code2;
        };
        for (const auto &[staff, want] : {std::pair<int16_t, Expected>{1, {-30, 4, 5, 2}},
                                          std::pair<int16_t, Expected>{2, {-50, 5, 6, 1}}}) {
            const EDTGroupSpec &g = groups.at(staff);
            EXPECT_EQ(g.abbrevPos1, want.pos1) << "group of staff " << staff << std::hex << ", host " << version;
            EXPECT_EQ(g.abbrevPos2, want.pos2) << "group of staff " << staff;
            EXPECT_EQ(g.flags20 >> 3 & 7, want.code3) << "group of staff " << staff;
            EXPECT_EQ(g.flags28 >> 2 & 3, want.code2) << "group of staff " << staff;
            EXPECT_EQ(g.flags28 & 0x4000, 0x4000) << "group of staff " << staff;
            EXPECT_EQ(g.flags20 & GROUP_FLAG_OWN_ABBREV_POS, GROUP_FLAG_OWN_ABBREV_POS) << "group of staff " << staff;
        }
        /* The full-name slot stays as it was. */
        EXPECT_EQ(groups.at(1).flags20 & 7, 5);
        EXPECT_EQ(groups.at(1).flags28 & 0x8003, 0x8000 | 2);
    }
}

struct Refusal {
    const char *function;
    const char *score;
    std::string alert;
};

TEST_F(LongtitleOlderHostTest, EveryFailureShowsOneMessageAndLosesNothing)
{
    const std::string at = kAt;
    const std::vector<Refusal> refusals = {
        {"FX_CreateEData", kScore, "Internal Application Error at " + at + "Unable to optimize system"},
        {"FX_SaveEData", kScore, at + "Unable to save Score Data. EXTAG is 'O\x02SS'."},
        {"FX_CreateEData", kOwnListScore, at + "Unable to create Score Data. EXTAG is 'SDNG'."},
        {"FX_LoadEData", kScore, "NtvPIStaff::NtvPIStaff->Unable to load Score Data. EXTAG is 'SOSC'."},
        {"FX_CreateEData", kScore, at + "Unable to create Score Data. EXTAG is 'SOSY'."},
        {"FX_SaveEData", kScore, at + "Unable to save Score Data. EXTAG is 'SOSY'."},
        {"FX_CreateEData", kScore, at + "Unable to create Score Data. EXTAG is 'O\x02Sy'."},
        {"FX_SaveEData", kScore, at + "Unable to save Score Data. EXTAG is 'SDNG'."},
        /* The put-back of the existing style reports its own failure. */
        {"FX_CreateEData", kScore, "NtvPIScoreData::Create->Unable to create Score Data. EXTAG is 'txbl'."},
    };
    for (uint32_t version : {0x0F000000u, 0x0C000000u, 0x07000000u}) {
        for (const Refusal &r : refusals) {
            Open(version, r.score);
            ASSERT_EQ(Pick(), 1);
            const int32_t calls = Calls(r.function);
            bool found = false;
            for (int32_t k = 1; k <= calls && !found; ++k) {
                Open(version, r.score);
                const Snapshot before = Records();
                Host().FailCall(r.function, k);
                Pick();
                const std::vector<std::string> alerts = AlertTexts();
                if (alerts.empty() || alerts.back() != r.alert)
                    continue;
                found = true;
                EXPECT_EQ(alerts.size(), 1u) << r.alert;
                EXPECT_EQ(Host().LastEditState(), NtvHostEditState::Cancelled) << r.alert;
                EXPECT_EQ(Records(), before) << r.alert;
            }
            EXPECT_TRUE(found) << std::hex << version << ": " << r.function << " -> " << r.alert;
        }
    }
}

TEST_F(LongtitleOlderHostTest, AStyleOfTheSameNameThatCannotBeDeletedFailsThePick)
{
    /* The second pick makes each staff's style again and deletes it for the first one's.
     * The delete removes the style's texts and positions first: when the style's own
     * record then stays, the pick fails and takes everything back. */
    const std::string alert = std::string("Internal Application Error at ") + kAt +
                              "Unable to delete a style of the same name";
    for (uint32_t version : {0x0F000000u, 0x0C000000u}) {
        Open(version);
        ASSERT_EQ(Pick(), 1);
        const Snapshot afterFirst = Records();
        const int32_t before = Calls("FX_DeleteEData");
        ASSERT_EQ(Pick(), 1);
        const int32_t calls = Calls("FX_DeleteEData") - before;
        bool found = false;
        for (int32_t k = 1; k <= calls && !found; ++k) {
            Open(version);
            ASSERT_EQ(Pick(), 1);
            Host().FailCall("FX_DeleteEData", Calls("FX_DeleteEData") + k);
            const int result = Pick();
            const std::vector<std::string> alerts = AlertTexts();
            if (alerts.empty() || alerts.back() != alert)
                continue;
            found = true;
            EXPECT_EQ(result, 0);
            EXPECT_EQ(alerts.size(), 1u);
            EXPECT_EQ(Host().LastEditState(), NtvHostEditState::Cancelled);
            EXPECT_EQ(Records(), afterFirst);
        }
        EXPECT_TRUE(found) << std::hex << version;
    }
}

TEST_F(LongtitleOlderHostTest, AnUnreadablePageViewListFailsBeforeAnythingChanges)
{
    Open(0x0C000000u);
    Score().RawErase(TAG_MISC_DOC_PREFS, {0});
    Host().SetPageView(true);
    const Snapshot before = Records();
    EXPECT_EQ(Pick(), 0);
    const std::vector<std::string> alerts = AlertTexts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].rfind("NtvPIMetricsCache::SpecPartExtractionCmper", 0), 0u) << alerts[0];
    EXPECT_NE(alerts[0].find("Unable to load Score Data. EXTAG is 'pfMS'."), std::string::npos) << alerts[0];
    EXPECT_EQ(Host().LastEditState(), NtvHostEditState::Cancelled);
    EXPECT_EQ(Records(), before);
    Host().SetPageView(false);
}

} // namespace
