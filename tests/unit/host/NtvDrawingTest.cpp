// What the host draws: the list each system shows, full or abbreviated names by system
// and host version, positions (own or default), staff styles, plain text, measure
// labels, SVG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "host/NtvMeasureLabels.h"
#include "host/NtvScoreFile.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

namespace {

using Bytes = std::vector<uint8_t>;

/* Three systems of two measures; staff 2 and the group of list 2 have their own
 * abbreviated-name positions. */
const char *const kScore = R"json({
  "measures": 6,
  "measuresPerSystem": 2,
  "defaults": { "staffNamePosition": [-10, 1], "groupNamePosition": [-50, 5] },
  "staves": [ { "id": 1, "full": "^font(Arial)^size(12)Violin I", "abbrev": "Vln. I" },
              { "id": 2, "full": "Clarinet in B^flat()", "abbrev": "Cl.", "abbrevPosition": [-33, 3] },
              { "id": 3, "full": "Timpani", "abbrev": "Timp." } ],
  "staffLists": [ { "list": 2, "staves": [3, 1] }, { "list": 7, "staves": [2] } ],
  "groups": [ { "first": 1, "last": 2, "full": "Group & Co", "abbrev": "G.", "fullPosition": [-70, 0] },
              { "list": 2, "first": 3, "last": 1, "full": "Own", "abbrev": "O.", "fullPosition": [-80, 2],
                "abbrevPosition": [-61, 6] } ],
  "styles": [ { "id": 4, "name": "long", "abbrev": "^size(9)Timpani (style)", "abbrevPosition": [-44, 4] } ],
  "assignments": [ { "staff": 3, "style": 4, "from": 5, "to": 6 } ],
  "systems": [ { "first": 1, "end": 3 }, { "first": 3, "end": 5, "ownList": true } ],
  "pageViewList": 7
})json";

// Builds small scores from JSON, has the host's systems worked out and checks them as drawn
// records, as measure labels and as SVG text. Load resets the shared host before it reads a score,
// and TearDown resets it again so that nothing leaks into the next test. Tests that need special
// records change the raw bytes after Load and before they ask for the systems. The SVG checks
// mostly look up single attributes or fragments, so they hold while unrelated parts of the picture
// change.
class Drawing : public ::testing::Test {
protected:
    void TearDown() override { NtvHost::Get().Reset(); }

    // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. If
    // loading yields no document, at(0) throws instead of reading past the empty vector.
    NtvHostDocument &Load(uint32_t version, const std::string &text = kScore)
    {
        NtvHost &host = NtvHost::Get();
        host.Reset();
        std::string error;
        std::vector<int32_t> ids;
        EXPECT_TRUE(NtvScoreFile::LoadText(host, text, "drawing.json", version, error, &ids)) << error;
        return *host.Document(ids.at(0));
    }

    // Copies two bytes in the machine's own byte order, which works at an unaligned offset too.
    // The caller must make sure that offset + 2 lies within the data, since nothing is checked
    // here.
    static int16_t Read16(const Bytes &b, size_t offset)
    {
        int16_t v = 0;
        std::memcpy(&v, b.data() + offset, 2);
        return v;
    }

    // Sets both full-names flags of one measure and keeps its other bits, by changing a copy of
    // the record and putting it back. The shift by 8 moves each flag into the high byte of its
    // 16-bit word, which is the byte at 9 or 11. The measure must exist, because the result of
    // RawGet is dereferenced unchecked.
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
    // Six measures at two per system make three systems; the score spells out only the first two.
    ASSERT_EQ(systems.size(), 3u);
    const NtvDrawnSystem &s1 = systems[0];
    EXPECT_EQ(s1.firstMeasure, 1);
    // The end is exclusive: 3 means the system holds measures 1 and 2.
    EXPECT_EQ(s1.end, 3);
    // List 0 stands for no special list, so all three staves appear in score order.
    EXPECT_EQ(s1.list, 0);
    ASSERT_EQ(s1.staves.size(), 3u);
    EXPECT_EQ(s1.staves[0].name, "Violin I");
    EXPECT_TRUE(s1.staves[0].full);
    // In a plain name the flat tag becomes the letter b; the SVG test further down expects the
    // real sign for the same staff.
    EXPECT_EQ(s1.staves[1].name, "Clarinet in Bb");
    EXPECT_EQ(s1.staves[1].position[0], -10) << "a full name without its own position is at the default";
    ASSERT_EQ(s1.groups.size(), 1u);
    EXPECT_EQ(s1.groups[0].name, "Group & Co");
    EXPECT_EQ(s1.groups[0].position[0], -70);
    // Slots count the staves of the system from 1, not from 0 as the vector does.
    EXPECT_EQ(s1.groups[0].firstSlot, 1);
    EXPECT_EQ(s1.groups[0].lastSlot, 2);

