/*
 * The Longtitle command on hosts before Notavia 2011, over odd scores and under host
 * calls that fail one at a time: a pick either changes nothing and says why in one
 * message, or succeeds without a message and draws what a sound pick draws.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ios>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/NtvDrawing.h"
#include "host/NtvScoreFile.h"
#include "plugin/command/Longtitle.h"
#include "plugin/model/NtvPIMetricsCache.h"
#include "plugin/model/NtvPIStaff.h"
#include "sdk/NtvRecords.h"
#include "tests/support/NtvOlderHostFixture.h"
#include "tests/unit/settings/RegistryScratch.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Snapshot = std::map<std::pair<uint32_t, std::vector<int16_t>>, Bytes>;

/* Three named staves in two groups; staff 2 carries a user style with names and name
 * positions of its own from measure 1, so that a pick starts its style from it. */
const char *const kScore = R"json({
  "measures": 12,
  "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." },
              { "id": 2, "full": "Horn", "abbrev": "Hn." },
              { "id": 3, "full": "Cello", "abbrev": "Vc." } ],
  "styles": [ { "id": 1, "name": "Brass look", "full": "Horn in F", "abbrev": "Cor",
                "fullPosition": [-10, -6], "abbrevPosition": [-4, 2] } ],
  "assignments": [ { "staff": 2, "style": 1, "from": 1 } ],
  "groups": [ { "first": 1, "last": 2, "full": "Winds", "abbrev": "Wi." },
              { "first": 3, "last": 3, "full": "Strings", "abbrev": "Str." } ]
})json";

const uint32_t kVersions[] = {0x0F000000u, 0x0C000000u, 0x07000000u};

constexpr const char *kOptimizeFailed =
    "Internal Application Error at Longtitle::SetNames(NtvPIRegion &)->Unable to optimize system";

class LongtitleOlderHostFaultTest : public NtvOlderHostFixture {
protected:
    void TearDown() override
    {
        Host().SetPageView(false);
        Host().SetRefuseCreateOver(m_refusedBefore);
        NtvOlderHostFixture::TearDown();
    }
    void Open(uint32_t version, const char *score = kScore) { OpenScore(version, score); }
    /* The names every system draws (staves and groups, full or abbreviated, and the
     * slots a group spans), positions apart. */
    std::string Names()
    {
        std::ostringstream out;
        for (const NtvDrawnSystem &system : NtvDrawing::Systems(Score(), Host().PageView())) {
            out << "system " << system.number << " list " << system.list << ":";
            for (const NtvDrawnName &s : system.staves)
                out << " staff " << s.id << (s.full ? " full '" : " abbrev '") << s.raw << "'";
            for (const NtvDrawnName &g : system.groups)
                out << " group " << g.id << " " << g.firstSlot << "-" << g.lastSlot << (g.full ? " full '" : " abbrev '")
                    << g.raw << "'";
            out << "\n";
        }
        return out.str();
    }

    /*
     * Opens score, makes picksBefore sound picks, then one pick with the k-th call of
     * function (counted from that pick's start) failing, for every k that pick makes.
     * Every run must end sound: result 0 with one message, the edit cancelled and every
     * record as before; or result 1 without a message, drawing what the pick draws when
     * nothing fails.
     */
    void ExpectEveryFailureSound(uint32_t version, const char *score, int picksBefore, const char *function)
    {
        const std::string at = std::string(function) + " at 0x" + Hex(version) + ", call ";
        Open(version, score);
        for (int i = 0; i < picksBefore; ++i)
            ASSERT_EQ(Pick(), 1);
        const int32_t start = Calls(function);
        ASSERT_EQ(Pick(), 1);
        const int32_t calls = Calls(function) - start;
        const std::string good = Names();
        ASSERT_GT(calls, 0) << at;
        for (int32_t k = 1; k <= calls; ++k) {
            Open(version, score);
            for (int i = 0; i < picksBefore; ++i)
                ASSERT_EQ(Pick(), 1);
            const Snapshot before = Records();
            const size_t alertsBefore = AlertTexts().size();
            Host().FailCall(function, Calls(function) + k);
            const int result = Pick();
            const std::vector<std::string> all = AlertTexts();
            const std::vector<std::string> alerts(all.begin() + static_cast<long>(alertsBefore), all.end());
            if (result == 0) {
                EXPECT_EQ(alerts.size(), 1u) << at << k << ": result 0"
                                             << (alerts.empty() ? "" : ", first message " + alerts.front());
                EXPECT_EQ(Host().LastEditState(), NtvHostEditState::Cancelled) << at << k;
                EXPECT_TRUE(Records() == before) << at << k << ": result 0, but records changed";
            } else {
                EXPECT_EQ(result, 1) << at << k;
                EXPECT_TRUE(alerts.empty()) << at << k << ": " << alerts.front();
                EXPECT_EQ(Names(), good) << at << k;
            }
            if (HasFailure())
                return;
        }
    }
    static std::string Hex(uint32_t value)
    {
        std::ostringstream out;
        out << std::hex << value;
        return out.str();
    }
    /* Picks once and expects the pick refused with message, nothing changed. */
    void ExpectRefused(const char *message)
    {
        const Snapshot before = Records();
        EXPECT_EQ(Pick(), 0);
        const std::vector<std::string> alerts = AlertTexts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], message);
        EXPECT_EQ(Host().LastEditState(), NtvHostEditState::Cancelled);
        EXPECT_TRUE(Records() == before);
    }

    const bool m_refusedBefore = NtvHost::Get().RefusesCreateOver();
};

