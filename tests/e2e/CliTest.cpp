// notavia's command line as people use it: help, usage errors, exit statuses, what a run
// says, and bad input that must leave every file of the run as it was.
#include <cstdlib>
#include <filesystem>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/NtvE2E.h"

namespace {

using json = nlohmann::json;
using NtvE2E::RunProgram;

/* Twelve measures in three systems (1-4, 5-8, 9-12). */
const char *const kScore = R"json({
  "measures": 12,
  "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "Fl\u00fbte", "abbrev": "Fl." },
              { "id": 2, "full": "B\u266d Clarinet", "abbrev": "Cl." } ]
})json";

using NtvE2E::UnderWine;

// The separator is added once text is no longer empty, so {"--out", ""} gives "--out " with a
// trailing blank, and an empty word at the front leaves no trace. The result only labels a case in
// test output; it is not passed to a shell.
std::string Joined(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

// One way of asking for help: args is the whole command line after the program name, and each
// string in shows must occur somewhere in standard output, in no particular order.
struct HelpCase {
    std::vector<std::string> args;
    std::vector<std::string> shows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HelpCase; without it a failing case would be printed as raw bytes.
void PrintTo(const HelpCase &c, std::ostream *os) { *os << Joined(c.args); }

// WithParamInterface adds only GetParam. The GoogleTest base already comes in through
// NtvE2E::Test, and deriving from TestWithParam instead would bring in a second one.
class CliHelp : public NtvE2E::Test, public ::testing::WithParamInterface<HelpCase> {};

// Every way of asking for help prints it on standard output and succeeds.
TEST_P(CliHelp, PrintsAndSucceeds)
{
    auto result = RunProgram(GetParam().args);
    EXPECT_EQ(result.status, 0) << result;
    for (const std::string &text : GetParam().shows)
        EXPECT_NE(result.out.find(text), std::string::npos) << "missing \"" << text << "\"" << result;
}

// Shared by the three ways of asking for run's help, so "help run", "run --help" and "run
// score.json -h" are held to the same text.
const std::vector<std::string> kRunHelp = {
    "Usage: notavia run SCORE", "--host-version V", "0x10000000", "Notavia 2011  0x10000000", "SLOT@LIST",
    "--fault FUNCTION:K", "--missing FUNCTION", "--shift", "--trace", "--undo", "Exit status:",
    "1  the pick changed nothing"};

// No name function is given, so GoogleTest names these cases by index and a row added in the
// middle renumbers those after it. This test writes no score.json, so the row {"run",
// "score.json", "-h"} also shows that help is answered without the score file being there.
INSTANTIATE_TEST_SUITE_P(
    Asked, CliHelp,
    ::testing::Values(HelpCase{{"--help"}, {"Usage:", "notavia help COMMAND", "Exit status:", "3  the program cannot"}},
                      HelpCase{{"-h"}, {"Commands:"}}, HelpCase{{"--version"}, {"notavia 1.0"}},
                      HelpCase{{"help"}, {"Commands:"}}, HelpCase{{"help", "run"}, kRunHelp},
                      HelpCase{{"run", "--help"}, kRunHelp}, HelpCase{{"run", "score.json", "-h"}, kRunHelp},
                      HelpCase{{"demo", "--help"}, {"Usage: notavia demo", "--svg FILE", "Exit status:"}},
                      HelpCase{{"render", "--help"}, {"Usage: notavia render", "--svg FILE"}},
                      HelpCase{{"help", "menu"}, {"Usage: notavia menu", "--registry FILE", "SLOT@LIST"}}));

struct UsageCase {
    std::vector<std::string> args; /* after "run score.json" unless they name a command */
    const char *message;
    // Rows that leave this out get the "run score.json" prefix; rows with true are passed to the
    // program exactly as written.
    bool ownCommand = false;
};

void PrintTo(const UsageCase &c, std::ostream *os) { *os << Joined(c.args); }

class CliUsage : public NtvE2E::Test, public ::testing::WithParamInterface<UsageCase> {};

// Bad usage: status 2, one message that names the program once, nothing picked.
TEST_P(CliUsage, RefusesWithStatusTwo)
{
    const UsageCase &c = GetParam();
    NtvE2E::WriteText(Path("score.json"), kScore);
    std::vector<std::string> args = c.args;
    // With the prefix, {"--undo=no"} is run as: run <folder>/score.json --registry
    // <folder>/prefs.reg --undo=no. The score is valid, so the refusal can come only from the
    // row's own words.
    if (!c.ownCommand)
        args.insert(args.begin(), {"run", Path("score.json"), "--registry", Path("prefs.reg")});
    auto result = RunProgram(args);
    EXPECT_EQ(result.status, 2) << result;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result;
    // Catches a message that got the program name put in front of it twice.
    EXPECT_EQ(result.err.find("notavia: notavia"), std::string::npos) << result;
    EXPECT_EQ(result.out.find("picked item"), std::string::npos) << result;
    // The test never creates prefs.reg, so finding it here would mean that the refused command
    // wrote its registry.
    EXPECT_FALSE(NtvE2E::Exists(Path("prefs.reg"))) << result;
}

// "--select 5" is a valid pick by itself, so in the rows that contain it the other option is what
// gets refused. The two --menu rows reach different checks: -1 fails the range 0 to 32767, while 7
// is inside that range but is not among the items the module lists.
INSTANTIATE_TEST_SUITE_P(
    Refused, CliUsage,
    ::testing::Values(UsageCase{{"--undo=no"}, "--undo takes no value: \"--undo=no\""},
                      UsageCase{{"--shift=1", "--select", "5"}, "--shift takes no value"},
                      UsageCase{{"--out", ""}, "--out \"\": a file name is needed"},
                      UsageCase{{"--report="}, "--report \"\": a file name is needed"},
                      UsageCase{{"--menu", "-1"}, "--menu \"-1\": out of range 0 to 32767"},
                      UsageCase{{"--host-version", "2011"}, "Notavia 2011 is --host-version 0x10000000"},
                      UsageCase{{"--select", "5", "--menu", "7"},
                                "--menu 7: the module lists no item 7; its items are 0 \"Longtitle\""},
                      UsageCase{{"--bogus"}, "notavia: run: unknown argument \"--bogus\""},
                      UsageCase{{"run"}, "run needs a score file", true},
                      UsageCase{{"run", "/nonexistent-folder/score.json"},
                                "/nonexistent-folder/score.json: cannot be read: No such file or directory", true},
                      UsageCase{{"demo", "--svg", ""}, "--svg \"\": a file name is needed", true},
                      UsageCase{{"menu", "--report", ""}, "--report \"\": a file name is needed", true},
                      UsageCase{{"help", "nosuch"}, "help: no command \"nosuch\"", true},
                      UsageCase{{"nosuch"}, "unknown command \"nosuch\"", true}));

// Base for the tests that run a pick on kScore. A test may write its own score.json over the one
// from SetUp before it calls Run.
class Cli : public NtvE2E::Test {
protected:
    // The base class is set up first, before Path is used to place the score.
    void SetUp() override
    {
        NtvE2E::Test::SetUp();
        NtvE2E::WriteText(Path("score.json"), kScore);
    }
    /* notavia run score.json with a private registry and these options. */
    NtvE2E::RunResult Run(std::vector<std::string> args)
    {
        // args is a by-value copy, so the caller's vector stays as it was. The registry path is
        // the same for every Run of one test, so what one run stores there is seen by the next.
        args.insert(args.begin(), {"run", Path("score.json"), "--registry", Path("prefs.reg")});
        return RunProgram(args);
    }
};

struct StatusCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char *name;
    std::vector<std::string> args;
    int status;
    const char *says; /* on standard output */
};

void PrintTo(const StatusCase &c, std::ostream *os) { *os << c.name; }

class CliStatus : public Cli, public ::testing::WithParamInterface<StatusCase> {};

// 0 when the pick changed the score; 1, with one line that says why, when it did not.
TEST_P(CliStatus, FollowsWhatThePickDid)
{
    const StatusCase &c = GetParam();
    auto result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << result;
    EXPECT_NE(result.out.find(c.says), std::string::npos) << result;
    const size_t why = result.out.find("nothing changed: ");
    // Checks both directions: status 1 must come with a reason, and a run that changed the score
    // must not print one.
    EXPECT_EQ(why != std::string::npos, c.status == 1) << result;
    if (why != std::string::npos) {
        // Searching from why + 1 skips the occurrence already found, so any hit is a second reason
        // line.
        EXPECT_EQ(result.out.find("nothing changed: ", why + 1), std::string::npos) << "one line: " << result;
    }
}

// Measure 5 opens the second system (5-8) and is changed without a question, while measure 6 lies
// inside that system and brings up the question that --answer replies to. Measure 1 is in the
// first system, which shows full names already. The Failure row makes the same pick as Changed, so
// the --fault option is the only difference between them.
INSTANTIATE_TEST_SUITE_P(
    Picks, CliStatus,
    ::testing::Values(
        StatusCase{"Changed", {"--select", "5"}, 0, "edit: \"Longtitle 5\" ended"},
        StatusCase{"ChangedThenUndone", {"--select", "5", "--undo"}, 0, "edit: \"Longtitle 5\" undone"},
        StatusCase{"FirstSystem", {"--select", "1"}, 1, "nothing changed: measure 1 already shows full names"},
        StatusCase{"AnsweredNo", {"--select", "6", "--answer", "no"}, 1, "nothing changed: the question was answered no"},
        StatusCase{"Closed", {"--select", "6", "--answer", "close"}, 1,
                   "nothing changed: the question was closed without an answer"},
        StatusCase{"NoSelection", {}, 1, "nothing changed: menu item 0 is disabled (it needs a selection: --select)"},
        StatusCase{"Failure", {"--select", "5", "--fault", "FX_SaveEData:1"}, 1,
                   "nothing changed: the command reported \"Internal Application Error"}),
    [](const auto &info) { return std::string(info.param.name); });

// A module that cannot be loaded: status 3, the program cannot do its job here.
TEST_F(Cli, MissingModuleIsStatusThree)
{
    ::setenv("NOTAVIA_MODULE", Path("no-such-module.so").c_str(), 1);
    // The program inherits NOTAVIA_MODULE from this process. The variable is removed again before
    // the first expectation, so later tests in the process do not inherit the bad path.
    auto result = Run({"--select", "5"});
    ::unsetenv("NOTAVIA_MODULE");
    EXPECT_EQ(result.status, 3) << result;
    EXPECT_NE(result.err.find("cannot load the module"), std::string::npos) << result;
}

// The demo answers as run does: 0, the pick changed the score.
TEST_F(Cli, DemoAgreesWithRun)
{
    // Naming the picture keeps it in the test's folder; without --svg the demo would write to
    // build/ or to the current folder.
    auto result = RunProgram({"demo", "--svg", Path("demo.svg")});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_NE(result.out.find("(2:1 is the measure numbered 1 in measure number region 2)"), std::string::npos)
        << "the label is explained where it is shown" << result;
}

// A question answered from a remembered choice says so, where it is kept and how to
// forget it; the edit label is explained once.
TEST_F(Cli, RememberedChoiceIsToldWithWhereItIsKept)
{
    // Answers no and has the choice remembered in prefs.reg. The second run depends on that stored
    // answer, so a failure here ends the test.
    auto first = Run({"--select", "6", "--answer", "no", "--dont-show-again"});
    ASSERT_EQ(first.status, 1) << first;
    // Measure 10 is the second measure of system 3 (9-12), as measure 6 is of system 2 (5-8), so
    // the same question applies. The remembered no must win over "--answer yes", hence status 1
    // again.
    auto second = Run({"--select", "10", "--answer", "yes", "--report", Path("report.json")});
    EXPECT_EQ(second.status, 1) << second;
    EXPECT_NE(second.out.find("nothing changed: the question was answered no from a remembered choice"),
              std::string::npos)
        << second;
    EXPECT_NE(second.out.find("the registry file " + Path("prefs.reg")), std::string::npos) << second;
    EXPECT_NE(second.out.find("\"CKAT21402\""), std::string::npos) << second;
    EXPECT_NE(second.out.find("delete that value to be asked again"), std::string::npos) << second;
    EXPECT_EQ(NtvE2E::ReadJson(Path("report.json"))["remembered"], "no");
}

TEST_F(Cli, RegionLabelIsExplainedOnce)
{
    // Replaces the score from SetUp. Measure 13 is in the region 9-16, so its number there is 13 -
    // 9 + 1 = 5 and its label is 2:5. With four measures to a system it also opens system 4
    // (13-16), so the pick needs no --answer.
    NtvE2E::WriteText(Path("score.json"), R"json({ "measures": 16, "measuresPerSystem": 4,
      "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." } ],
      "measureNumberRegions": [ { "first": 1, "last": 8 }, { "first": 9, "last": 16 } ] })json");
    auto result = Run({"--select", "13"});
    EXPECT_EQ(result.status, 0) << result;
    const std::string note = "(2:5 is the measure numbered 5 in measure number region 2)";
    const size_t at = result.out.find(note);
    EXPECT_NE(at, std::string::npos) << result;
    // If the note was not found at all, at is npos and at + 1 wraps to 0; the search then covers
    // the whole text and again finds nothing, so only the check above fails.
    EXPECT_EQ(result.out.find(note, at + 1), std::string::npos) << result;
}

