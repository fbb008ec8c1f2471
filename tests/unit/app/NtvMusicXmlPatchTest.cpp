// The in-place change of a MusicXML text: each case is a document (its second measure
// written as the case says) and the exact text expected, so a byte changed anywhere else
// fails.
#ifdef NTV_WITH_MUSICXML
#include <gtest/gtest.h>

#include <algorithm>

#include "app/NtvAppError.h"
#include "app/musicxml/NtvMusicXmlPatch.h"

namespace {

// The exact markup expected for the plain name "Flute", which the parameterized cases below ask
// the patch to write.
const char *const kDisplay =
    "<part-abbreviation-display><display-text>Flute</display-text></part-abbreviation-display>";

// The frame around the measure is the same for input and expected text, so comparing two whole
// documents also covers every byte outside the measure. The argument second may hold more than one
// measure, and declaration goes in front of the root element.
std::string Document(const std::string &second, const std::string &declaration = "")
{
    return declaration + "<score-partwise>\n  <part-list><score-part id=\"P1\"><part-name>Flute</part-name>"
                         "</score-part></part-list>\n  <part id=\"P1\">\n    <measure number=\"1\"><note/></measure>\n    " +
           second + "\n  </part>\n</score-partwise>\n";
}

struct PatchCase {
    const char *what;
    std::string second;   /* the second measure as written */
    // Put into the same frame as the input before the comparison, so it must match byte for byte,
    // white space and quote style included.
    std::string expected; /* the same after the patch */
};

class Patch : public ::testing::TestWithParam<PatchCase> {};

TEST_P(Patch, ChangesOnlyThePrintOfTheMeasure)
{
    const PatchCase &c = GetParam();
    // The names of a measure stand in the order of the part ids: measure 2 gets "Flute" for P1.
    // The last argument is the name that error messages use for the document.
    const std::string out = NtvMusicXmlPatch::Apply(Document(c.second), {"P1"}, {{2, {"Flute"}}}, "score.musicxml");
    EXPECT_EQ(out, Document(c.expected)) << c.what;
}

// A std::string, so that + can join it to the literals around it in the table.
const std::string D = kDisplay;

// Each case is one state the second measure can be in. A self-closing measure or print has to be
// opened into a start and an end tag; for the print only the slash goes, so the space before it
// stays. A print with children on their own lines gets the display on a new line at their indent.
// In the last case the > inside x="a>b" must not end the tag, and the <print> inside CDATA must
// not be taken for an existing one.
INSTANTIATE_TEST_SUITE_P(
    Measures, Patch,
    ::testing::Values(
        PatchCase{"no print: one added first, indented like the first child",
                  "<measure number=\"2\">\n      <note/>\n    </measure>",
                  "<measure number=\"2\">\n      <print>" + D + "</print>\n      <note/>\n    </measure>"},
        PatchCase{"a print with layout: the display is its last child",
                  "<measure number=\"2\"><print new-system=\"yes\">\n  <system-layout/>\n</print><note/></measure>",
                  "<measure number=\"2\"><print new-system=\"yes\">\n  <system-layout/>\n  " + D +
                      "\n</print><note/></measure>"},
        PatchCase{"a display of its own is replaced, the name display before it kept",
                  "<measure number=\"2\"><print><part-name-display/><part-abbreviation-display>"
                  "<display-text>Fl.</display-text></part-abbreviation-display></print></measure>",
                  "<measure number=\"2\"><print><part-name-display/>" + D + "</print></measure>"},
        PatchCase{"an empty print keeps its attributes",
                  "<measure number=\"2\"><print new-page='yes' /></measure>",
                  "<measure number=\"2\"><print new-page='yes' >" + D + "</print></measure>"},
        PatchCase{"an empty measure", "<measure number=\"2\"/>",
                  "<measure number=\"2\"><print>" + D + "</print></measure>"},
        PatchCase{"markup in comments, CDATA, attribute values and processing instructions is not read",
                  "<!-- <measure> --><measure number=\"2\" x=\"a>b\"><![CDATA[<print>]]><?pi <print>?><note/></measure>",
                  "<!-- <measure> --><measure number=\"2\" x=\"a>b\"><print>" + D +
                      "</print><![CDATA[<print>]]><?pi <print>?><note/></measure>"}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST(PatchText, NamesAreWrittenInTheDeclaredEncodingOrAsReferences)
{
    // The name mixes a font command, an accidental command, an ampersand and a two-byte UTF-8
    // letter. The accidental splits the text into two display-text elements, and the font set at
    // the start has to be repeated on the second.
    const std::string name = "^font(Times)B^flat() Clarinet & \xC3\xA9";
    const std::string utf8 = NtvMusicXmlPatch::Display(name, true);
    EXPECT_EQ(utf8, "<part-abbreviation-display><display-text font-family=\"Times\">B</display-text>"
                    "<accidental-text>flat</accidental-text><display-text font-family=\"Times\"> Clarinet &amp; \xC3\xA9</display-text>"
                    "</part-abbreviation-display>");
    // The declared encoding is not UTF-8, so the UTF-8 bytes C3 A9 copied as they are would be
    // read as two Latin-1 characters.
    const std::string latin = Document("<measure number=\"2\"/>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
    const std::string out = NtvMusicXmlPatch::Apply(latin, {"P1"}, {{2, {"\xC3\xA9t\xC3\xA9\r"}}}, "latin.xml");
    // A character reference means the same in every encoding: C3 A9 is U+00E9 and is written
    // &#xE9;. The carriage return needs one as well, since an XML parser turns a literal one into
    // a line feed.
    EXPECT_NE(out.find("<display-text>&#xE9;t&#xE9;&#13;</display-text>"), std::string::npos) << out;
    // An empty name still gives a display element, with no display-text in it.
    EXPECT_EQ(NtvMusicXmlPatch::Display("", true), "<part-abbreviation-display/>");
}

TEST(PatchText, PartsAreFoundByIdWhateverTheirOrder)
{
    // The parts stand as B, A while the ids are passed as A, B, so pairing names with parts by
    // position in the text would swap them. The measures carry no number, so measure 2 can only be
    // found by counting.
    const std::string text = "<score-partwise><part id=\"B\"><measure/><measure/></part>"
                             "<part id=\"A\"><measure/><measure/></part></score-partwise>";
    const std::string out = NtvMusicXmlPatch::Apply(text, {"A", "B"}, {{2, {"Alpha", "Beta"}}}, "s.xml");
    EXPECT_EQ(out, "<score-partwise><part id=\"B\"><measure/><measure><print><part-abbreviation-display><display-text>"
                   "Beta</display-text></part-abbreviation-display></print></measure></part>"
                   "<part id=\"A\"><measure/><measure><print><part-abbreviation-display><display-text>Alpha"
                   "</display-text></part-abbreviation-display></print></measure></part></score-partwise>");
    // With no measure to change, the text comes back byte for byte.
    EXPECT_EQ(NtvMusicXmlPatch::Apply(text, {"A", "B"}, {}, "s.xml"), text);
}

/* The line and column of the first occurrence of what in text. */
std::pair<size_t, size_t> Place(const std::string &text, const std::string &what)
{
    // Line and column both count from zero, and the column is in bytes, not characters.
    const size_t at = text.find(what);
    // On the first line there is no line break to find, and the column is then counted from the
    // start of the text.
    const size_t lineStart = text.rfind('\n', at);
    return {static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(at), '\n')),
            at - (lineStart == std::string::npos ? 0 : lineStart + 1)};
}

TEST(PatchText, TheOutlineLeavesOutTheMusicAndKeepsThePlacesOfWhatIsLeft)
{
    // The attributes follow a note on the same line, so their column would shift if the note were
    // cut without making up for its width. The two-byte letter sits in the dropped words and would
    // show a count that mixes bytes and characters.
    const std::string text = Document("<measure number=\"2\"><note><step>C</step></note>\n      <note/>"
                                      "<attributes><staves>2</staves></attributes>\n      <print new-system=\"yes\"/>"
                                      "<direction><words>\xC3\xA9</words></direction>\n    </measure>\n"
                                      "    <measure number=\"3\"><!-- kept whole --><note/></measure>");
    const std::string outline = NtvMusicXmlPatch::Outline(text, "s.xml");
    EXPECT_EQ(outline.find("<step>"), std::string::npos) << outline;
    EXPECT_EQ(outline.find("<words>"), std::string::npos) << outline;
    // The closing root tag is in the list because it comes last: a line lost anywhere before it
    // would move it.
    for (const char *kept : {"<attributes><staves>2</staves></attributes>", "<print new-system=\"yes\"/>",
                             "<measure number=\"3\"><!-- kept whole --><note/></measure>", "</score-partwise>"})
        EXPECT_EQ(Place(outline, kept), Place(text, kept)) << kept;
    // Keeping the places must not mean blanking the music byte for byte; the outline has to come
    // out shorter.
    EXPECT_LT(outline.size(), text.size());
    // A measure whose end tags do not match is read in full, and refused there.
    const std::string broken = Document("<measure number=\"2\"><note><pitch><step>C</step></note></measure>");
    // Here </note> arrives while <pitch> is still open. Leaving out the music must not hide that.
    EXPECT_THROW(NtvMusicXmlPatch::Outline(broken, "s.xml"), NtvAppError);
}

TEST(PatchText, AMissingMeasureOrATruncatedTextIsRefused)
{
    const std::string text = Document("<measure number=\"2\"/>");
    // The frame has two measures, so asking for the third fails. The second text is cut in half,
    // and the third opens a comment after the root that never closes. The last literal becomes a
    // std::string up to its first NUL, so the patch sees only FF FE and <, and has to know UTF-16
    // by its byte order mark.
    for (const auto &[document, measure, expected] :
         {std::tuple<std::string, int, const char *>{text, 3, "part P1 has no measure 3"},
          {text.substr(0, text.size() / 2), 2, "the document ends inside"}, {text + "<!-- ", 2, "ends inside markup"},
          {"\xFF\xFE<\0s\0", 2, "UTF-16"}}) {
        try {
            NtvMusicXmlPatch::Apply(document, {"P1"}, {{measure, {"Flute"}}}, "s.xml");
            ADD_FAILURE() << "not refused: " << expected;
        } catch (const NtvAppError &e) {
            // Only a part of the message is compared, so the words around it may change without
            // breaking the test.
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the document's name.
            EXPECT_EQ(std::string(e.what()).rfind("s.xml", 0), 0u) << e.what();
        }
    }
}

} // namespace
#endif
