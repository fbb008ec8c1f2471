// A MusicXML file through run comes back whole: every file of the public test suite and
// of the corpus, picked at its second system (at its first where it has only one), at
// 0x10000000 and 0x0F000000, directly and through import, run and export. Compared
// with the input by code of its own: byte for byte outside the two measures touched,
// as trees inside them but for the name displays, no schema error the input lacks, and
// the full names shown from the picked system on and the abbreviations from the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include <sys/wait.h>

#include <pugixml.hpp>
#include <zip.h>

#include "tests/e2e/NtvE2E.h"

namespace {

using NtvE2E::RunProgram;

const std::string kCorpus = NTV_E2E_CORPUS_DIR;

/* The shared MusicXML material beside the repository (or beside its worktree folder). */
std::string SharedDir()
{
    for (const char *up : {"/../shared/musicxml", "/../../shared/musicxml"}) {
        const std::string dir = std::string(NTV_E2E_SOURCE_DIR) + up;
        if (std::filesystem::is_directory(dir + "/testsuite"))
            return std::filesystem::canonical(dir).string();
    }
    return std::string();
}

std::vector<std::string> Listing(const std::string &dir, std::initializer_list<const char *> extensions)
{
    std::vector<std::string> files;
    if (!dir.empty() && std::filesystem::is_directory(dir))
        for (const auto &entry : std::filesystem::directory_iterator(dir))
            for (const char *extension : extensions)
                if (entry.path().extension() == extension)
                    files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

bool IsZip(const std::string &bytes) { return bytes.compare(0, 4, "PK\x03\x04", 4) == 0; }

/* The entries of a zip container, by name. */
std::map<std::string, std::string> Entries(const std::string &bytes)
{
    std::map<std::string, std::string> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        zip_source_free(source);
        ADD_FAILURE() << "not a zip container";
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_file_t *file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (!file || zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            continue;
        std::string data(static_cast<size_t>(st.size), '\0');
        zip_fread(file, data.data(), data.size());
        zip_fclose(file);
        entries[st.name] = data;
    }
    zip_discard(zip);
    return entries;
}

/* The score of a container: the first rootfile its container file names. */
std::string RootfileName(const std::map<std::string, std::string> &entries)
{
    const auto container = entries.find("META-INF/container.xml");
    if (container == entries.end())
        return std::string();
    pugi::xml_document doc;
    doc.load_string(container->second.c_str());
    return doc.child("container").child("rootfiles").child("rootfile").attribute("full-path").value();
}

/* The text with the whole measure elements at the given places (from 1, in every part)
 * cut out; everything else stays byte for byte. A plain text search: the files compared
 * hold no markup-like text in comments. */
std::string WithoutMeasures(const std::string &text, const std::set<int> &places)
{
    std::string out;
    size_t at = 0, copied = 0;
    const auto starts = [&](size_t pos, const char *name) {
        const size_t n = std::strlen(name);
        return text.compare(pos, n, name) == 0 && pos + n < text.size() && std::strchr(" \t\r\n>/", text[pos + n]);
    };
    int measure = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        if (starts(at, "<part")) {
            measure = 0;
        } else if (starts(at, "<measure") && places.count(++measure)) {
            const size_t tagEnd = text.find('>', at);
            size_t end = tagEnd == std::string::npos ? text.size() : tagEnd + 1;
            if (tagEnd != std::string::npos && text[tagEnd - 1] != '/') {
                const size_t close = text.find("</measure>", tagEnd);
                end = close == std::string::npos ? text.size() : close + 10;
            }
            out.append(text, copied, at - copied);
            copied = at = end;
            continue;
        }
        ++at;
    }
    return out + text.substr(copied);
}

/* Empty when a and b are equal, else where they first differ, with a little of each. */
std::string Difference(const std::string &a, const std::string &b)
{
    if (a == b)
        return std::string();
    const size_t at = static_cast<size_t>(std::mismatch(a.begin(), a.begin() + static_cast<ptrdiff_t>(std::min(a.size(), b.size())), b.begin()).first - a.begin());
    const size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ": \"" + a.substr(from, 120) + "\" vs \"" + b.substr(from, 120) + "\"";
}

bool Blank(const char *s) { return std::all_of(s, s + std::strlen(s), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }); }