// Names are UTF-8 in the score file and the host's code page inside: the report and
// the text output show them as written, flat as the host's flat.
TEST_F(Cli, HostTextsAreShownAsUtf8)
{
    auto result = Run({"--select", "5", "--report", Path("report.json"), "--render", "text"});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_NE(result.out.find("\"Fl\u00fbte\""), std::string::npos) << result;
    const json report = NtvE2E::ReadJson(Path("report.json"));
    // Indexes start at 0, so this is staff 1 in the second system (5-8), which shows "Fl." until
    // the pick gives it the full name.
    EXPECT_EQ(report["systems"][1]["staves"][0]["name"], "Fl\u00fbte");
}

#if !defined(_WIN32)
// A replaced file keeps its mode; the input may be the output.
TEST_F(Cli, ReplacedScoreKeepsItsMode)
{
    if (UnderWine())
        GTEST_SKIP() << "Windows keeps no POSIX modes";
    ::chmod(Path("score.json").c_str(), 0751);
    // The score is both input and output here. Mode 0751 has execute bits, which a newly created
    // data file does not normally get, so a match means the old mode was carried over.
    auto result = Run({"--select", "5", "--out", Path("score.json")});
    ASSERT_EQ(result.status, 0) << result;
    struct stat status {};
    ASSERT_EQ(::stat(Path("score.json").c_str(), &status), 0);
    // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0751u);
    // kScore has no "records" key, so finding one proves that the file was really replaced; an
    // untouched file would pass the mode check as well.
    EXPECT_NE(NtvE2E::ReadText(Path("score.json")).find("\"records\""), std::string::npos);
}