TEST_F(LongtitleOlderHostFaultTest, ASystemNumberedAsThePageViewListIsRefused)
{
    /* System 2 uses page-view list 2, the number its own list would take. */
    const char *const score = R"json({
      "measures": 8,
      "measuresPerSystem": 4,
      "pageViewList": 2,
      "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." }, { "id": 2, "full": "Horn", "abbrev": "Hn." } ],
      "staffLists": [ { "list": 2, "staves": [2, 1] } ],
      "groups": [ { "first": 1, "last": 2, "full": "Winds", "abbrev": "Wi." },
                  { "list": 2, "first": 2, "last": 1, "full": "Pair", "abbrev": "Pr." } ]
    })json";
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(Hex(version));
        Open(version, score);
        Host().SetPageView(true);
        ExpectRefused(kOptimizeFailed);
    }
}

TEST_F(LongtitleOlderHostFaultTest, AGroupNameThatDoesNotLoadFailsThePick)
{
    /* The second group's abbreviated name names a text block that is not there: on a
     * first pick (the list is copied) and on a second one (only the groups are). */
    for (uint32_t version : kVersions) {
        for (int picksBefore : {0, 1}) {
            SCOPED_TRACE(Hex(version) + (picksBefore ? " second pick" : " first pick"));
            Open(version);
            for (int i = 0; i < picksBefore; ++i)
                ASSERT_EQ(Pick(), 1);
            std::optional<Bytes> group = Score().RawGet(TAG_STAFF_GROUP, {0, 2, 0});
            ASSERT_TRUE(group);
            (*group)[22] = 0x00;
            (*group)[23] = 0x70;
            Score().RawPut(TAG_STAFF_GROUP, {0, 2, 0}, *group);
            const Snapshot before = Records();
            EXPECT_EQ(Pick(), 0);
            EXPECT_EQ(AlertTexts().size(), 1u);
            EXPECT_EQ(Host().LastEditState(), NtvHostEditState::Cancelled);
            EXPECT_TRUE(Records() == before);
        }
    }
}

TEST_F(LongtitleOlderHostFaultTest, AFailedDeleteOnASecondPickChangesNothing)
{
    for (uint32_t version : kVersions)
        ExpectEveryFailureSound(version, kScore, 1, "FX_DeleteEData");
}

TEST_F(LongtitleOlderHostFaultTest, AFailedLoadOnAFirstPickChangesNothingOrNothingVisible)
{
    /* Covers the copy of the staff list and the serial form of the user style. */
    for (uint32_t version : kVersions)
        ExpectEveryFailureSound(version, kScore, 0, "FX_LoadEData");
}

TEST_F(LongtitleOlderHostFaultTest, AFailedLoadOnASecondPickChangesNothingOrNothingVisible)
{
    /* Covers the serial forms of existing styles, with their texts and positions. */
    for (uint32_t version : kVersions)
        ExpectEveryFailureSound(version, kScore, 1, "FX_LoadEData");
}

