/*
 * The Longtitle command on hosts before Notavia 2011: every failure of the style
 * override, forced by making the host refuse the call concerned, shows its message
 * once, cancels the edit and leaves every record as it was.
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
#include "support/NtvPluginFixture.h"
#include "unit/settings/RegistryScratch.h"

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

constexpr const char *kAt = "Longtitle::SetNames(NtvPIRegion &)->";

class LongtitleOlderHostTest : public NtvPluginFixture {
protected:
    void TearDown() override
    {
        scratch::ClearSettings();
        NtvPluginFixture::TearDown();
    }
    /* A fresh host of this version with the score open and current. */
    void Open(uint32_t version, const char *score = kScore)
    {
        StartHost(version);
        scratch::ClearSettings();
        NtvPIMetricsCache::Reset();
        std::string error;
        ASSERT_TRUE(NtvScoreFile::LoadText(Host(), score, "score", version, error)) << error;
    }
    NtvHostDocument &Score() { return *Host().Document(Host().CurrentDocumentId()); }
    int Pick()
    {
        NtvHostRegion selection;
        std::memset(&selection, 0, sizeof(selection));
        selection.start = {0, 1, 5, 0};
        selection.end = {0, 1, 5, NTV_END_OF_MEASURE};
        NtvHostRegion document = Score().DocumentRegion();
        Longtitle command(nullptr, 0);
        return command.Invoke(&selection, &document);
    }
    Snapshot Records()
    {
        Snapshot all;
        Score().RawForEach([&](uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data) {
            all[{tag, keys}] = data;
        });
        return all;
    }
};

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