// The terminal question: y, yes, n, no in any case, numbered choices, anything else
// refused with a hint, and the check box shown with its state.
TEST_F(Cli, TerminalQuestionTakesWordsAndNumbers)
{
    if (UnderWine())
        GTEST_SKIP() << "Windows shows its own dialog";
    // What is typed at the prompt, the answer that must be reported, and whether the check box is
    // ticked when that answer is given.
    struct Typed {
        const char *input;
        const char *answer;
        bool ticked;
    };
    // The last row goes through three prompts: "maybe" is refused with the hint, "3" ticks the box
    // and asks again, and "No" answers. In the third row "1" is the number of the Yes choice.
    for (const Typed &typed : {Typed{"YES\n", "yes", false}, Typed{"n\n", "no", false}, Typed{"1\n", "yes", false},
                               Typed{"maybe\n3\nNo\n", "no", true}}) {
        // Each round needs an empty registry, because a remembered answer would settle the pick
        // without asking. The result is ignored, since the file need not exist yet.
        std::remove(Path("prefs.reg").c_str());
        // No --answer is given, so the program has to put the question on the terminal.
        auto result = NtvE2E::RunOnTerminal(
            {"run", Path("score.json"), "--registry", Path("prefs.reg"), "--select", "6", "--report", Path("r.json")},
            typed.input);
        EXPECT_EQ(result.status, std::string(typed.answer) == "yes" ? 0 : 1) << result;
        EXPECT_NE(result.err.find("  1) Yes\n  2) No\n  3) [ ] Do not show again."), std::string::npos) << result;
        const json report = NtvE2E::ReadJson(Path("r.json"));
        // Must hold before questions[0] is read, since indexing a const json array past its end is
        // undefined. It also shows that asking again after a refused word still counts as one
        // question.
        ASSERT_EQ(report["questions"].size(), 1u) << result;
        EXPECT_EQ(report["questions"][0]["answer"], typed.answer) << typed.input;
        EXPECT_EQ(report["questions"][0]["dontShowAgain"], typed.ticked) << typed.input;
        // Only the row that ticks the box also types a refused word, so both the hint and the
        // redrawn "[x]" are looked for here.
        if (typed.ticked) {
            EXPECT_NE(result.err.find("please answer with a number from 1 to 3, y or yes, n or no"), std::string::npos)
                << result;
            EXPECT_NE(result.err.find("3) [x] Do not show again."), std::string::npos) << result;
        }
    }
}
#endif