    const NtvDrawnSystem &s3 = systems[2];
    EXPECT_EQ(s3.list, 0);
    ASSERT_EQ(s3.staves.size(), 3u);
    EXPECT_FALSE(s3.staves[1].full);
    EXPECT_EQ(s3.staves[1].name, "Cl.");
    // Staff 2 has a position of its own for the abbreviated name only, so -33 applies here while
    // its full name in the first system stayed at -10.
    EXPECT_EQ(s3.staves[1].position[0], -33);
    EXPECT_EQ(s3.staves[1].position[1], 3);
    EXPECT_EQ(s3.groups[0].name, "G.");
    EXPECT_EQ(s3.groups[0].position[0], -50) << "an abbreviated group name without own values is at the default";
    /* Staff 3 carries a style from measure 5: its abbreviated name and position. */
    EXPECT_EQ(s3.staves[2].name, "Timpani (style)");
    // The style covers measures 5 to 6, which is exactly this system, so its -44 replaces the
    // default of -10.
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
    EXPECT_EQ(s2.groups[0].position[0], -61) << "an abbreviated group name at its own values";
    EXPECT_EQ(s2.groups[0].position[1], 6);
}

TEST_F(Drawing, PageViewOfTheScoreShowsTheListThePreferencesName)
{
    const auto systems = NtvDrawing::Systems(Load(NTV_VERSION_1100), true);
    // The second argument asks for page view, where list 7 takes the place of list 0. In the other
    // tests of this score that pass false, the same system reports list 0.
    EXPECT_EQ(systems[0].list, 7);
    EXPECT_EQ(systems[1].list, 2) << "a system's own list wins";
    // List 7 holds staff 2 alone, so the third system shrinks from three staves to one.
    ASSERT_EQ(systems[2].staves.size(), 1u);
    EXPECT_EQ(systems[2].staves[0].id, 2);
}

// A host version to load the score with, and whether the flagged system should then show full
// names.
struct BitsCase {
    uint32_t version;
    bool full;
};

// Takes the parameter through WithParamInterface because Drawing already derives from Test;
// TestWithParam would bring in a second Test base.
class DrawingBits : public Drawing, public ::testing::WithParamInterface<BitsCase> {};

// Both full-names bits on a system's first measure draw full names from host 0x10000000 on.
TEST_P(DrawingBits, FullNamesWhereTheFirstMeasureCarriesBothBits)
{
    NtvHostDocument &doc = Load(GetParam().version);
    // Measure 5 opens the third system, so its flags count; measure 4 is the second measure of the
    // system before.
    SetFullNameBits(doc, 5);
    SetFullNameBits(doc, 4); /* not a first measure: no effect */
    const auto systems = NtvDrawing::Systems(doc, false);
    for (const NtvDrawnName &n : systems[2].staves)
        EXPECT_EQ(n.full, GetParam().full) << "staff " << n.id;
    // The group name follows the same rule as the staff names.
    EXPECT_EQ(systems[2].groups[0].full, GetParam().full);
    EXPECT_EQ(systems[2].staves[0].name, GetParam().full ? "Violin I" : "Vln. I");
    // The second system opens at measure 3, so the flags on measure 4 must leave its names
    // abbreviated, whatever the version.
    EXPECT_FALSE(systems[1].staves[0].full);
}

INSTANTIATE_TEST_SUITE_P(Versions, DrawingBits,
                         ::testing::Values(BitsCase{NTV_VERSION_0F00, false}, BitsCase{NTV_VERSION_2011, true},
                                           BitsCase{NTV_VERSION_1100, true}));

TEST_F(Drawing, OneBitAloneDrawsAbbreviatedNames)
{
    NtvHostDocument &doc = Load(NTV_VERSION_1100);
    Bytes m = *doc.RawGet(TAG_MEASURE, {5, 0});
    // Sets the flag in byte 9 only and leaves byte 11 as it was; the names stay abbreviated even
    // in a version that honours the pair.
    m[9] |= MEAS_FLAG1_FULL_NAMES >> 8;
    doc.RawPut(TAG_MEASURE, {5, 0}, m);
    EXPECT_FALSE(NtvDrawing::Systems(doc, false)[2].staves[0].full);
}