/* A canonical text of a node: elements with their attributes in order, text,
 * comments, processing instructions, declaration and DOCTYPE. Inside a touched measure
 * whitespace between elements, the print's part-abbreviation-display and a print left
 * without attributes or children are left out. */
void Canon(const pugi::xml_node &node, bool touched, std::string &out)
{
    switch (node.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
        if (!(touched && Blank(node.value())))
            out += std::string("[text ") + node.value() + "]";
        return;
    case pugi::node_comment: out += std::string("[comment ") + node.value() + "]"; return;
    case pugi::node_pi: out += std::string("[pi ") + node.name() + " " + node.value() + "]"; return;
    case pugi::node_doctype: out += std::string("[doctype ") + node.value() + "]"; return;
    case pugi::node_declaration:
    case pugi::node_element: break;
    default: break;
    }
    if (touched && std::strcmp(node.name(), "part-abbreviation-display") == 0 &&
        std::strcmp(node.parent().name(), "print") == 0)
        return;
    std::string inner;
    for (const pugi::xml_node &child : node.children())
        Canon(child, touched, inner);
    if (touched && std::strcmp(node.name(), "print") == 0 && !node.first_attribute() && inner.empty())
        return;
    out += std::string("<") + node.name();
    for (const pugi::xml_attribute &a : node.attributes())
        out += std::string(" ") + a.name() + "=\"" + a.value() + "\"";
    out += ">" + inner + "</>";
}

/* The canonical text of each touched measure of every part, in order. */
std::string TouchedMeasures(const std::string &text, const std::set<int> &places)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(text.data(), text.size(), pugi::parse_full | pugi::parse_ws_pcdata));
    std::string out;
    for (const pugi::xml_node &part : doc.document_element().children("part")) {
        int m = 0;
        for (const pugi::xml_node &measure : part.children("measure"))
            if (places.count(++m))
                Canon(measure, true, out);
    }
    return out;
}

std::string DisplayText(const pugi::xml_node &display)
{
    std::string text;
    for (const pugi::xml_node &child : display.children())
        text += std::strcmp(child.name(), "accidental-text") == 0
                    ? (std::strcmp(child.text().get(), "flat") == 0 ? "\u266D" : "\u266F")
                    : child.text().get();
    return text;
}

/* A name as the part list shows it: its display form when it has one, else its plain
 * element; hidden, empty. */
std::string ShownName(const pugi::xml_node &part, const char *plain, const char *display)
{
    const pugi::xml_node p = part.child(plain), d = part.child(display);
    if (std::strcmp(p.attribute("print-object").value(), "no") == 0 ||
        std::strcmp(d.attribute("print-object").value(), "no") == 0)
        return std::string();
    return d && d.first_child() ? DisplayText(d) : p.text().get();
}

struct Layout {
    int measures = 0;
    int picked = 1, next = 0; /* the picked system's first measure and the next system's; 0: none */
    std::map<std::string, std::pair<std::string, std::string>> names; /* part id -> full, abbreviation */
    /* part id -> measure -> the text of its part-abbreviation-display */
    std::map<std::string, std::map<int, std::string>> displays;
};

Layout ReadLayout(const std::string &text)
{
    Layout l;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(text.data(), text.size()));
    const pugi::xml_node score = doc.document_element();
    for (const pugi::xml_node &part : score.child("part-list").children("score-part"))
        l.names[part.attribute("id").value()] = {ShownName(part, "part-name", "part-name-display"),
                                                 ShownName(part, "part-abbreviation", "part-abbreviation-display")};
    std::set<int> starts;
    for (const pugi::xml_node &part : score.children("part")) {
        int m = 0;
        for (const pugi::xml_node &measure : part.children("measure")) {
            ++m;
            for (const pugi::xml_node &print : measure.children("print")) {
                if (m > 1 && (std::strcmp(print.attribute("new-system").value(), "yes") == 0 ||
                              std::strcmp(print.attribute("new-page").value(), "yes") == 0))
                    starts.insert(m);
                if (const pugi::xml_node d = print.child("part-abbreviation-display"))
                    l.displays[part.attribute("id").value()][m] = DisplayText(d);
            }
        }
        l.measures = m;
    }
    if (starts.empty()) // laid out by the rule: four measures a system
        for (int m = 5; m <= l.measures; m += 4)
            starts.insert(m);
    if (!starts.empty()) {
        l.picked = *starts.begin();
        l.next = starts.size() > 1 ? *std::next(starts.begin()) : 0;
    }
    return l;
}