/* ---- bad input: the run fails and every file it was given is as it was ----------- */

struct BadInputCase {
    // Used as the test's name, so it must be unique and made of letters and digits.
    const char *name;
    const char *score;               /* the score file's text (null: the good score) */
    // A word starting with "@" stands for a path in the test's folder, which is not known yet when
    // the table is built; the test body replaces it.
    std::vector<std::string> args;   /* after run score.json --registry prefs.reg */
    const char *message;             /* on standard error */
    const char *registry = nullptr;  /* the registry file's text (null: a good one) */
};

void PrintTo(const BadInputCase &c, std::ostream *os) { *os << c.name; }

class CliBadInput : public Cli, public ::testing::WithParamInterface<BadInputCase> {
protected:
    /* The bytes and mode of a file. */
    struct Snapshot {
        std::string bytes;
        unsigned mode = 0;
        // Compares the bytes and the mode, so a file rewritten with equal contents but another
        // mode counts as changed.
        bool operator==(const Snapshot &) const = default;
    };
    static Snapshot Take(const std::string &path)
    {
        // Zeroed so that the mode is not read from uninitialised memory if stat fails.
        struct stat status {};
        ::stat(path.c_str(), &status);
        return {NtvE2E::ReadText(path), static_cast<unsigned>(status.st_mode & 07777)};
    }
};