TEST_F(Drawing, OldHostLayoutsDrawTheSame)
{
    // Loads the same score for a much older host version and expects the names and positions that
    // the newer version gave for the third system.
    const auto systems = NtvDrawing::Systems(Load(0x07000000), false);
    EXPECT_EQ(systems[2].staves[1].name, "Cl.");
    EXPECT_EQ(systems[2].staves[1].position[0], -33);
    EXPECT_EQ(systems[2].staves[2].name, "Timpani (style)");
    EXPECT_EQ(systems[2].staves[2].position[0], -44);
}

// A name with its text tags, and the text expected once the tags are replaced or dropped.
struct PlainCase {
    const char *raw;
    const char *plain;
};

class DrawingPlainText : public ::testing::TestWithParam<PlainCase> {};

TEST_P(DrawingPlainText, ReplacesTextTags)
{
    EXPECT_EQ(NtvDrawing::PlainText(GetParam().raw), GetParam().plain);
}

// Font and size tags vanish, while flat and sharp leave a character whatever their argument. An
// nfx tag with 0 closes a bracket only if one is open, so alone it adds nothing. A caret without a
// complete pair of parentheses is ordinary text and stays, and tag names match in either case.
INSTANTIATE_TEST_SUITE_P(Tags, DrawingPlainText,
                         ::testing::Values(PlainCase{"^font(Arial)^size(12)Violin I", "Violin I"},
                                           PlainCase{"B^flat()", "Bb"}, PlainCase{"^sharp(x)", "#"},
                                           PlainCase{"^nfx(128)a^nfx(0)b", "<a>b"}, PlainCase{"^nfx(0)a", "a"},
                                           PlainCase{"A^B", "A^B"}, PlainCase{"A^B(C", "A^B(C"},
                                           PlainCase{"^FONT(x)y", "y"}, PlainCase{"", ""}));

/* The attribute of the first element that carries marker (an attribute and value). */
std::string Attribute(const std::string &svg, const std::string &marker, const std::string &name)
{
    const size_t at = svg.find(marker);
    // A missing marker or attribute gives a readable text that shows up in a failed comparison.
    // Where the caller passes the result to stoi, that text makes it throw.
    if (at == std::string::npos)
        return "(no " + marker + ")";
    // Widens the match to the whole opening tag, from the nearest < before the marker to the first
    // > after it. This relies on attribute values holding no raw angle brackets.
    const size_t start = svg.rfind('<', at);
    const size_t end = svg.find('>', at);
    const std::string element = svg.substr(start, end - start);
    std::smatch m;
    // The space before the name keeps it from matching the tail of a longer attribute, as size
    // would in font-size.
    if (!std::regex_search(element, m, std::regex(" " + name + "=\"([^\"]*)\"")))
        return "(no " + name + ")";
    return m[1];
}