/* The schema errors xmllint finds in each file, without their places. */
std::map<std::string, std::multiset<std::string>> SchemaErrors(const std::vector<std::string> &files,
                                                               const std::string &log)
{
    std::string command = "xmllint --noout --nonet --schema '" + SharedDir() + "/schema/musicxml.xsd'";
    for (const std::string &file : files)
        command += " '" + file + "'";
    command += " 2>'" + log + "' >/dev/null";
    // xmllint: 0 valid, 3 or 4 invalid files; 127 not installed, 5 the schema unreadable.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) != 127 && WEXITSTATUS(status) != 5)
        << "xmllint (Debian's libxml2-utils) did not check the files: " << NtvE2E::ReadText(log);
    std::map<std::string, std::multiset<std::string>> errors;
    std::istringstream lines(NtvE2E::ReadText(log));
    for (std::string line; std::getline(lines, line);)
        for (const std::string &file : files)
            if (line.compare(0, file.size() + 1, file + ":") == 0) {
                const size_t place = line.find(": ", file.size() + 1);
                errors[file].insert(place == std::string::npos ? line : line.substr(place + 2));
            }
    return errors;
}

class MusicXmlWhole : public NtvE2E::Test, public ::testing::WithParamInterface<std::string> {
protected:
    /* The file a case names: "suite/NAME" of the shared test suite, "corpus/N" the N-th
     * corpus score (plain, then compressed). */
    std::string File() const
    {
        const std::string &c = GetParam();
        if (c.rfind("suite/", 0) == 0)
            return SharedDir().empty() ? std::string() : SharedDir() + "/testsuite/" + c.substr(6);
        std::vector<std::string> files = Listing(kCorpus + "/musicxml", {".musicxml"});
        for (const std::string &mxl : Listing(kCorpus + "/mxl", {".mxl"}))
            files.push_back(mxl);
        const size_t n = std::stoul(c.substr(7));
        return n < files.size() ? files[n] : std::string();
    }
};