// Status 2, the reason on standard error, and every file (score, registry, report,
// saved score) byte for byte and mode for mode as before.
TEST_P(CliBadInput, LeavesEveryFileAsItWas)
{
    const BadInputCase &c = GetParam();
    NtvE2E::WriteText(Path("score.json"), c.score ? c.score : kScore);
    // All four files are given contents whether or not the row names them, so the check below
    // covers the same set in every case.
    NtvE2E::WriteText(Path("prefs.reg"), c.registry ? c.registry : NtvE2E::SavedSettingsRegistry({{21401, "Mine"}}));
    NtvE2E::WriteText(Path("report.json"), "{ \"old\": \"report\" }\n");
    NtvE2E::WriteText(Path("out.json"), "{ \"old\": \"score\" }\n");
    // The four modes differ from each other and from the common 0644, so a file recreated with
    // default permissions, or with those of one of the other three, is noticed.
    const std::map<std::string, unsigned> modes = {
        {"score.json", 0640}, {"prefs.reg", 0600}, {"report.json", 0604}, {"out.json", 0660}};
    std::map<std::string, Snapshot> before;
    for (const auto &[name, mode] : modes) {
        ::chmod(Path(name).c_str(), mode);
        // Taken after the chmod and before the run, so the snapshot holds the mode set here.
        before[name] = Take(Path(name));
    }
    std::vector<std::string> args = c.args;
    // rfind with position 0 matches only at the start of the word. "@out.json" becomes out.json in
    // the test's folder, and "@." becomes the folder itself, which the picture row uses as a
    // target that cannot be replaced by a file.
    for (std::string &arg : args)
        if (arg.rfind("@", 0) == 0)
            arg = Path(arg.substr(1));
    auto result = Run(args);
    EXPECT_EQ(result.status, 2) << result;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result;
    for (const auto &[name, snapshot] : before)
        EXPECT_EQ(Take(Path(name)), snapshot) << name << " changed" << result;
    // Counts the regular files directly in the folder. Four were written above, so a fifth is
    // something the failed run left behind.
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(Dir()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, before.size()) << "a temporary file was left" << result;
}

// The tag 0x534F4D53 without its first two digits: a shorter number must be refused, not filled up
// with zeros.
const char *const kSixDigitTag =
    R"json({ "hostVersion": "0x11000000", "records": [ { "tag": "0x4F4D53", "keys": [1, 0], "data": "" } ] })json";
// 1397706067 is 0x534F4D53 written in decimal, so the value is a good one and only the notation is
// refused.
const char *const kDecimalTag =
    R"json({ "hostVersion": "0x11000000", "records": [ { "tag": "1397706067", "keys": [1, 0], "data": "" } ] })json";
/* A measure record of 56 bytes where the layout has 26. */
const std::string kLongMeasure = R"json({ "hostVersion": "0x11000000", "records": [ { "tag": "0x534F4D53",
    "keys": [1, 0], "data": ")json" + std::string(112, '0') + R"json(" } ] })json";

