// The report of a run: written a system at a time, it is the same text as the whole
// report dumped at once, and a run of several picks lists each.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/NtvReport.h"
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"

namespace {

/* Three systems of two staves in a group, names with signs outside ASCII. */
const char *const kScore = R"json({
  "measures": 12, "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "Fl\u00fbte", "abbrev": "Fl." },
              { "id": 2, "full": "B\u266d Clarinet", "abbrev": "Cl." } ],
  "groups": [ { "first": 1, "last": 2, "full": "Winds", "abbrev": "W." } ]
})json";

// Builds an outcome by hand, so the report is tested without running a pick. The edit state
// follows changed, which keeps the two consistent.
NtvPickOutcome Pick(int result, bool changed, const std::string &edit)
{
    NtvPickOutcome outcome;
    outcome.moduleVersion = 0x0E000000;
    outcome.menu = {{0, "Longtitle", "Force first selected measure to show full staff names.", true}};
    outcome.enabled = true;
    outcome.hadSelection = true;
    outcome.result = result;
    outcome.changed = changed;
    outcome.editDescription = edit;
    outcome.editState = changed ? "ended" : "cancelled";
    return outcome;
}

// Covers one whole measure on staff slots 1 to 2, which are both staves of kScore; the largest
// 32-bit position stands for the end of the measure.
NtvHostRegion Measure(int16_t measure)
{
    NtvHostRegion region{};
    region.start = {0, 1, measure, 0};
    region.end = {0, 2, measure, 0x7FFFFFFF};
    return region;
}

class NtvReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host is a single object shared through Get, so it is cleared before loading and
        // again in TearDown to keep a score from reaching the next test.
        NtvHost::Get().Reset();
        std::string error;
        ASSERT_TRUE(NtvScoreFile::LoadText(NtvHost::Get(), kScore, "score.json", NTV_HOST_DEFAULT_VERSION, error))
            << error;
    }
    void TearDown() override { NtvHost::Get().Reset(); }
    // Dereferences the current document, so it may be called only once SetUp has loaded the score.
    const NtvHostDocument &Document() { return *NtvHost::Get().CurrentDocument(); }
};

TEST_F(NtvReportTest, StreamedReportIsTheReportDumpedWhole)
{
    NtvPickSeries series;
    series.picks = {Pick(1, true, "Longtitle 5")};
    const NtvHostRegion selection = Measure(5);
    std::ostringstream streamed;
    NtvReport::Write(streamed, NtvReport::Head(0x11000000, series, {selection}), Document(), false);
    // The comparison is byte for byte: an indent of 2 and one closing newline are part of what
    // Write must produce, as is the order of the keys.
    const std::string whole =
        NtvReport::Build(0x11000000, series.picks[0], &selection, NtvDrawing::Systems(Document(), false)).dump(2) +
        "\n";
    EXPECT_EQ(streamed.str(), whole);
    // Twelve measures at four to a system make three systems. Parsing also shows that the streamed
    // pieces join into valid JSON.
    EXPECT_EQ(nlohmann::json::parse(streamed.str())["systems"].size(), 3u);
}

TEST_F(NtvReportTest, SeveralPicksAreListedEachWithItsOutcome)
{
    NtvPickSeries series;
    // One pick changes the score and the other is cancelled, so the totals below differ from
    // either pick's own values.
    series.picks = {Pick(1, true, "Longtitle 5"), Pick(0, false, "Longtitle 9")};
    std::ostringstream out;
    // Regions go with picks by position: measure 5 belongs to the first pick and measure 9 to the
    // second.
    NtvReport::Write(out, NtvReport::Head(0x11000000, series, {Measure(5), Measure(9)}), Document(), false);
    const nlohmann::json report = nlohmann::json::parse(out.str());
    // One changed pick is enough to make the whole run count as changed.
    EXPECT_EQ(report["changed"], true);
    ASSERT_EQ(report["picks"].size(), 2u);
    EXPECT_EQ(report["picks"][0]["selection"]["start"]["measure"], 5);
    EXPECT_EQ(report["picks"][0]["changed"], true);
    EXPECT_EQ(report["picks"][1]["edit"]["description"], "Longtitle 9");
    EXPECT_EQ(report["picks"][1]["changed"], false);
    // The systems are listed once for the score, not once for each pick, so there are still three.
    EXPECT_EQ(report["systems"].size(), 3u);
    EXPECT_FALSE(report.contains("result")) << "a pick's own keys are under picks";

    const std::string summary = NtvReport::Summary(series, {"5", "9"});
    // Both outcomes carry the same menu; a second listing would make the first and last positions
    // differ.
    EXPECT_EQ(summary.find("menu [0]"), summary.rfind("menu [0]")) << "the menu once" << summary;
    // The labels passed to Summary are matched to picks by position, so the second pick shows 9.
    EXPECT_NE(summary.find("pick 2 of 2: --select 9\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("1 of 2 picks changed the score"), std::string::npos) << summary;
}

} // namespace