TEST_F(Drawing, SvgDrawsEveryNameInItsFontSizeAndPlace)
{
    const auto systems = NtvDrawing::Systems(Load(NTV_VERSION_1100), false);
    const std::string svg = NtvDrawing::Svg({{"A <title>", systems}});
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(svg.find("A &lt;title&gt;"), std::string::npos);
    EXPECT_NE(svg.find(">Group &amp; Co</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Clarinet in B\u266D</text>"), std::string::npos) << "the flat tag draws the sign";
    EXPECT_NE(svg.find(">Timpani (style)</text>"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

    /* System 1: Violin I in its tags' font and size; Clarinet (no tags) at the defaults. */
    const std::string s1 = svg.substr(svg.find("data-system=\"1\""), svg.find("data-system=\"2\"") - svg.find("data-system=\"1\""));
    EXPECT_EQ(Attribute(s1, "data-staff=\"1\"", "font-size"), "12");
    EXPECT_EQ(Attribute(s1, "data-staff=\"1\"", "font-family"), "'Arial', serif");
    EXPECT_EQ(Attribute(s1, "data-staff=\"2\"", "font-family"), "serif");
    /* System 3: the style's size; positions -33 (own) and -10 (default) end the names 23 apart. */
    const std::string s3 = svg.substr(svg.find("data-system=\"3\""));
    EXPECT_EQ(Attribute(s3, "data-staff=\"3\"", "font-size"), "9");
    const int own = std::stoi(Attribute(s3, "data-staff=\"2\"", "x"));
    const int byDefault = std::stoi(Attribute(s3, "data-staff=\"1\"", "x"));
    EXPECT_EQ(byDefault - own, 23);
}

TEST_F(Drawing, SvgDecodesTheHostsCodePageAndDrawsSizeChangesInsideAName)
{
    NtvHostDocument &doc = Load(NTV_VERSION_1100, R"json({ "measures": 1, "staves": [ { "id": 1, "full": "x" } ] })json");
    /* The staff's full name as the host keeps it: Windows-1252 bytes. */
    const int16_t block = Read16(*doc.RawGet(TAG_STAFF, {1, 0}), 30);
    // Follows the chain from staff to text: the staff record gives the block number at byte 30,
    // and the block record starts with the number of the raw text.
    const int16_t raw = Read16(*doc.RawGet(TAG_TEXT_BLOCK, {block, 0}), 0);
    const std::string text = "^size(14)Fl\xFBte ^size(9)& <piccolo>^sharp()";
    // The extra byte stores the closing NUL along with the text.
    doc.RawPut(doc.TextBlockRawTag(block), {raw}, text.c_str(), text.size() + 1);
    const auto systems = NtvDrawing::Systems(doc, false);
    // The plain name still holds the host's byte FB; it is turned into UTF-8 only when the SVG is
    // written.
    ASSERT_EQ(systems[0].staves[0].name, "Fl\xFBte & <piccolo>#");
    const std::string svg = NtvDrawing::Svg({{"", systems}});
    // The size in force at the start goes on the text element, and the change to 9 opens a tspan
    // inside it. The ampersand and angle brackets are escaped, and the sharp tag draws the sign.
    EXPECT_NE(svg.find("font-size=\"14\" data-staff=\"1\">Fl\u00FBte <tspan font-family=\"serif\" "
                       "font-size=\"9\">&amp; &lt;piccolo&gt;\u266F</tspan></text>"),
              std::string::npos)
        << svg;
}

/* The (top, bottom) of each barline segment drawn at x, in the system's barline path. */
std::vector<std::pair<int, int>> BarlineAt(const std::string &svg, int x)
{
    std::vector<std::pair<int, int>> segments;
    const std::string d = Attribute(svg, "class=\"barlines\"", "d");
    // Matches a move to x and a vertical line from there: for x 40, the piece M40 10V60 gives the
    // pair (10, 60). The space after x keeps 40 from matching 400.
    const std::regex move("M" + std::to_string(x) + " (\\d+)V(\\d+)");
    for (auto it = std::sregex_iterator(d.begin(), d.end(), move); it != std::sregex_iterator(); ++it)
        segments.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
    return segments;
}

// Barlines run through the staves of a group and break between groups; a staff in no
// group has its own; a group inside another adds no break. The system's first line
// joins every staff.
TEST_F(Drawing, BarlinesBreakBetweenGroups)
{
    const auto systems = NtvDrawing::Systems(Load(NTV_VERSION_1100, R"json({ "measures": 2, "measuresPerSystem": 2,
      "staves": [ { "id": 1, "full": "A" }, { "id": 2, "full": "B" }, { "id": 3, "full": "C" },
                  { "id": 4, "full": "D" }, { "id": 5, "full": "E" } ],
      "groups": [ { "first": 1, "last": 3, "full": "G" }, { "first": 2, "last": 3, "full": "Inner" },
                  { "first": 4, "last": 4, "full": "Alone" } ] })json"),
                                             false);
    const std::string svg = NtvDrawing::Svg({{"", systems}});
    // The barline of a measure is looked up 6 units to the left of the measure's number.
    const int left = std::stoi(Attribute(svg, "data-measure=\"1\"", "x")) - 6;
    const int middle = std::stoi(Attribute(svg, "data-measure=\"2\"", "x")) - 6;
    // Takes the height of a staff's name as a measure of where the staff lies on the page.
    const auto tops = [&](int staff) { return std::stoi(Attribute(svg, "data-staff=\"" + std::to_string(staff) + "\"", "y")); };
    ASSERT_LT(tops(1), tops(2));

    const auto first = BarlineAt(svg, left);
    // At the left edge one unbroken segment is expected, from the top staff to the bottom one.
    ASSERT_EQ(first.size(), 1u) << svg;
    const auto bar = BarlineAt(svg, middle);
    ASSERT_EQ(bar.size(), 3u) << "staves 1-3, staff 4, staff 5: " << svg;
    // The first and last segments must reach the same outer ends as the opening line; the strict
    // comparisons after them require a real gap at each break.
    EXPECT_EQ(bar[0].first, first[0].first);
    EXPECT_EQ(bar[2].second, first[0].second);
    EXPECT_LT(bar[0].second, bar[1].first);
    EXPECT_LT(bar[1].second, bar[2].first);
    /* Staff 4's own segment lies between the names of staves 3 and 5. */
    EXPECT_GT(bar[1].first, tops(3));
    EXPECT_LT(bar[1].second, tops(5));
}

// The picture of a document written a system at a time is the picture of its systems.
TEST_F(Drawing, StreamedPictureIsThePictureOfTheSystems)
{
    NtvHostDocument &doc = Load(NTV_VERSION_1100);
    std::ostringstream streamed;
    NtvDrawing::Svg(doc, true, "score", streamed);
    // Compares the whole text, so both ways must use the same title and the same view, here page
    // view.
    EXPECT_EQ(streamed.str(), NtvDrawing::Svg({{"score", NtvDrawing::Systems(doc, true)}}));
}

// Measures carry the labels of their regions; the caption says which region numbers them.
TEST_F(Drawing, MeasuresShowTheirRegionsLabels)
{
    NtvHostDocument &doc = Load(NTV_VERSION_1100, R"json({ "measures": 8, "measuresPerSystem": 4,
      "staves": [ { "id": 1, "full": "A", "abbrev": "a" } ],
      "measureNumberRegions": [ { "first": 1, "last": 4 }, { "first": 5, "prefix": "m", "suffix": "&" } ] })json");
    const auto systems = NtvDrawing::Systems(doc, false);
    ASSERT_EQ(systems.size(), 2u);
    // The second region starts at measure 5 and counts from 1 again, so measures 5 to 8 become 1
    // to 4 between the prefix and the suffix.
    EXPECT_EQ(systems[1].measureLabels, (std::vector<std::string>{"m1&", "m2&", "m3&", "m4&"}));
    // Regions are numbered from 1 in the order of the score file.
    EXPECT_EQ(systems[1].firstRegion, 2);
    const std::string svg = NtvDrawing::Svg({{"", systems}});
    EXPECT_NE(svg.find("data-measure=\"5\">m1&amp;</text>"), std::string::npos) << svg;
    // The caption gives the first and last label of the system, with the suffix escaped as in the
    // labels themselves.
    EXPECT_NE(svg.find("numbered m1&amp;\u2013m4&amp; by measure number region 2"), std::string::npos) << svg;
    EXPECT_NE(svg.find("data-measure=\"1\">1</text>"), std::string::npos) << svg;
}