TEST_F(LongtitleOlderHostFaultTest, ASecondPickWritesOverTheRecordsItHasWhereAHostRefusesACreateOverThem)
{
    /* Every staff's style has its abbreviated-name position after the first pick, and
     * the style of staff 2 starts from one that has its own. */
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(Hex(version));
        Open(version);
        Host().SetRefuseCreateOver(true);
        ASSERT_EQ(Pick(), 1);
        const std::string once = Names();
        EXPECT_EQ(Pick(), 1);
        EXPECT_EQ(AlertTexts(), std::vector<std::string>{});
        EXPECT_EQ(Names(), once);
    }
}

TEST_F(LongtitleOlderHostFaultTest, AnAssignmentOfAMissingStyleFailsThePickHoweverFarItLies)
{
    /* Measures 9 to 12 of one staff carry style 9, which is then taken away: far from
     * the new span, it still fails the trim walk, on the first staff and on the last. */
    for (int staff : {1, 3}) {
        const std::string score = std::string(R"json({
          "measures": 12,
          "measuresPerSystem": 4,
          "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." }, { "id": 2, "full": "Horn", "abbrev": "Hn." },
                      { "id": 3, "full": "Cello", "abbrev": "Vc." } ],
          "styles": [ { "id": 9, "name": "Gone", "abbrev": "G." } ],
          "assignments": [ { "staff": )json") + std::to_string(staff) + R"json(, "style": 9, "from": 9 } ]
        })json";
        for (uint32_t version : kVersions) {
            SCOPED_TRACE(Hex(version) + " staff " + std::to_string(staff));
            Open(version, score.c_str());
            ASSERT_TRUE(Score().RawErase(version >= 0x0F000000u ? TAG_STAFF_STYLE : TAG_STAFF_STYLE_2003, {9, 0}));
            ExpectRefused("NtvPIStaffStyleAssign::RequiresTrimOnCreate(const->Unable to load Score Data. EXTAG is 'SOSY'.");
        }
    }
}

TEST_F(LongtitleOlderHostFaultTest, AStyleSettingOnlyTheAbbreviatedNamesPositionIsWhereTheNewOneStarts)
{
    /* Its full name stays in force at the picked measure, where it is cut out. */
    const char *const score = R"json({
      "measures": 8,
      "measuresPerSystem": 4,
      "staves": [ { "id": 1, "full": "Horn", "abbrev": "Hn." } ],
      "styles": [ { "id": 1, "name": "Horn in F", "full": "Horn in F", "abbrevPosition": [-4, 2] } ],
      "assignments": [ { "staff": 1, "style": 1, "from": 1 } ]
    })json";
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(Hex(version));
        Open(version, score);
        ASSERT_EQ(Pick(), 1);
        NtvPIStaff staff(1, 5, 1);
        ASSERT_EQ(staff.LoadNames(), 1);
        EXPECT_STREQ(staff.FullText().RawText().String(), "Horn in F");
        EXPECT_STREQ(staff.AbbrevText().RawText().String(), "Horn in F");
    }
}

TEST_F(LongtitleOlderHostFaultTest, AStaffOutsideListZeroIsNamedWhereverItSits)
{
    /* Staff 3 is in system 2's own list but not in list 0. */
    for (const char *order : {"[1, 2, 3]", "[3, 1, 2]"}) {
        const std::string score = std::string(R"json({
          "measures": 8,
          "systems": [ { "first": 1, "end": 5 }, { "first": 5, "end": 9, "ownList": true } ],
          "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." }, { "id": 2, "full": "Horn", "abbrev": "Hn." },
                      { "id": 3, "full": "Cello", "abbrev": "Vc." } ],
          "staffLists": [ { "list": 2, "staves": )json") + order + R"json( } ],
          "groups": [ { "first": 1, "last": 2, "full": "Winds", "abbrev": "Wi." } ]
        })json";
        for (uint32_t version : kVersions) {
            SCOPED_TRACE(Hex(version) + " list " + order);
            Open(version, score.c_str());
            ASSERT_TRUE(Score().RawErase(TAG_INSTRUMENT_USED, {0, 2}));
            EXPECT_EQ(Pick(), 1);
            EXPECT_EQ(AlertTexts(), std::vector<std::string>{});
            const std::vector<NtvDrawnSystem> systems = NtvDrawing::Systems(Score(), false);
            ASSERT_GE(systems.size(), 2u);
            ASSERT_EQ(systems[1].staves.size(), 3u);
            for (const NtvDrawnName &staff : systems[1].staves)
                EXPECT_EQ(staff.name, staff.id == 1 ? "Flute" : staff.id == 2 ? "Horn" : "Cello");
        }
    }
}

} // namespace
