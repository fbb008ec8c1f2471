// notavia import and export: the corpus of real scores (build/corpus, prepared by
// tests/corpus/prepare.sh), read here independently with the XML library; picks at a
// later system exported and loaded by the notation engine of the corpus; refusals of
// damaged files. Native builds only: the Windows program has no MusicXML.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <pugixml.hpp>
#include <zip.h>

#include "tests/e2e/NtvE2E.h"

namespace {

using json = nlohmann::json;
using NtvE2E::RunProgram;

const std::string kCorpus = NTV_E2E_CORPUS_DIR;

/* Skips the test when the program under test has no MusicXML commands. */
bool HasMusicXml()
{
    static const bool has = RunProgram({"--help"}).out.find("notavia import") != std::string::npos;
    return has;
}
#define NEEDS_MUSICXML()                                                                                              \
    if (!HasMusicXml())                                                                                               \
    GTEST_SKIP() << "this build of notavia has no MusicXML"

std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> files;
    if (std::filesystem::is_directory(kCorpus + "/musicxml"))
        for (const auto &entry : std::filesystem::directory_iterator(kCorpus + "/musicxml"))
            if (entry.path().extension() == ".musicxml")
                files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

/* ---- an independent reading of a MusicXML file ------------------------------------ */

struct Part {
    std::string id, full, abbrev; /* as the host holds them: flat and sharp as tags, hidden as empty */
    int staves = 1;
};
struct Read {
    std::vector<Part> parts;
    /* first and last staff, from 1, in start order: the part groups, and the group of each
     * part of several staves (after the part groups that start with it) */
    std::vector<std::pair<int, int>> groups;
    int measures = 0;
    std::vector<int> starts; /* measures that start a system after the first */
    /* part id -> measure -> the texts of its part-abbreviation-display */
    std::map<std::string, std::map<int, std::string>> displays;
};

std::string HostText(std::string text)
{
    for (const auto &[sign, tag] : {std::pair<std::string, std::string>{"\u266D", "^flat()"}, {"\u266F", "^sharp()"}})
        for (size_t at = text.find(sign); at != std::string::npos; at = text.find(sign, at + tag.size()))
            text.replace(at, sign.size(), tag);
    return text;
}

std::string NameOf(const pugi::xml_node &node)
{
    return std::string(node.attribute("print-object").value()) == "no" ? "" : HostText(node.text().get());
}

std::string DisplayText(const pugi::xml_node &display)
{
    std::string text;
    for (const pugi::xml_node &child : display.children())
        text += std::string(child.name()) == "accidental-text"
                    ? (std::string(child.text().get()) == "flat" ? "\u266D" : "\u266F")
                    : child.text().get();
    return text;
}

Read ReadMusicXml(const std::string &path)
{
    Read r;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(path.c_str())) << path;
    const pugi::xml_node score = doc.child("score-partwise");
    std::map<std::string, int> staves; /* part id -> its staves */
    for (const pugi::xml_node &part : score.children("part"))
        if (const pugi::xml_node n = part.child("measure").child("attributes").child("staves"))
            staves[part.attribute("id").value()] = n.text().as_int();
    // Groups over parts (from 1) first; a part's own group is marked by a negative first.
    std::vector<std::pair<int, int>> overParts;
    std::map<std::string, int> open;
    for (const pugi::xml_node &node : score.child("part-list").children()) {
        const std::string name = node.name();
        if (name == "score-part") {
            r.parts.push_back({node.attribute("id").value(), NameOf(node.child("part-name")),
                               NameOf(node.child("part-abbreviation")), std::max(1, staves[node.attribute("id").value()])});
            if (r.parts.back().staves > 1)
                overParts.push_back({-static_cast<int>(r.parts.size()), 0});
        } else if (name == "part-group") {
            const std::string number = node.attribute("number").as_string("1");
            if (std::string(node.attribute("type").value()) == "start") {
                open[number] = static_cast<int>(overParts.size());
                overParts.push_back({static_cast<int>(r.parts.size()) + 1, 0});
            } else {
                overParts[static_cast<size_t>(open[number])].second = static_cast<int>(r.parts.size());
            }
        }
    }
    std::vector<int> firstStaff(1, 1);
    for (const Part &p : r.parts)
        firstStaff.push_back(firstStaff.back() + p.staves);
    for (const auto &[first, last] : overParts) {
        const int part = first < 0 ? -first : first;
        r.groups.push_back({firstStaff[static_cast<size_t>(part - 1)],
                            firstStaff[static_cast<size_t>(first < 0 ? part : last)] - 1});
    }
    std::set<int> starts;
    for (const pugi::xml_node &part : score.children("part")) {
        int m = 0;
        for (const pugi::xml_node &measure : part.children("measure")) {
            ++m;
            for (const pugi::xml_node &print : measure.children("print")) {
                if (m > 1 && (std::string(print.attribute("new-system").value()) == "yes" ||
                              std::string(print.attribute("new-page").value()) == "yes"))
                    starts.insert(m);
                if (const pugi::xml_node d = print.child("part-abbreviation-display"))
                    r.displays[part.attribute("id").value()][m] = DisplayText(d);
            }
        }
        r.measures = m;
    }
    r.starts.assign(starts.begin(), starts.end());
    return r;
}

/* The plain text of a host name as drawn (the host draws "b" for its flat tag). */
std::string Drawn(const std::string &text)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, 7, "^flat()") == 0) {
            out += "\u266D";
            at += 7;
        } else if (text.compare(at, 8, "^sharp()") == 0) {
            out += "\u266F";
            at += 8;
        } else {
            out += text[at++];
        }
    }
    return out;
}

/* What a rendering shows of each system's names and their places, without the slot
 * (full or abbreviated) and the staff list they are drawn from. */
