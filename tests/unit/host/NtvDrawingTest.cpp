// What the host draws: the list each system shows, full or abbreviated names by system
// and host version, positions (own or default), staff styles, plain text, SVG.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

namespace {

using Bytes = std::vector<uint8_t>;

/* Three systems of two measures; staff 2 has its own abbreviated-name position. */
const char *const kScore = R"json({
  "measures": 6,
  "measuresPerSystem": 2,
  "defaults": { "staffNamePosition": [-10, 1], "groupNamePosition": [-50, 5] },
  "staves": [ { "id": 1, "full": "^font(Arial)^size(12)Violin I", "abbrev": "Vln. I" },
              { "id": 2, "full": "Clarinet in B^flat()", "abbrev": "Cl.", "abbrevPosition": [-33, 3] },
              { "id": 3, "full": "Timpani", "abbrev": "Timp." } ],
  "staffLists": [ { "list": 2, "staves": [3, 1] }, { "list": 7, "staves": [2] } ],
  "groups": [ { "first": 1, "last": 2, "full": "Group & Co", "abbrev": "G.", "fullPosition": [-70, 0] },
              { "list": 2, "first": 3, "last": 1, "full": "Own", "abbrev": "O." } ],
  "styles": [ { "id": 4, "name": "long", "abbrev": "^size(9)Timpani (style)", "abbrevPosition": [-44, 4] } ],
  "assignments": [ { "staff": 3, "style": 4, "from": 5, "to": 6 } ],
  "systems": [ { "first": 1, "end": 3 }, { "first": 3, "end": 5, "ownList": true } ],
  "pageViewList": 7
})json";

class Drawing : public ::testing::Test {
protected:
    void TearDown() override { NtvHost::Get().Reset(); }

    NtvHostDocument &Load(uint32_t version, const std::string &text = kScore)
    {
        NtvHost &host = NtvHost::Get();
        host.Reset();
        std::string error;
        std::vector<int32_t> ids;
        EXPECT_TRUE(NtvScoreFile::LoadText(host, text, "drawing.json", version, error, &ids)) << error;
        return *host.Document(ids.at(0));
    }

    static void SetFullNameBits(NtvHostDocument &doc, int16_t measure)
    {
        Bytes m = *doc.RawGet(TAG_MEASURE, {measure, 0});
        m[9] |= MEAS_FLAG1_FULL_NAMES >> 8;
        m[11] |= MEAS_FLAG2_FULL_NAMES >> 8;
        doc.RawPut(TAG_MEASURE, {measure, 0}, m);
    }
};

TEST_F(Drawing, FirstSystemFullLaterAbbreviatedAtTheirPositions)
{
    const auto systems = NtvDrawing::Systems(Load(NTV_VERSION_1100), false);
    ASSERT_EQ(systems.size(), 3u);
    const NtvDrawnSystem &s1 = systems[0];
    EXPECT_EQ(s1.firstMeasure, 1);
    EXPECT_EQ(s1.end, 3);
    EXPECT_EQ(s1.list, 0);
    ASSERT_EQ(s1.staves.size(), 3u);
    EXPECT_EQ(s1.staves[0].name, "Violin I");
    EXPECT_TRUE(s1.staves[0].full);
    EXPECT_EQ(s1.staves[1].name, "Clarinet in Bb");
    EXPECT_EQ(s1.staves[1].position[0], -10) << "a full name without its own position is at the default";
    ASSERT_EQ(s1.groups.size(), 1u);
    EXPECT_EQ(s1.groups[0].name, "Group & Co");
    EXPECT_EQ(s1.groups[0].position[0], -70);
    EXPECT_EQ(s1.groups[0].firstSlot, 1);
    EXPECT_EQ(s1.groups[0].lastSlot, 2);

    const NtvDrawnSystem &s3 = systems[2];
    EXPECT_EQ(s3.list, 0);
    ASSERT_EQ(s3.staves.size(), 3u);
    EXPECT_FALSE(s3.staves[1].full);
    EXPECT_EQ(s3.staves[1].name, "Cl.");
    EXPECT_EQ(s3.staves[1].position[0], -33);
    EXPECT_EQ(s3.staves[1].position[1], 3);
    EXPECT_EQ(s3.groups[0].name, "G.");
    EXPECT_EQ(s3.groups[0].position[0], -50) << "an abbreviated group name without own values is at the default";
    /* Staff 3 carries a style from measure 5: its abbreviated name and position. */
    EXPECT_EQ(s3.staves[2].name, "Timpani (style)");
    EXPECT_EQ(s3.staves[2].position[0], -44);
}