// A deleted region leaves a gap in the numbers: later regions keep their labels and numbers.
TEST_F(Drawing, RegionsAfterADeletedOneKeepTheirNumbers)
{
    NtvHostDocument &doc = Load(NTV_VERSION_1100, R"json({ "measures": 9, "measuresPerSystem": 3,
      "staves": [ { "id": 1, "full": "A", "abbrev": "a" } ],
      "measureNumberRegions": [ { "first": 1, "last": 3 }, { "first": 4, "last": 6, "prefix": "b" },
                                { "first": 7, "prefix": "c" } ] })json");
    int16_t keys[2] = {2, 0};
    ASSERT_EQ(doc.Delete(TAG_MEAS_NUMBER_REGION_OLD, keys, static_cast<int32_t>(NTV_VERSION_1100)), 1);
    const NtvMeasureLabels labels(doc);
    EXPECT_EQ(labels.RegionOf(5), 0);
    EXPECT_EQ(labels.Label(5), "5");
    EXPECT_EQ(labels.RegionOf(8), 3);
    EXPECT_EQ(labels.Label(8), "c2");
    const auto systems = NtvDrawing::Systems(doc, false);
    ASSERT_EQ(systems.size(), 3u);
    EXPECT_EQ(systems[2].firstRegion, 3);
    const std::string svg = NtvDrawing::Svg({{"", systems}});
    EXPECT_NE(svg.find("numbered c1\u2013c3 by measure number region 3"), std::string::npos) << svg;
}

struct LabelCase {
    const char *region; /* a measure number region of the score file, over measures 1 to 60 */
    int16_t measure;
    const char *label;
};

class DrawingLabels : public Drawing, public ::testing::WithParamInterface<LabelCase> {};