std::string NamesDrawn(const std::string &rendering)
{
    static const std::regex slot("\"(\\s+)(full|abbr)(\\s+)at "), list(", staff list [0-9]+\\)");
    return std::regex_replace(std::regex_replace(rendering, slot, "\"$1$3at "), list, ")");
}

class MusicXml : public NtvE2E::Test {
protected:
    /* notavia import FILE --out NAME; the score file written, without the source it keeps. */
    json Import(const std::string &file, const std::string &name)
    {
        const NtvE2E::RunResult run = RunProgram({"import", file, "--out", Path(name)});
        EXPECT_EQ(run.status, 0) << run;
        json score = NtvE2E::ReadJson(Path(name));
        if (score.is_object())
            score.erase("musicxmlSource");
        return score;
    }
    /* What the host draws of a score file. */
    std::string Render(const std::string &score, const std::string &hostVersion = "0x11000000")
    {
        const NtvE2E::RunResult run = RunProgram({"render", score, "--host-version", hostVersion});
        EXPECT_EQ(run.status, 0) << run;
        return run.out;
    }
};

/* ---- every corpus score imports as its MusicXML says ------------------------------- */

TEST_F(MusicXml, EveryCorpusScoreImportsWithItsPartsNamesGroupsAndSystems)
{
    NEEDS_MUSICXML();
    const std::vector<std::string> files = CorpusFiles();
    ASSERT_EQ(files.size(), 46u) << "the corpus is not prepared in " << kCorpus
                                 << " (run tests/corpus/prepare.sh, or ./run test)";
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        const Read expected = ReadMusicXml(file);
        const json score = Import(file, "score.json");
        ASSERT_TRUE(score.is_object());
        // A part of several staves is that many unnamed staves under a group of its names.
        json staves = json::array(), partGroups = json::array();
        for (const Part &part : expected.parts) {
            for (int k = 0; k < part.staves; ++k)
                staves.push_back({{"id", staves.size() + 1},
                                  {"full", part.staves > 1 ? "" : part.full},
                                  {"abbrev", part.staves > 1 ? "" : part.abbrev}});
            if (part.staves > 1)
                partGroups.push_back({{"last", staves.size()}, {"full", part.full}, {"abbrev", part.abbrev}});
        }
        EXPECT_EQ(score["staves"], staves);
        std::vector<std::pair<int, int>> groups;
        json named = json::array();
        for (const json &g : score.value("groups", json::array())) {
            groups.push_back({g["first"].get<int>(), g["last"].get<int>()});
            for (const json &p : partGroups)
                if (p["last"] == g["last"] && p["full"] == g["full"] && p["abbrev"] == g["abbrev"])
                    named.push_back(p);
        }
        EXPECT_EQ(groups, expected.groups);
        EXPECT_EQ(named.size(), partGroups.size()) << "each part of several staves has a group of its names";
        EXPECT_EQ(score["measures"], std::max(expected.measures, 1));
        if (expected.starts.empty()) {
            EXPECT_FALSE(score.contains("systems")) << "a file without system starts is laid out by the rule";
        } else {
            std::vector<int> starts;
            for (const json &s : score["systems"])
                if (s["first"] != 1)
                    starts.push_back(s["first"].get<int>());
            EXPECT_EQ(starts, expected.starts);
        }
    }
}

/* ---- a pick at a later system, exported ------------------------------------------- */

struct PickCase {
    const char *score;
    uint32_t hostVersion;
    int system; /* the system picked (its first measure is selected) */
};

std::ostream &operator<<(std::ostream &os, const PickCase &c) { return os << c.score << "@" << std::hex << c.hostVersion; }

class MusicXmlPick : public MusicXml, public ::testing::WithParamInterface<PickCase> {};