TEST_F(Drawing, SystemWithItsOwnListShowsThatListAndItsGroups)
{
    const auto systems = NtvDrawing::Systems(Load(NTV_VERSION_1100), false);
    const NtvDrawnSystem &s2 = systems[1];
    EXPECT_EQ(s2.list, 2);
    ASSERT_EQ(s2.staves.size(), 2u);
    EXPECT_EQ(s2.staves[0].id, 3);
    EXPECT_EQ(s2.staves[1].id, 1);
    ASSERT_EQ(s2.groups.size(), 1u);
    EXPECT_EQ(s2.groups[0].name, "O.");
}

TEST_F(Drawing, PageViewOfTheScoreShowsTheListThePreferencesName)
{
    const auto systems = NtvDrawing::Systems(Load(NTV_VERSION_1100), true);
    EXPECT_EQ(systems[0].list, 7);
    EXPECT_EQ(systems[1].list, 2) << "a system's own list wins";
    ASSERT_EQ(systems[2].staves.size(), 1u);
    EXPECT_EQ(systems[2].staves[0].id, 2);
}

struct BitsCase {
    uint32_t version;
    bool full;
};

class DrawingBits : public Drawing, public ::testing::WithParamInterface<BitsCase> {};

// Both full-names bits on a system's first measure draw full names from host 0x10000000 on.
TEST_P(DrawingBits, FullNamesWhereTheFirstMeasureCarriesBothBits)
{
    NtvHostDocument &doc = Load(GetParam().version);
    SetFullNameBits(doc, 5);
    SetFullNameBits(doc, 4); /* not a first measure: no effect */
    const auto systems = NtvDrawing::Systems(doc, false);
    for (const NtvDrawnName &n : systems[2].staves)
        EXPECT_EQ(n.full, GetParam().full) << "staff " << n.id;
    EXPECT_EQ(systems[2].groups[0].full, GetParam().full);
    EXPECT_EQ(systems[2].staves[0].name, GetParam().full ? "Violin I" : "Vln. I");
    EXPECT_FALSE(systems[1].staves[0].full);
}

INSTANTIATE_TEST_SUITE_P(Versions, DrawingBits,
                         ::testing::Values(BitsCase{NTV_VERSION_0F00, false}, BitsCase{NTV_VERSION_2011, true},
                                           BitsCase{NTV_VERSION_1100, true}));

TEST_F(Drawing, OneBitAloneDrawsAbbreviatedNames)
{
    NtvHostDocument &doc = Load(NTV_VERSION_1100);
    Bytes m = *doc.RawGet(TAG_MEASURE, {5, 0});
    m[9] |= MEAS_FLAG1_FULL_NAMES >> 8;
    doc.RawPut(TAG_MEASURE, {5, 0}, m);
    EXPECT_FALSE(NtvDrawing::Systems(doc, false)[2].staves[0].full);
}

TEST_F(Drawing, OldHostLayoutsDrawTheSame)
{
    const auto systems = NtvDrawing::Systems(Load(0x07000000), false);
    EXPECT_EQ(systems[2].staves[1].name, "Cl.");
    EXPECT_EQ(systems[2].staves[1].position[0], -33);
    EXPECT_EQ(systems[2].staves[2].name, "Timpani (style)");
    EXPECT_EQ(systems[2].staves[2].position[0], -44);
}

struct PlainCase {
    const char *raw;
    const char *plain;
};

class DrawingPlainText : public ::testing::TestWithParam<PlainCase> {};

TEST_P(DrawingPlainText, ReplacesTextTags)
{
    EXPECT_EQ(NtvDrawing::PlainText(GetParam().raw), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Tags, DrawingPlainText,
                         ::testing::Values(PlainCase{"^font(Arial)^size(12)Violin I", "Violin I"},
                                           PlainCase{"B^flat()", "Bb"}, PlainCase{"^sharp(x)", "#"},
                                           PlainCase{"^nfx(128)a^nfx(0)b", "<a>b"}, PlainCase{"^nfx(0)a", "a"},
                                           PlainCase{"A^B", "A^B"}, PlainCase{"A^B(C", "A^B(C"},
                                           PlainCase{"^FONT(x)y", "y"}, PlainCase{"", ""}));

TEST_F(Drawing, SvgDrawsEveryNameEscapedAndTheBrackets)
{
    const auto systems = NtvDrawing::Systems(Load(NTV_VERSION_1100), false);
    const std::string svg = NtvDrawing::Svg({{"A <title>", systems}});
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(svg.find("A &lt;title&gt;"), std::string::npos);
    EXPECT_NE(svg.find(">Group &amp; Co</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Clarinet in Bb</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Timpani (style)</text>"), std::string::npos);
    EXPECT_NE(svg.find("<path d=\"M "), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

} // namespace