// Puts the region under test ahead of a fixed one that starts at 30 with offset 99. Measure 30 is
// the first of that one, so it reads 1 + 99 = 100 when the tested region does not reach it.
TEST_P(DrawingLabels, FollowTheRegionsCounting)
{
    const std::string score = std::string(R"json({ "measures": 70, "staves": [ { "id": 1, "full": "A" } ],
      "measureNumberRegions": [ )json") + GetParam().region + ", { \"first\": 30, \"offset\": 99 } ] }";
    const NtvMeasureLabels labels(Load(NTV_VERSION_1100, score));
    EXPECT_EQ(labels.Label(GetParam().measure), GetParam().label);
}

// The number is the place in the region plus the offset: measure 5 with offset 9 gives 14, and
// measure 11 in a region from 10 with offset -5 gives 2 - 5 = -3. In base 2, 6 reads 110. With
// letters, 26 is z and 27 is aa; when repeated, 53 = 2 * 26 + 1 is the letter a for the third
// time, aaa.
INSTANTIATE_TEST_SUITE_P(
    Regions, DrawingLabels,
    ::testing::Values(LabelCase{R"({ "first": 1, "last": 60, "offset": 9 })", 5, "14"},
                      LabelCase{R"({ "first": 3, "last": 60 })", 2, "2"} /* in no region */,
                      LabelCase{R"({ "first": 3, "last": 20 })", 30, "100"} /* the later region */,
                      LabelCase{R"({ "first": 1, "last": 60 })", 40, "40"} /* the first region wins */,
                      LabelCase{R"({ "first": 1, "last": 60, "base": 26, "startChar": "a", "zeroBased": false })", 26,
                                "z"},
                      LabelCase{R"({ "first": 1, "last": 60, "base": 26, "startChar": "a", "zeroBased": false })", 27,
                                "aa"},
                      LabelCase{R"({ "first": 1, "last": 60, "base": 26, "startChar": "a", "zeroBased": false,
                                     "repeated": true })",
                                53, "aaa"},
                      LabelCase{R"({ "first": 1, "last": 60, "base": 2, "prefix": "[", "suffix": "]" })", 6, "[110]"},
                      LabelCase{R"({ "first": 10, "last": 60, "offset": -5, "prefix": "m" })", 11, "m-3"}));

/* ---- the left side of a system: names, brackets, group names ---------------------- */

/* A name as the picture draws it. */
struct DrawnText {
    int id = 0;
    int x = 0; /* its right end */
    int y = 0;
    int size = 0;
    std::string text; /* without its tspans */
    /* The least it can be wide: a narrow face's average letter, a little under half the size. */
    int NarrowWidth() const
    {
        int characters = 0;
        for (char c : text)
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return characters * size * 2 / 5;
    }
    /* The most it is likely to be wide: a broad face's average letter. */
    int BroadWidth() const { return (NarrowWidth() * 3) / 2; }
};

/* Every name of one kind ("data-staff" or "data-group") in a piece of the picture. */
std::vector<DrawnText> Texts(const std::string &svg, const std::string &kind)
{
    std::vector<DrawnText> out;
    const std::regex element("<text ([^>]*) " + kind + "=\"(\\d+)\">(.*?)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string attributes = (*it)[1];
        std::smatch m;
        DrawnText t;
        t.id = std::stoi((*it)[2]);
        EXPECT_TRUE(std::regex_search(attributes, m, std::regex("x=\"(-?\\d+)\" y=\"(-?\\d+)\"")));
        t.x = std::stoi(m[1]);
        t.y = std::stoi(m[2]);
        EXPECT_TRUE(std::regex_search(attributes, m, std::regex("font-size=\"(\\d+)\"")));
        t.size = std::stoi(m[1]);
        t.text = std::regex_replace(std::string((*it)[3]), std::regex("<[^>]*>"), "");
        t.text = std::regex_replace(t.text, std::regex("&[a-z]+;"), "&");
        out.push_back(t);
    }
    return out;
}