TEST_P(MusicXmlPick, ExportShowsTheFullNamesExactlyThereAndLoadsInTheNotationEngine)
{
    NEEDS_MUSICXML();
    const PickCase &c = GetParam();
    const std::string source = kCorpus + "/musicxml/" + c.score + ".musicxml";
    ASSERT_TRUE(NtvE2E::Exists(source)) << "the corpus is not prepared (run tests/corpus/prepare.sh)";
    const Read original = ReadMusicXml(source);
    Import(source, "score.json");

    // The system's first measure, from what the host draws of the imported score.
    const NtvE2E::RunResult report = RunProgram({"run", Path("score.json"), "--select", "1", "--report", Path("layout.json")});
    const json systems = NtvE2E::ReadJson(Path("layout.json"))["systems"];
    ASSERT_GT(systems.size(), static_cast<size_t>(c.system)) << report;
    const int first = systems[c.system - 1]["firstMeasure"];
    const int next = systems[c.system]["firstMeasure"];

    const std::string version = std::to_string(c.hostVersion);
    const NtvE2E::RunResult run = RunProgram({"run", Path("score.json"), "--host-version", version, "--select",
                                              std::to_string(first), "--out", Path("picked.json"), "--musicxml",
                                              Path("picked.musicxml")});
    ASSERT_EQ(run.status, 0) << run;

    const Read picked = ReadMusicXml(Path("picked.musicxml"));
    ASSERT_EQ(picked.parts.size(), original.parts.size());
    // The music comes back with the names: the score file keeps its source.
    const auto notes = [](const std::string &path) {
        pugi::xml_document doc;
        doc.load_file(path.c_str());
        return doc.select_nodes("//note").size();
    };
    EXPECT_EQ(notes(Path("picked.musicxml")), notes(source));
    EXPECT_EQ(picked.measures, std::max(original.measures, 1));
    for (size_t p = 0; p < picked.parts.size(); ++p) {
        SCOPED_TRACE(picked.parts[p].id);
        const std::map<int, std::string> expected = {{first, Drawn(original.parts[p].full)},
                                                     {next, Drawn(original.parts[p].abbrev)}};
        const auto shown = picked.displays.find(picked.parts[p].id);
        using Shown = std::map<int, std::string>;
        EXPECT_EQ(shown == picked.displays.end() ? Shown() : shown->second, expected);
    }

    // The notation engine loads it with the same parts and measures.
    const std::string command = "node '" + kCorpus + "/webmscore-tool.mjs' check '" + Path("picked.musicxml") + "' >'" +
                                Path("engine.out") + "' 2>'" + Path("engine.err") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << NtvE2E::ReadText(Path("engine.err"));
    const json loaded = json::parse(NtvE2E::ReadText(Path("engine.out")), nullptr, false);
    ASSERT_TRUE(loaded.is_object()) << NtvE2E::ReadText(Path("engine.out"));
    EXPECT_EQ(loaded["parts"].size(), original.parts.size());
    EXPECT_EQ(loaded["measures"], std::max(original.measures, 1));

    // Read back, the file draws what the picked score draws: the full names at that
    // system through its first measure's full-names bits, which hosts before them do not
    // read, so a pick on such a host is compared with the names drawn on a host that does.
    Import(Path("picked.musicxml"), "again.json");
    if (c.hostVersion >= 0x10000000)
        EXPECT_EQ(Render(Path("again.json"), version), Render(Path("picked.json"), version));
    else
        EXPECT_EQ(NamesDrawn(Render(Path("again.json"), "0x10000000")), NamesDrawn(Render(Path("picked.json"), version)));
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, MusicXmlPick,
    ::testing::Values(PickCase{"Fugue_1", 0x11000000, 3}, PickCase{"Fugue_1", 0x10000000, 2},
                      PickCase{"02-Symphony_Orchestra", 0x11000000, 2}, PickCase{"Brassed_Up", 0x10000000, 4},
                      PickCase{"02-Symphony_Orchestra", 0x0F000000, 2}, PickCase{"03-Jazz_Combo", 0x0C000000, 2},
                      PickCase{"Fugue_1", 0x07000000, 2}),
    [](const auto &info) {
        std::ostringstream version;
        version << std::hex << std::setw(2) << std::setfill('0') << (info.param.hostVersion >> 24);
        std::string name = std::string(info.param.score) + "_v" + version.str();
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

/* ---- import, export, import ------------------------------------------------------- */

TEST_F(MusicXml, ImportExportImportKeepsStavesNamesGroupsAndSystems)
{
    NEEDS_MUSICXML();
    const std::vector<std::string> files = CorpusFiles();
    ASSERT_EQ(files.size(), 46u) << "the corpus is not prepared in " << kCorpus;
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        const json first = Import(file, "first.json");
        const NtvE2E::RunResult exported = RunProgram({"export", Path("first.json"), "--musicxml", Path("out.musicxml")});
        ASSERT_EQ(exported.status, 0) << exported;
        const json second = Import(Path("out.musicxml"), "second.json");
        for (const char *key : {"measures", "timeSignature", "timeSignatures", "staves", "groups", "fullNameMeasures"})
            EXPECT_EQ(first.value(key, json()), second.value(key, json())) << key;
        EXPECT_EQ(Render(Path("first.json")), Render(Path("second.json"))) << "the systems drawn differ";
    }
}

/* Names: font, size and signs through the display forms and the host's tags, and what
 * is not carried listed as a warning; the names come back the same through an export. */
TEST_F(MusicXml, NamesCarryFontSizeAndSignsAndWarnOfTheRest)
{
    NEEDS_MUSICXML();
    NtvE2E::WriteText(Path("names.musicxml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="4.0">
  <part-list>
    <part-group type="start" number="1"><group-name>Woodwinds</group-name><group-abbreviation>Ww.</group-abbreviation></part-group>
    <score-part id="A"><part-name font-family="Times" font-size="12">Clarinet in B&#x266D;</part-name>
      <part-abbreviation font-weight="bold">Cl.</part-abbreviation></score-part>
    <score-part id="B"><part-name>Horn in F</part-name>
      <part-name-display><display-text font-family="Arial">Horn in F</display-text><accidental-text>sharp</accidental-text>
        <display-text font-size="9"> 2</display-text><accidental-text>natural</accidental-text></part-name-display>
      <part-abbreviation>Hn. &#x2192;</part-abbreviation></score-part>
    <part-group type="stop" number="1"/>
  </part-list>
  <part id="A"><measure number="1"><attributes><divisions>1</divisions><time><beats>6</beats><beat-type>8</beat-type></time></attributes></measure>
    <measure number="2"><attributes><time><beats>3+2</beats><beat-type>8</beat-type></time></attributes></measure></part>
  <part id="B"><measure number="1"/><measure number="2"/></part>
</score-partwise>
)");
    const NtvE2E::RunResult run = RunProgram({"import", Path("names.musicxml"), "--out", Path("names.json")});
    ASSERT_EQ(run.status, 0) << run;
    const json score = NtvE2E::ReadJson(Path("names.json"));
    EXPECT_EQ(score["staves"][0]["full"], "^font(Times)^size(12)Clarinet in B^flat()");
    EXPECT_EQ(score["staves"][0]["abbrev"], "Cl.");
    EXPECT_EQ(score["staves"][1]["full"], "^font(Arial)Horn in F^sharp()^size(9) 2");
    EXPECT_EQ(score["staves"][1]["abbrev"], "Hn. ?");
    EXPECT_EQ(score["groups"], json::parse(R"([{"first":1,"last":2,"full":"Woodwinds","abbrev":"Ww."}])"));
    EXPECT_EQ(score["timeSignature"], json::parse("[6, 512]"));
    EXPECT_EQ(score["timeSignatures"], json::parse(R"([{"measure":2,"through":2,"timeSignature":[5,512]}])"));
    for (const char *warning : {"font-weight=\"bold\" is not carried", "the accidental natural is not carried",
                                "\"\u2192\" is not in the host's code page", "composite time signature 3+2/8 is carried as 5/8"})
        EXPECT_NE(run.err.find(warning), std::string::npos) << warning << "\n" << run;

    const NtvE2E::RunResult exported = RunProgram({"export", Path("names.json"), "--musicxml", Path("names2.musicxml")});
    ASSERT_EQ(exported.status, 0) << exported;
    const json again = Import(Path("names2.musicxml"), "again.json");
    EXPECT_EQ(again["staves"], score["staves"]);
    EXPECT_EQ(again["groups"], score["groups"]);
}

/* Names the file does not spell as it says, or spells with entities of a document type
 * that is not read: each is carried as the host can hold it, and the warning says what
 * is wrong and where. */
TEST_F(MusicXml, NamesNotSpelledAsDeclaredAreReportedWithTheirPlace)
{
    NEEDS_MUSICXML();
    struct Case {
        const char *name;
        std::string text; /* the part-name as written */
        const char *carried;
        std::string says;
        const char *never; /* what the warning must not hold */
    };
    const std::vector<Case> cases = {
        {"Latin-1 in a UTF-8 file", "Fl\xFBte \xE0 bec", "Fl?te ? bec",
         "part A: the name is not UTF-8 (byte 0xFB at byte 3 of the name, after \"Fl\")", "\xFB"},
        {"a truncated sequence", "Oboe \xE2\x99", "Oboe ??", "part A: the name is not UTF-8 (byte 0xE2 at byte 6", "code page"},
        {"an overlong form", "Horn \xC0\xAF", "Horn ??", "part A: the name is not UTF-8 (byte 0xC0 at byte 6", "code page"},
        {"an entity of the document type", "Violin &solo; &amp;c. &#x31;", "Violin &solo; &c. 1",
         "part A: the entity &solo; in part-name is not expanded", "entity &amp;"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        NtvE2E::WriteText(Path("n.musicxml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">\n"
                                              "<part-list>\n<score-part id=\"A\"><part-name>" + k.text +
                                                  "</part-name></score-part>\n</part-list>\n"
                                                  "<part id=\"A\"><measure number=\"1\"/></part>\n</score-partwise>\n");
        const NtvE2E::RunResult run = RunProgram({"import", Path("n.musicxml"), "--out", Path("n.json")});
        ASSERT_EQ(run.status, 0) << run;
        EXPECT_EQ(NtvE2E::ReadJson(Path("n.json"))["staves"][0]["full"], k.carried);
        EXPECT_NE(run.err.find("n.musicxml:4:1: " + k.says), std::string::npos) << run;
        EXPECT_EQ(run.err.find(k.never), std::string::npos) << run;
    }
}

/* ---- damaged files ---------------------------------------------------------------- */

/* A zip container of these entries (name, bytes). */
std::string Zip(const std::vector<std::pair<std::string, std::string>> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    for (const auto &[name, bytes] : entries) {
        char *copy = static_cast<char *>(std::malloc(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), copy);
        zip_file_add(zip, name.c_str(), zip_source_buffer(zip, copy, bytes.size(), 1), ZIP_FL_OVERWRITE);
    }
    zip_close(zip);
    std::string out;
    zip_stat_t st;
    if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
        out.resize(st.size);
        zip_source_read(buffer, out.data(), st.size);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

/* zip with the uncompressed size of its first central directory entry set to size. */
std::string WithCentralSize(std::string zip, uint32_t size)
{
    const size_t at = zip.find("PK\x01\x02");
    for (int i = 0; i < 4; ++i)
        zip[at + 24 + static_cast<size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return zip;
}

const char *const kSmall = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="4.0">
  <part-list>
    <score-part id="P1"><part-name>Flute</part-name></score-part>
  </part-list>
  <part id="P1"><measure number="1"/></part>
</score-partwise>
)";

std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct Damage {
    const char *name;
    std::string file, bytes;
    std::vector<std::string> says; /* what the message holds: the place and what is wrong */
};

void PrintTo(const Damage &d, std::ostream *os) { *os << d.name; }

class MusicXmlDamage : public MusicXml, public ::testing::WithParamInterface<Damage> {};

TEST_P(MusicXmlDamage, IsRefusedWithWhatAndWhereAndNothingWritten)
{
    NEEDS_MUSICXML();
    const Damage &d = GetParam();
    NtvE2E::WriteText(Path(d.file), d.bytes);
    NtvE2E::WriteText(Path("kept.json"), "{}\n");
    const NtvE2E::RunResult run = RunProgram({"import", Path(d.file), "--out", Path("kept.json")});
    EXPECT_EQ(run.status, 2) << run;
    for (const std::string &text : d.says)
        EXPECT_NE(run.err.find(text), std::string::npos) << "missing \"" << text << "\"\n" << run;
    EXPECT_EQ(NtvE2E::ReadText(Path("kept.json")), "{}\n") << "the output is left as it was";
    size_t files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(Dir()))
        ++files;
    EXPECT_EQ(files, 2u) << "no other file is written";
    const NtvE2E::RunResult toOut = RunProgram({"import", Path(d.file)});
    EXPECT_EQ(toOut.status, 2) << toOut;
    EXPECT_EQ(toOut.out, "") << "nothing is written to standard output either";
}

INSTANTIATE_TEST_SUITE_P(
    Files, MusicXmlDamage,
    ::testing::Values(
        Damage{"NotXml", "a.musicxml", "this is not a score\n", {"a.musicxml:", "not XML"}},
        Damage{"Truncated", "t.musicxml", std::string(kSmall).substr(0, 150), {"t.musicxml:4:", "not XML", "truncated"}},
        Damage{"NotAScore", "h.musicxml", "<html><body/></html>", {"h.musicxml:1:1:", "not a MusicXML score"}},
        Damage{"ZipWithoutScore", "z.mxl", Zip({{"readme.txt", "hello"}}), {"z.mxl", "a zip container without a score"}},
        Damage{"ZipWithTwoScoresAndNoContainer", "two.mxl", Zip({{"a.musicxml", kSmall}, {"notes.txt", "hi"}, {"b/c.xml", kSmall}}),
               {"two.mxl", "two scores, a.musicxml and b/c.xml"}},
        Damage{"EntryClaimsMoreThanIsRead", "big.mxl", WithCentralSize(Zip({{"score.musicxml", kSmall}}), 0xC0000000u),
               {"big.mxl/score.musicxml", "the entry unpacks to 3221225472 bytes, more than the 1073741824 read"}},
        Damage{"ContainerNamesMissingScore", "c.mxl",
               Zip({{"META-INF/container.xml", "<container><rootfiles><rootfile full-path=\"s.xml\"/></rootfiles></container>"}}),
               {"c.mxl", "s.xml", "does not hold"}},
        Damage{"DamagedScoreInZip", "d.mxl",
               Zip({{"META-INF/container.xml", "<container><rootfiles><rootfile full-path=\"s.xml\"/></rootfiles></container>"},
                    {"s.xml", std::string(kSmall).substr(0, 150)}}),
               {"d.mxl/s.xml:4:", "not XML"}},
        Damage{"PartListNamesMissingPart", "m.musicxml",
               Replace(kSmall, "</part-list>", "<score-part id=\"P2\"><part-name>Oboe</part-name></score-part></part-list>"),
               {"m.musicxml:5:", "part-list names part P2, which the score does not hold"}},
        Damage{"PartNotInPartList", "n.musicxml", Replace(kSmall, "</score-partwise>", "<part id=\"P9\"/></score-partwise>"),
               {"n.musicxml:7:", "part P9 is not in the part-list"}},
        Damage{"PartWithoutId", "i.musicxml", Replace(kSmall, "<part id=\"P1\">", "<part>"),
               {"i.musicxml:6:", "a part without an id"}},
        Damage{"MoreStavesThanTheHostHolds", "s.musicxml",
               Replace(Replace(Replace(kSmall, "</part-list>", "<score-part id=\"P2\"><part-name>Organ</part-name></score-part></part-list>"),
                               "<measure number=\"1\"/>", "<measure number=\"1\"><attributes><staves>32767</staves></attributes></measure>"),
                       "</score-partwise>", "<part id=\"P2\"><measure/></part></score-partwise>"),
               {"s.musicxml:5:", "part P2: more staves than the host's 32767"}},
        Damage{"PartsOfUnequalLength", "u.musicxml",
               Replace(Replace(kSmall, "</part-list>", "<score-part id=\"P2\"><part-name>Oboe</part-name></score-part></part-list>"),
                       "</score-partwise>", "<part id=\"P2\"><measure/><measure/></part></score-partwise>"),
               {"u.musicxml:7:", "part P2 has 2 measures where part P1 has 1"}}),
    [](const auto &info) { return std::string(info.param.name); });

/* Part groups that are not closed as they should be: each is mended as a reader of the
 * file would take it, with a warning that says where, and the score is read. */
TEST_F(MusicXml, UnbalancedPartGroupsAreMendedWithAWarning)
{
    NEEDS_MUSICXML();
    struct Case {
        const char *name;
        std::string list; /* the part-list's children; parts A, B, C */
        const char *groups;
        std::vector<std::string> says;
    };
    const auto part = [](const char *id) {
        return std::string("<score-part id=\"") + id + "\"><part-name>" + id + "</part-name></score-part>\n";
    };
    const std::string a = part("A"), b = part("B"), c = part("C");
    const std::string start = "<part-group type=\"start\"/>\n", stop = "<part-group type=\"stop\"/>\n";
    const std::vector<Case> cases = {
        {"start without stop (an unnamed brace)", a + start + b + c, R"([{"first":2,"last":3,"full":"","abbrev":""}])",
         {"p.musicxml:5:1: part-group 1 starts here and never stops; it is closed at the end of the part-list"}},
        {"stop without start", a + stop + b + c, "null",
         {"p.musicxml:5:1: part-group 1 stops without having started; the stop is ignored"}},
        {"start while open", start + a + start + b + c + stop, R"([{"first":1,"last":1,"full":"","abbrev":""},
                                                                    {"first":2,"last":3,"full":"","abbrev":""}])",
         {"p.musicxml:6:1: part-group 1 starts again before it stops (started at "}},
        {"two left open, reported in order", start + a + "<part-group type=\"start\" number=\"2\"/>" + b + c,
         R"([{"first":1,"last":3,"full":"","abbrev":""}, {"first":2,"last":3,"full":"","abbrev":""}])",
         {"p.musicxml:4:1: part-group 1 starts here and never stops", "p.musicxml:6:1: part-group 2 starts here and never stops"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::string file = "<?xml version=\"1.0\"?>\n<score-partwise version=\"4.0\">\n<part-list>\n" + k.list + "</part-list>\n";
        for (const char *id : {"A", "B", "C"})
            file += std::string("<part id=\"") + id + "\"><measure number=\"1\"/></part>\n";
        NtvE2E::WriteText(Path("p.musicxml"), file + "</score-partwise>\n");
        const NtvE2E::RunResult run = RunProgram({"import", Path("p.musicxml"), "--out", Path("p.json")});
        ASSERT_EQ(run.status, 0) << run;
        EXPECT_EQ(NtvE2E::ReadJson(Path("p.json")).value("groups", json()), json::parse(k.groups));
        for (const std::string &text : k.says)
            EXPECT_NE(run.err.find("warning: " + Path("") + text), std::string::npos) << text << "\n" << run;
    }
}

/* A part list written on one line, each part with a warning: every place is found in
 * time that does not grow with the line's length (finding each by counting from the
 * line's start takes minutes here), and the column counts characters, not bytes. */
TEST_F(MusicXml, PlacesOnOneLongLineAreFoundFast)
{
    NEEDS_MUSICXML();
    constexpr int kParts = 20000;
    std::string list, parts;
    for (int i = 1; i <= kParts; ++i) {
        const std::string id = "P" + std::to_string(i);
        list += "<score-part id=\"" + id + "\"><part-name>Fl\u00fbte " + id + "</part-name>"
                "<part-abbreviation font-weight=\"bold\">Fl.</part-abbreviation></score-part>";
        parts += "<part id=\"" + id + "\"><measure number=\"1\"/></part>";
    }
    const std::string file = "<?xml version=\"1.0\"?><score-partwise version=\"4.0\"><part-list>" + list + "</part-list>" +
                             parts + "</score-partwise>\n";
    NtvE2E::WriteText(Path("line.musicxml"), file);
    const auto began = std::chrono::steady_clock::now();
    const NtvE2E::RunResult run = RunProgram({"import", Path("line.musicxml"), "--out", Path("line.json")});
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ASSERT_EQ(run.status, 0) << run.command << "\n" << run.err.substr(0, 2000);
    EXPECT_LT(seconds, 60.0);
    size_t warnings = 0;
    for (size_t at = run.err.find("font-weight"); at != std::string::npos; at = run.err.find("font-weight", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, static_cast<size_t>(kParts));
    // The last part's place: characters (one "\u00fb" is two bytes) before its '<', plus one.
    const std::string last = "<score-part id=\"P" + std::to_string(kParts) + "\"";
    const size_t byte = file.find(last);
    size_t column = 1;
    for (size_t i = 0; i < byte; ++i)
        column += (static_cast<unsigned char>(file[i]) & 0xC0) != 0x80;
    EXPECT_NE(run.err.find("line.musicxml:1:" + std::to_string(column) + ": part P" + std::to_string(kParts) + ":"),
              std::string::npos)
        << column;
}

/* A valid container is read through its container file. */
TEST_F(MusicXml, CompressedScoreIsReadThroughItsContainer)
{
    NEEDS_MUSICXML();
    NtvE2E::WriteText(Path("s.mxl"),
                      Zip({{"META-INF/container.xml",
                            "<container><rootfiles><rootfile full-path=\"music/s.xml\"/></rootfiles></container>"},
                           {"other.xml", "<not-a-score/>"},
                           {"music/s.xml", kSmall}}));
    const json score = Import(Path("s.mxl"), "s.json");
    EXPECT_EQ(score["staves"], json::parse(R"([{"id":1,"full":"Flute","abbrev":""}])"));

    // A container whose local header disagrees with its central directory (here in the
    // time written), as some writers make them: unzip tools read it, and so does import.
    std::string loose = Zip({{"score.musicxml", kSmall}});
    ASSERT_EQ(loose.compare(0, 4, "PK\x03\x04", 4), 0);
    loose[10] = static_cast<char>(loose[10] ^ 0x21);
    NtvE2E::WriteText(Path("loose.mxl"), loose);
    EXPECT_EQ(Import(Path("loose.mxl"), "loose.json")["staves"], score["staves"]);

    // A container the notation engine wrote holds the same score as its plain file.
    const std::string engine = kCorpus + "/mxl/02-Symphony_Orchestra.mxl";
    ASSERT_TRUE(NtvE2E::Exists(engine)) << "the corpus is not prepared (run tests/corpus/prepare.sh)";
    EXPECT_EQ(Import(engine, "mxl.json"), Import(kCorpus + "/musicxml/02-Symphony_Orchestra.musicxml", "plain.json"));
}

/* The MusicXML of a run is one of its outputs: when another cannot be written, none is. */
TEST_F(MusicXml, RunWritesItsMusicXmlOnlyWithItsOtherOutputs)
{
    NEEDS_MUSICXML();
    NtvE2E::WriteText(Path("s.json"), R"({"measures": 8, "staves": [{"id": 1, "full": "Flute", "abbrev": "Fl."}]})");
    const NtvE2E::RunResult failed = RunProgram({"run", Path("s.json"), "--select", "5", "--musicxml", Path("s.musicxml"),
                                                 "--report", Path("missing/report.json")});
    EXPECT_EQ(failed.status, 2) << failed;
    EXPECT_FALSE(NtvE2E::Exists(Path("s.musicxml"))) << failed;

    const NtvE2E::RunResult run = RunProgram({"run", Path("s.json"), "--select", "5", "--musicxml", Path("s.musicxml")});
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_EQ(ReadMusicXml(Path("s.musicxml")).displays["P1"], (std::map<int, std::string>{{5, "Flute"}}));
}

/* Line breaks in names read back as written: a carriage return, which an XML reader
 * turns into a line feed where it stands as it is, goes out as a character reference. */
TEST_F(MusicXml, LineBreaksInNamesReadBackTheSame)
{
    NEEDS_MUSICXML();
    const json staves = json::parse(R"([{"id": 1, "full": "Violin\r\nI", "abbrev": "Vl.\rI"},
                                        {"id": 2, "full": "Viola\nII", "abbrev": "Va.\tII"}])");
    json score = json::parse(R"({"measures": 4})");
    score["staves"] = staves;
    score["groups"] = json::parse(R"([{"first": 1, "last": 2, "full": "Strings\r", "abbrev": "Str."}])");
    NtvE2E::WriteText(Path("cr.json"), score.dump());
    const NtvE2E::RunResult exported = RunProgram({"export", Path("cr.json"), "--musicxml", Path("cr.musicxml")});
    ASSERT_EQ(exported.status, 0) << exported;
    const json again = Import(Path("cr.musicxml"), "again.json");
    EXPECT_EQ(again["staves"], staves);
    EXPECT_EQ(again["groups"][0]["full"], "Strings\r");
}

/* XML holds no control character but tab, line feed and carriage return, not even as a
 * reference: the others are left out of a name, with a warning, so the file stays XML. */
TEST_F(MusicXml, ControlCharactersInNamesAreLeftOutWithAWarning)
{
    NEEDS_MUSICXML();
    json score = json::parse(R"({"measures": 4})");
    score["staves"] = json::parse(R"([{"id": 1, "full": "Vi\u0001olin\u001f", "abbrev": "Vl.\tI"}])");
    NtvE2E::WriteText(Path("ctl.json"), score.dump());
    const NtvE2E::RunResult exported = RunProgram({"export", Path("ctl.json"), "--musicxml", Path("ctl.musicxml")});
    ASSERT_EQ(exported.status, 0) << exported;
    EXPECT_NE(exported.err.find("the control character U+0001 cannot be written in MusicXML"), std::string::npos)
        << exported;
    const std::string text = NtvE2E::ReadText(Path("ctl.musicxml"));
    EXPECT_EQ(text.find("&#1;"), std::string::npos) << text;
    EXPECT_EQ(text.find("&#01;"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x01'), std::string::npos) << text;
    const json again = Import(Path("ctl.musicxml"), "ctl-again.json");
    EXPECT_EQ(again["staves"][0]["full"], "Violin");
    EXPECT_EQ(again["staves"][0]["abbrev"], "Vl.\tI");
}

/* A part of several staves (a piano, a harp) is that many staves without names under a
 * group of the part's names, as the host shows it; a pick draws that group's full name,
 * and the export makes it one part of that many staves again, its names shown there. */
TEST_F(MusicXml, APartOfSeveralStavesIsAGroupOfItsStavesAndExportsAsOnePart)
{
    NEEDS_MUSICXML();
    std::string measures;
    for (int m = 2; m <= 12; ++m)
        measures += "<measure number=\"" + std::to_string(m) + "\"/>";
    const auto part = [&](const char *id, const char *first) {
        return std::string("<part id=\"") + id + "\"><measure number=\"1\">" + first + "</measure>" + measures + "</part>\n";
    };
    NtvE2E::WriteText(Path("piano.musicxml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="4.0">
<part-list>
<part-group type="start" number="1"/>
<score-part id="V"><part-name>Violin</part-name><part-abbreviation>Vl.</part-abbreviation></score-part>
<score-part id="K"><part-name>Piano</part-name><part-abbreviation>Pno.</part-abbreviation></score-part>
<part-group type="stop" number="1"/>
<score-part id="H"><part-name>Harp</part-name><part-abbreviation>Hp.</part-abbreviation></score-part>
</part-list>
)" + part("V", "") + part("K", "<attributes><staves>2</staves></attributes>") +
                                                  part("H", "<attributes><staves>3</staves></attributes>") +
                                                  "</score-partwise>\n");
    const json score = Import(Path("piano.musicxml"), "piano.json");
    // Without its source the score file exports as the host draws it: the export itself
    // must make the group one part again.
    NtvE2E::WriteText(Path("piano.json"), score.dump());
    EXPECT_EQ(score["staves"], json::parse(R"([{"id":1,"full":"Violin","abbrev":"Vl."}, {"id":2,"full":"","abbrev":""},
        {"id":3,"full":"","abbrev":""}, {"id":4,"full":"","abbrev":""}, {"id":5,"full":"","abbrev":""},
        {"id":6,"full":"","abbrev":""}])"));
    EXPECT_EQ(score["groups"], json::parse(R"([{"first":1,"last":3,"full":"","abbrev":""},
        {"first":2,"last":3,"full":"Piano","abbrev":"Pno."}, {"first":4,"last":6,"full":"Harp","abbrev":"Hp."}])"));

    for (const char *version : {"0x11000000", "0x0C000000"}) {
        SCOPED_TRACE(version);
        const NtvE2E::RunResult run = RunProgram({"run", Path("piano.json"), "--host-version", version, "--select", "5",
                                                  "--musicxml", Path("picked.musicxml")});
        ASSERT_EQ(run.status, 0) << run;
        Read picked = ReadMusicXml(Path("picked.musicxml"));
        ASSERT_EQ(picked.parts.size(), 3u);
        EXPECT_EQ(picked.parts[1].full, "Piano");
        EXPECT_EQ(picked.parts[2].staves, 3);
        EXPECT_EQ(picked.groups, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {4, 6}}));
        using Shown = std::map<int, std::string>;
        EXPECT_EQ(picked.displays["P1"], (Shown{{5, "Violin"}, {9, "Vl."}}));
        EXPECT_EQ(picked.displays["P2"], (Shown{{5, "Piano"}, {9, "Pno."}}));
        EXPECT_EQ(picked.displays["P3"], (Shown{{5, "Harp"}, {9, "Hp."}}));
        EXPECT_EQ(run.err.find("group names"), std::string::npos) << "a part's group name is shown in the file\n" << run;
        const json again = Import(Path("picked.musicxml"), "again.json");
        EXPECT_EQ(again["staves"], score["staves"]);
        EXPECT_EQ(again["groups"], score["groups"]);
        EXPECT_EQ(again["fullNameMeasures"], json::parse("[5]"));
    }
}

/* A score file that did not come from MusicXML exports its skeleton and says so; one
 * from import carries its source through run into the export, as a container too. */
TEST_F(MusicXml, OnlyAScoreFileFromMusicXmlExportsItsMusic)
{
    NEEDS_MUSICXML();
    NtvE2E::WriteText(Path("s.json"), R"({"measures": 8, "staves": [{"id": 1, "full": "Flute", "abbrev": "Fl."}]})");
    const NtvE2E::RunResult skeleton = RunProgram({"export", Path("s.json"), "--musicxml", Path("s.mxl")});
    EXPECT_EQ(skeleton.status, 0) << skeleton;
    EXPECT_NE(skeleton.err.find("keeps no MusicXML source"), std::string::npos) << skeleton;
    EXPECT_NE(skeleton.err.find("no notes"), std::string::npos) << skeleton;
    EXPECT_EQ(Import(Path("s.mxl"), "again.json")["staves"], NtvE2E::ReadJson(Path("s.json"))["staves"]);

    const std::string source = NTV_E2E_SOURCE_DIR "/tests/e2e/fixtures/notes.musicxml";
    NtvE2E::WriteText(Path("notes.musicxml"), NtvE2E::ReadText(source));
    Import(Path("notes.musicxml"), "notes.json");
    const NtvE2E::RunResult exported = RunProgram({"export", Path("notes.json")});
    EXPECT_EQ(exported.status, 0) << exported;
    EXPECT_EQ(exported.out, NtvE2E::ReadText(source)) << "an export without a pick is the file imported";
    EXPECT_EQ(exported.err.find("keeps no MusicXML source"), std::string::npos) << exported;
}

/* run may replace the MusicXML file it reads: the file comes back whole, in one step. */
TEST_F(MusicXml, RunMayReplaceItsMusicXmlInput)
{
    NEEDS_MUSICXML();
    const std::string source = NTV_E2E_SOURCE_DIR "/tests/e2e/fixtures/notes.musicxml";
    NtvE2E::WriteText(Path("notes.musicxml"), NtvE2E::ReadText(source));
    const NtvE2E::RunResult elsewhere =
        RunProgram({"run", Path("notes.musicxml"), "--select", "5", "--out", Path("picked.musicxml")});
    ASSERT_EQ(elsewhere.status, 0) << elsewhere;
    const NtvE2E::RunResult inPlace =
        RunProgram({"run", Path("notes.musicxml"), "--select", "5", "--out", Path("notes.musicxml")});
    ASSERT_EQ(inPlace.status, 0) << inPlace;
    EXPECT_EQ(NtvE2E::ReadText(Path("notes.musicxml")), NtvE2E::ReadText(Path("picked.musicxml")));
    EXPECT_EQ(ReadMusicXml(Path("notes.musicxml")).displays["P1"],
              (std::map<int, std::string>{{5, "Flute"}, {9, "Fl."}}));
    // Picked again, the file already shows the full names there and stays as it is.
    const NtvE2E::RunResult again =
        RunProgram({"run", Path("notes.musicxml"), "--select", "5", "--out", Path("again.musicxml")});
    EXPECT_EQ(NtvE2E::ReadText(Path("again.musicxml")), NtvE2E::ReadText(Path("notes.musicxml"))) << again;
}

/* Groups that share a first part, nest and cross come back in their order and spans. */
TEST_F(MusicXml, GroupsKeepTheirOrderAndSpansThroughExportAndImport)
{
    NEEDS_MUSICXML();
    const json groups = json::parse(R"([{"first": 1, "last": 2, "full": "Inner", "abbrev": "In."},
                                        {"first": 1, "last": 3, "full": "Outer", "abbrev": ""},
                                        {"first": 2, "last": 3, "full": "Cross", "abbrev": "Cr."}])");
    json score = json::parse(R"({"measures": 4, "staves": [{"id": 1, "full": "A", "abbrev": "a"},
                                 {"id": 2, "full": "B", "abbrev": "b"}, {"id": 3, "full": "C", "abbrev": "c"}]})");
    score["groups"] = groups;
    NtvE2E::WriteText(Path("g.json"), score.dump());
    const NtvE2E::RunResult exported = RunProgram({"export", Path("g.json"), "--musicxml", Path("g.musicxml")});
    ASSERT_EQ(exported.status, 0) << exported;
    EXPECT_EQ(Import(Path("g.musicxml"), "again.json")["groups"], groups);
}

/* On a host before the full-names bits the pick draws the full names through styles in
 * the abbreviated slot of the system's own list: the export shows them for every part,
 * a name that is its own abbreviation and a blank one too, so that the file reads back
 * with the full names there; and a group of another system's own list, numbered afresh
 * there, is matched with its list-0 group by its staves, so only the picked system is
 * reported for its group names. */
TEST_F(MusicXml, OlderHostPickShowsEveryPartsFullNameAndReportsOnlyItsGroups)
{
    NEEDS_MUSICXML();
    NtvE2E::WriteText(Path("s.json"), R"({"measures": 16,
        "systems": [{"first": 1, "end": 5}, {"first": 5, "end": 9}, {"first": 9, "end": 13, "ownList": true},
                    {"first": 13, "end": 17}],
        "staves": [{"id": 1, "full": "Trumpet", "abbrev": "Tpt."}, {"id": 2, "full": "Tuba", "abbrev": "Tuba"},
                   {"id": 3, "full": "", "abbrev": ""}],
        "staffLists": [{"list": 3, "staves": [1, 2, 3]}],
        "groups": [{"first": 1, "last": 2, "full": "Brass", "abbrev": "Br."},
                   {"list": 3, "id": 4, "first": 1, "last": 2, "full": "Brass", "abbrev": "Br."}]})");
    for (const char *version : {"0x0C000000", "0x07000000"}) {
        SCOPED_TRACE(version);
        const NtvE2E::RunResult run = RunProgram({"run", Path("s.json"), "--host-version", version, "--select", "5",
                                                  "--out", Path("picked.json"), "--musicxml", Path("picked.musicxml")});
        ASSERT_EQ(run.status, 0) << run;
        Read picked = ReadMusicXml(Path("picked.musicxml"));
        using Shown = std::map<int, std::string>;
        EXPECT_EQ(picked.displays["P1"], (Shown{{5, "Trumpet"}, {9, "Tpt."}}));
        EXPECT_EQ(picked.displays["P2"], (Shown{{5, "Tuba"}, {9, "Tuba"}}));
        EXPECT_EQ(picked.displays["P3"], (Shown{{5, ""}, {9, ""}}));
        EXPECT_NE(run.err.find("system 2 (measure 5): the host draws other group names"), std::string::npos) << run;
        EXPECT_EQ(run.err.find("system 3"), std::string::npos) << run;

        const json again = Import(Path("picked.musicxml"), "again.json");
        EXPECT_EQ(again["fullNameMeasures"], json::parse("[5]"));
    }
}

} // namespace