TEST_P(MusicXmlWhole, ComesBackWholeWithTheNamesOfThePick)
{
    if (RunProgram({"--help"}).out.find("notavia import") == std::string::npos)
        GTEST_SKIP() << "this build of notavia has no MusicXML";
    const std::string input = File();
    ASSERT_FALSE(input.empty())
        << GetParam() << ": the file is missing (the test suite beside the repository, or the corpus: run "
                         "tests/corpus/prepare.sh)";
    const std::string bytes = NtvE2E::ReadText(input);
    const bool container = IsZip(bytes);
    const std::string ext = container ? ".mxl" : ".musicxml";

    const NtvE2E::RunResult imported = RunProgram({"import", input, "--out", Path("score.json")});
    if (imported.status != 0) {
        // A file the import refuses says why, and nothing is written.
        EXPECT_EQ(imported.status, 2) << imported;
        EXPECT_NE(imported.err.find("notavia: "), std::string::npos) << imported;
        EXPECT_FALSE(NtvE2E::Exists(Path("score.json")));
        return;
    }
    // The score text (the container's root file) and what it lays out.
    std::map<std::string, std::string> entries;
    std::string text = bytes;
    if (container) {
        entries = Entries(bytes);
        text = entries[RootfileName(entries)];
        ASSERT_FALSE(text.empty()) << "no root file";
    }
    const Layout before = ReadLayout(text);
    NtvE2E::WriteText(Path("input.xml"), text);
    std::set<int> touched = {before.picked};
    if (before.next)
        touched.insert(before.next);

    std::vector<std::string> outputs;
    for (const char *version : {"0x10000000", "0x0F000000"}) {
        SCOPED_TRACE(version);
        const std::string v = version, out = Path("out" + v + ext), plain = Path("plain" + v + ".musicxml");
        const NtvE2E::RunResult run = RunProgram({"run", input, "--host-version", v, "--select",
                                                  std::to_string(before.picked), "--out", out, "--musicxml", plain});
        ASSERT_EQ(run.status, before.picked > 1 ? 0 : 1) << run;

        // Through a score file: import, run, export give the same file.
        const NtvE2E::RunResult picked = RunProgram({"run", Path("score.json"), "--host-version", v, "--select",
                                                     std::to_string(before.picked), "--out", Path("picked.json")});
        ASSERT_EQ(picked.status, run.status) << picked;
        const NtvE2E::RunResult exported =
            RunProgram({"export", Path("picked.json"), "--host-version", v, "--musicxml", Path("back" + v + ext)});
        ASSERT_EQ(exported.status, 0) << exported;

        const std::string written = NtvE2E::ReadText(out);
        std::string result = written;
        if (container) {
            std::map<std::string, std::string> after = Entries(written);
            const std::string root = RootfileName(after);
            result = after[root];
            for (const auto &[name, data] : entries)
                if (name != root) {
                    EXPECT_EQ(Difference(after[name], data), "") << "entry " << name << " changed";
                }
            EXPECT_EQ(after.size(), entries.size());
            for (const auto &[name, data] : Entries(NtvE2E::ReadText(Path("back" + v + ext)))) {
                EXPECT_EQ(Difference(data, after[name]), "") << "import, run, export differ in " << name;
            }
        } else {
            EXPECT_EQ(Difference(NtvE2E::ReadText(Path("back" + v + ext)), written), "") << "import, run, export differ";
        }
        EXPECT_EQ(Difference(NtvE2E::ReadText(plain), result), "") << "--musicxml and --out differ";
        if (before.picked == 1) {
            EXPECT_EQ(Difference(written, bytes), "") << "a pick that changes nothing changes the file";
            continue;
        }
        NtvE2E::WriteText(Path("result" + v + ".xml"), result);
        outputs.push_back(Path("result" + v + ".xml"));

        // Whole: the same bytes outside the touched measures, the same trees inside them
        // but for the name displays.
        EXPECT_EQ(Difference(WithoutMeasures(result, touched), WithoutMeasures(text, touched)), "");
        EXPECT_EQ(Difference(TouchedMeasures(result, touched), TouchedMeasures(text, touched)), "");

        // The full names from the picked system on, the abbreviations from the next.
        const Layout after = ReadLayout(result);
        for (const auto &[id, names] : before.names) {
            SCOPED_TRACE(id);
            const auto shown = after.displays.find(id);
            ASSERT_NE(shown, after.displays.end());
            EXPECT_EQ(shown->second.count(before.picked) ? shown->second.at(before.picked) : "(none)", names.first);
            if (before.next) {
                EXPECT_EQ(shown->second.count(before.next) ? shown->second.at(before.next) : "(none)", names.second);
            }
        }
    }
    if (outputs.empty())
        return;
    // The notation engine of the corpus loads a corpus score's result as it loads the score.
    if (GetParam().rfind("corpus/", 0) == 0) {
        const auto engine = [&](const std::string &file) {
            const std::string command = "node '" + kCorpus + "/webmscore-tool.mjs' check '" + file + "' >'" +
                                        Path("engine.out") + "' 2>'" + Path("engine.err") + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n" << NtvE2E::ReadText(Path("engine.err"));
            return NtvE2E::ReadText(Path("engine.out"));
        };
        EXPECT_EQ(engine(outputs.front()), engine(Path("input.xml")));
    }
    // No schema error that the input does not have. The schema lies beside the repository,
    // with the shared test suite; a checkout without it checks everything else.
    if (SharedDir().empty()) {
        std::cout << "note: no ../shared/musicxml/schema beside the repository: the schema check is left out\n";
        return;
    }
    std::vector<std::string> files = outputs;
    files.insert(files.begin(), Path("input.xml"));
    std::map<std::string, std::multiset<std::string>> errors = SchemaErrors(files, Path("xmllint.log"));
    const std::multiset<std::string> &known = errors[Path("input.xml")];
    for (const std::string &output : outputs)
        for (const std::string &error : errors[output])
            EXPECT_GT(known.count(error), 0u) << output << ": a schema error the input does not have: " << error;
}

std::vector<std::string> Cases()
{
    std::vector<std::string> cases;
    for (const std::string &file : Listing(SharedDir() + "/testsuite", {".xml", ".musicxml", ".mxl"}))
        cases.push_back("suite/" + std::filesystem::path(file).filename().string());
    for (int n = 0; n < 47; ++n) // the 46 corpus scores and the compressed symphony
        cases.push_back("corpus/" + std::to_string(n));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, MusicXmlWhole, ::testing::ValuesIn(Cases()), [](const auto &info) {
    std::string name = info.param;
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

} // namespace