/* The x of each bracket's upright stroke: the first horizontal move of its path. */
std::vector<int> BracketUprights(const std::string &svg)
{
    std::vector<int> out;
    const std::regex path("data-bracket=\"\\d+\" d=\"M-?\\d+ -?\\d+[^H\"]*H(-?\\d+)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it)
        out.push_back(std::stoi((*it)[1]));
    return out;
}

/* Each system's part of the picture. */
std::vector<std::string> SystemsOf(const std::string &svg)
{
    std::vector<std::string> out;
    for (size_t at = svg.find("data-system=\""); at != std::string::npos;) {
        const size_t next = svg.find("data-system=\"", at + 1);
        out.push_back(svg.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return out;
}

/* The x where a system's staff lines start. */
int StaffLinesStart(const std::string &system)
{
    return std::stoi(Attribute(system, "data-measure=", "x")) - 6;
}

/* Names at 0,0 as an import leaves them, long ones among them, groups nested and named,
 * two of the names beside each other: two systems, full names and abbreviated ones. */
const char *const kImported = R"json({ "measures": 2, "measuresPerSystem": 1,
  "staves": [ { "id": 1, "full": "Piccolo", "abbrev": "Picc." },
              { "id": 2, "full": "Flute 1", "abbrev": "Fl. 1" },
              { "id": 3, "full": "Clarinet in B^flat() 1 (doubling Bass Clarinet)", "abbrev": "Cl. 1" },
              { "id": 4, "full": "Tuba", "abbrev": "Tba." },
              { "id": 5, "full": "Violins 1", "abbrev": "Vln. 1" } ],
  "groups": [ { "first": 1, "last": 4, "full": "Woodwinds and Brass", "abbrev": "W. & B." },
              { "first": 2, "last": 3, "full": "Solo Pair", "abbrev": "Solo" },
              { "first": 5, "last": 5, "full": "Strings", "abbrev": "Str." } ] })json";

// Right to left from the staff lines: the staff names a gap away, then the brackets, then
// the group names, each group name clear of one beside it; the margin holds them all.
TEST_F(Drawing, NamesBracketsAndGroupNamesLieSideBySide)
{
    const std::string svg = NtvDrawing::Svg({{"", NtvDrawing::Systems(Load(NTV_VERSION_1100, kImported), false)}});
    const std::vector<std::string> systems = SystemsOf(svg);
    ASSERT_EQ(systems.size(), 2u);
    for (const std::string &system : systems) {
        SCOPED_TRACE(system.substr(0, 16));
        const int left = StaffLinesStart(system);
        const std::vector<DrawnText> staves = Texts(system, "data-staff"), groups = Texts(system, "data-group");
        const std::vector<int> brackets = BracketUprights(system);
        ASSERT_EQ(staves.size(), 5u);
        ASSERT_EQ(groups.size(), 3u);
        ASSERT_EQ(brackets.size(), 3u);
        int namesLeft = left;
        for (const DrawnText &n : staves) {
            EXPECT_LE(n.x, left - 4) << n.text << " ends a gap before the staff lines";
            namesLeft = std::min(namesLeft, n.x - n.NarrowWidth());
        }
        const int bracketsLeft = *std::min_element(brackets.begin(), brackets.end());
        EXPECT_LT(*std::max_element(brackets.begin(), brackets.end()), namesLeft) << "brackets left of every name";
        for (const DrawnText &g : groups) {
            EXPECT_LT(g.x, bracketsLeft) << g.text;
            EXPECT_GE(g.x - g.BroadWidth(), 0) << g.text << " fits the margin";
            for (const DrawnText &other : groups) {
                if (other.id < g.id && std::abs(other.y - g.y) < g.size) {
                    EXPECT_TRUE(other.x < g.x - g.NarrowWidth() || g.x < other.x - other.NarrowWidth())
                        << other.text << " beside " << g.text;
                }
            }
        }
        for (const DrawnText &n : staves)
            EXPECT_GE(n.x - n.BroadWidth(), 0) << n.text << " fits the margin";
    }
}

// A position moves a name further left of its place, never to the right of it: a staff
// name into the staff lines, a group name into the brackets.
TEST_F(Drawing, PositionsMoveNamesLeftOfTheirPlaceOnly)
{
    const std::string svg = NtvDrawing::Svg({{"", NtvDrawing::Systems(Load(NTV_VERSION_1100, R"json({
      "measures": 2, "measuresPerSystem": 1, "defaults": { "groupNamePosition": [-300, 0] },
      "staves": [ { "id": 1, "full": "Left", "fullPosition": [-40, 0] },
                  { "id": 2, "full": "Right", "fullPosition": [30, 0] }, { "id": 3, "full": "Zero" } ],
      "groups": [ { "first": 1, "last": 3, "full": "Own", "abbrev": "Default", "fullPosition": [-400, 0] },
                  { "first": 2, "last": 3, "full": "Inner", "fullPosition": [10, 0] } ] })json"),
                                                                                      false)}});
    const std::vector<std::string> systems = SystemsOf(svg);
    ASSERT_EQ(systems.size(), 2u);
    const int left = StaffLinesStart(systems[0]);
    const auto x = [](const std::vector<DrawnText> &names, int id) {
        for (const DrawnText &n : names)
            if (n.id == id)
                return n.x;
        ADD_FAILURE() << "no name " << id;
        return 0;
    };
    const std::vector<DrawnText> staves = Texts(systems[0], "data-staff"), groups = Texts(systems[0], "data-group");
    EXPECT_EQ(x(staves, 1), left - 40);
    EXPECT_EQ(x(staves, 2), x(staves, 3)) << "a position to the right keeps the name at its place";
    EXPECT_LT(x(staves, 3), left);
    EXPECT_EQ(x(groups, 1), left - 400) << "the group's own position";
    const std::vector<int> brackets = BracketUprights(systems[0]);
    EXPECT_LT(x(groups, 2), *std::min_element(brackets.begin(), brackets.end()));
    EXPECT_EQ(x(Texts(systems[1], "data-group"), 1), StaffLinesStart(systems[1]) - 300) << "the default position";
}