INSTANTIATE_TEST_SUITE_P(
    Table, CliBadInput,
    ::testing::Values(
        // The report cannot be written: the score, named as the output too, is kept.
        BadInputCase{"ReportUnwritable", nullptr,
                     {"--select", "5", "--out", "@score.json", "--report", "@no/such/folder/report.json"},
                     "cannot write the report file"},
        // The saved score cannot be written: the remembered answer is not written either.
        BadInputCase{"OutUnwritable", nullptr,
                     {"--select", "6", "--answer", "no", "--dont-show-again", "--report", "@report.json", "--out",
                      "@no/such/folder/out.json"},
                     "No such file or directory"},
        BadInputCase{"PictureIntoAFolder", nullptr,
                     {"--select", "5", "--out", "@out.json", "--report", "@report.json", "--svg", "@."},
                     "cannot replace the picture file"},
        BadInputCase{"SameFileTwice", nullptr, {"--select", "5", "--out", "@out.json", "--report", "@out.json"},
                     "is also the score file"},
        BadInputCase{"DuplicateRecords",
                     R"json({ "hostVersion": "0x11000000", "records": [], "records": [] })json",
                     {"--out", "@out.json"}, "score.json: records: the key is given twice"},
        BadInputCase{"DuplicateMeasures",
                     R"json({ "measures": 4, "measures": 8, "staves": [ { "id": 1 } ] })json",
                     {"--out", "@out.json"}, "score.json: measures: the key is given twice"},
        BadInputCase{"SixDigitTag", kSixDigitTag, {"--out", "@out.json"}, "records[0].tag: \"0x4F4D53\" is not a tag"},
        BadInputCase{"DecimalTag", kDecimalTag, {"--out", "@out.json"}, "records[0].tag: \"1397706067\" is not a tag"},
        BadInputCase{"MeasureOfAnotherSize", kLongMeasure.c_str(), {"--out", "@out.json", "--report", "@report.json"},
                     "records[0].data: a 0x534F4D53 record has 26 bytes at host version 0x11000000, this one has 56"},
        BadInputCase{"NameOutsideTheCodePage",
                     R"json({ "measures": 4, "staves": [ { "id": 1, "full": "Fl\u00fbte \u266e" } ] })json",
                     {"--out", "@out.json"}, "staves[0].full: \"\u266e\" at byte 7 cannot be held by the host's code page"},
        BadInputCase{"MalformedRegistry", nullptr, {"--select", "5", "--out", "@out.json"}, "prefs.reg:2:",
                     "Windows Registry Editor Version 5.00\r\n\"A\"=hex:01\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Files past the limits are refused at once, also from a device that never ends.
TEST_F(Cli, OversizedInputsAreRefused)
{
    const std::string big = Path("big.json");
    NtvE2E::WriteText(big, "");
    // One byte past the limit: 256 MiB is 268435456 bytes and the file gets 268435457. resize_file
    // needs an existing file, so an empty one is written first.
    std::filesystem::resize_file(big, (uint64_t{256} << 20) + 1); // sparse: no disk used
    auto score = RunProgram({"run", big});
    EXPECT_EQ(score.status, 2) << score;
    EXPECT_NE(score.err.find("larger than 256 MiB, the limit of score files"), std::string::npos) << score;

    NtvE2E::WriteText(Path("prefs.reg"), "");
    std::filesystem::resize_file(Path("prefs.reg"), (uint64_t{64} << 20) + 1);
    // The score from SetUp is good, so the refusal can come only from the registry file, which is
    // again one byte over its limit.
    auto registry = Run({"--select", "5"});
    EXPECT_EQ(registry.status, 2) << registry;
    EXPECT_NE(registry.err.find("larger than 64 MiB, the limit of registry files"), std::string::npos) << registry;
    // A run that wrote its registry back would have changed this size.
    EXPECT_EQ(std::filesystem::file_size(Path("prefs.reg")), (uint64_t{64} << 20) + 1);

    // A device reports no useful size beforehand, so this passes only if the limit also applies to
    // the bytes as they are read; otherwise the read would never end.
    if (!UnderWine()) {
        auto device = RunProgram({"run", "/dev/zero"});
        EXPECT_EQ(device.status, 2) << device;
        EXPECT_NE(device.err.find("larger than 256 MiB"), std::string::npos) << device;
    }
}

} // namespace