// Group names beside each other go ever further left; however many of the longest there
// are, the picture's left side keeps a size it can state and every name lies inside it.
TEST_F(Drawing, ManyLongGroupNamesBesideEachOtherStayInsideThePicture)
{
    NtvDrawnSystem system;
    system.number = 1;
    system.firstMeasure = 1;
    system.end = 2;
    NtvDrawnName staff;
    staff.id = 1;
    staff.raw = staff.name = "Flute";
    system.staves.push_back(staff);
    /* Each name as wide as a name is counted at most: all of them together are wider
     * than a 32-bit count of pixels. */
    const std::string letters(2600, 'M');
    for (int16_t id = 1; id <= 2200; ++id) {
        NtvDrawnName group;
        group.id = id;
        group.raw = "^size(400)" + letters;
        group.name = letters;
        group.firstSlot = group.lastSlot = 1;
        system.groups.push_back(group);
    }
    const std::string svg = NtvDrawing::Svg({{"", {system}}});
    const long long width = std::stoll(Attribute(svg, "<svg ", "width"));
    EXPECT_GT(width, 0);
    size_t names = 0;
    for (size_t at = svg.find("<text x=\""); at != std::string::npos; at = svg.find("<text x=\"", at + 1)) {
        if (svg.find("data-group=", at) > svg.find('>', at))
            continue;
        const long long x = std::strtoll(svg.c_str() + at + 9, nullptr, 10);
        EXPECT_GE(x - static_cast<long long>(letters.size()) * 400 * 2 / 5, 0) << "group name " << names + 1;
        EXPECT_LE(x, width);
        ++names;
    }
    EXPECT_EQ(names, system.groups.size());
}

// A name with line breaks draws a line for each, right-aligned, and needs the room of its
// widest line; the listing shows the breaks, so each name keeps to its line, however long.
TEST_F(Drawing, LineBreaksInANameDrawLinesAndTheListingKeepsOneLineEach)
{
    const std::string wide(40, 'a'), half(20, 'a');
    const std::string score = R"json({ "measures": 1, "staves": [ { "id": 1, "full": "Violin\r\nSolo" },
      { "id": 2, "full": ")json" + half + "\\n" + half + R"json(" }, { "id": 3, "full": ")json" + std::string(600, 'b') +
                              R"json(" } ] })json";
    const auto systems = NtvDrawing::Systems(Load(NTV_VERSION_1100, score), false);
    const std::string svg = NtvDrawing::Svg({{"", systems}});
    const std::string x = Attribute(svg, "data-staff=\"1\"", "x");
    EXPECT_NE(svg.find("data-staff=\"1\">Violin<tspan x=\"" + x + "\" dy=\"14\">Solo</tspan></text>"), std::string::npos)
        << svg;

    const std::string listing = NtvDrawing::Text(systems);
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 4) << listing;
    EXPECT_NE(listing.find("  staff 1    \"Violin\\r\\nSolo\"             full   at 0,0\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\"" + std::string(600, 'b') + "\" full   at 0,0\n"), std::string::npos) << listing;

    /* Two lines of twenty letters need the room of twenty, not of forty. */
    const auto start = [&](const std::string &name) {
        const std::string one = R"json({ "measures": 1, "staves": [ { "id": 1, "full": ")json" + name + "\" } ] }";
        return StaffLinesStart(NtvDrawing::Svg({{"", NtvDrawing::Systems(Load(NTV_VERSION_1100, one), false)}}));
    };
    EXPECT_EQ(start(half + "\\n" + half), start(half));
    EXPECT_GT(start(wide), start(half));
}

} // namespace
