// notavia menu: the module's items as the host lists them, natively and under Wine.
#include "tests/e2e/NtvE2E.h"

namespace {

using NtvE2E::Program;
using NtvE2E::RunProgram;

const char *const kDescription = "Force first selected measure to show full staff names.";

// Each case runs once per program: the parameter goes to RunProgram as its second argument, while
// the other fixtures here leave that argument at its default.
class MenuByName : public NtvE2E::Test, public ::testing::WithParamInterface<Program> {};

TEST_P(MenuByName, CommandIsEnabledExactlyWithASelection) {
    const std::string report = Path("report.json");
    // The selection runs from measure 2, slot 1 to measure 3, slot 2. No test step puts saved
    // settings in reg.reg, so the command is the one item expected in both runs.
    auto with = RunProgram({"menu", "--select", "2:1-3:2", "--registry", Path("reg.reg"), "--report", report}, GetParam());
    ASSERT_EQ(with.status, 0) << with;
    EXPECT_NE(with.out.find("[0] Longtitle (enabled)\n      " + std::string(kDescription)), std::string::npos)
        << with;
    nlohmann::json json = NtvE2E::ReadJson(report);
    // An assertion rather than an expectation, so that the test stops before it indexes an item
    // that is not there.
    ASSERT_EQ(json["menu"].size(), 1u) << json.dump(2);
    EXPECT_EQ(json["menu"][0]["text"], "Longtitle");
    EXPECT_EQ(json["menu"][0]["description"], kDescription);
    EXPECT_EQ(json["menu"][0]["enabled"], true);

    // The same call without --select, so the selection is the one thing that differs. It reuses
    // the report path, which is why the JSON has to be read again after this run.
    auto without = RunProgram({"menu", "--registry", Path("reg.reg"), "--report", report}, GetParam());
    ASSERT_EQ(without.status, 0) << without;
    EXPECT_NE(without.out.find("[0] Longtitle (disabled)"), std::string::npos) << without;
    EXPECT_NE(without.out.find("selection: none"), std::string::npos) << without;
    json = NtvE2E::ReadJson(report);
    ASSERT_EQ(json["menu"].size(), 1u) << json.dump(2);
    EXPECT_EQ(json["menu"][0]["enabled"], false);
}

INSTANTIATE_TEST_SUITE_P(HostModule, MenuByName, ::testing::Values(Program::Notavia, Program::Notademo),
                         [](const auto &info) { return info.param == Program::Notavia ? "NOTAVIA" : "NOTADEMO"; });

struct VersionCase {
    // Passed to --host-version as it stands, so a case also fixes how the number may be spelled,
    // in hex or in decimal.
    const char *hostVersion;
    // Compared as text with the report's moduleVersion, so the prefix, the eight digits and their
    // case all count.
    const char *answered;
    unsigned flags;
};

// GoogleTest finds this by argument-dependent lookup and names the case by its host version
// instead of dumping the struct's bytes.
void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.hostVersion; }

class MenuVersion : public NtvE2E::Test, public ::testing::WithParamInterface<VersionCase> {};

// The module answers its version clamped and sets the host's flag bit from 0x0C010000.
TEST_P(MenuVersion, AnswersClampedVersionAndFlags) {
    const VersionCase &c = GetParam();
    const std::string report = Path("report.json");
    auto result = RunProgram({"menu", "--host-version", c.hostVersion, "--registry", Path("reg.reg"), "--report", report});
    ASSERT_EQ(result.status, 0) << result;
    nlohmann::json json = NtvE2E::ReadJson(report);
    EXPECT_EQ(json["moduleVersion"], c.answered) << result;
    EXPECT_EQ(json["hostFlags"], c.flags) << result;
}

// The cases sit at the edges: 0x07000000 is raised to 0x08000000, 0x0C000000 passes unchanged just
// below the flag's threshold, and 0x0C010000 is the first to set it. 285212672 is 0x11000000 in
// decimal, lowered to 0x0E000000 with the flag still set.
INSTANTIATE_TEST_SUITE_P(Versions, MenuVersion,
                         ::testing::Values(VersionCase{"0x07000000", "0x08000000", 0},
                                           VersionCase{"0x0C000000", "0x0C000000", 0},
                                           VersionCase{"0x0C010000", "0x0C010000", 1},
                                           VersionCase{"285212672", "0x0E000000", 1}));

class Menu : public NtvE2E::Test {};

// Saved settings 1 and 2 are listed after the command; the gap at 3 hides number 4.
// The registry file is imported and written back (on Windows through the real registry).
TEST_F(Menu, ListsSavedSettingsFromTheRegistryFile) {
    const std::string registry = Path("prefs.reg");
    // The numbers 21401, 21402 and 21404 are saved settings 1, 2 and 4, with 21403 left out to
    // make the gap.
    NtvE2E::WriteText(registry, NtvE2E::SavedSettingsRegistry(
                                    {{21401, "Strings first"}, {21402, "Winds only"}, {21404, "Never reached"}}));
    const std::string report = Path("report.json");
    auto result = RunProgram({"menu", "--select", "1", "--registry", registry, "--report", report});
    ASSERT_EQ(result.status, 0) << result;
    nlohmann::json json = NtvE2E::ReadJson(report);
    // Three items are the command at index 0 and settings 1 and 2; a fourth would mean the listing
    // had gone past the gap.
    ASSERT_EQ(json["menu"].size(), 3u) << json.dump(2);
    EXPECT_EQ(json["menu"][1]["text"], "Strings first");
    EXPECT_EQ(json["menu"][1]["description"], "Applies previously saved settings from Longtitle.");
    EXPECT_EQ(json["menu"][1]["enabled"], true);
    EXPECT_EQ(json["menu"][2]["text"], "Winds only");
    // Setting 4 is not listed but must survive the write-back, so the file is checked for its
    // value name as well as for the first one's.
    const std::string after = NtvE2E::ReadText(registry);
    EXPECT_NE(after.find("TSSC21401"), std::string::npos) << after;
    EXPECT_NE(after.find("TSSC21404"), std::string::npos) << after;
}

struct UsageCase {
    std::vector<std::string> args;
    const char *message;
};

void PrintTo(const UsageCase &c, std::ostream *os)
{
    for (const std::string &arg : c.args)
        *os << arg << ' ';
}

class MenuUsage : public NtvE2E::Test, public ::testing::WithParamInterface<UsageCase> {};

// Bad arguments: a clear message on standard error, a nonzero status, no listing.
TEST_P(MenuUsage, RefusesWithAMessage) {
    std::vector<std::string> args = {"menu", "--registry", Path("reg.reg")};
    // The case's words go last so that a lone "--select" really ends the command line; a word
    // after it could be taken as its value.
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    auto result = RunProgram(args);
    EXPECT_NE(result.status, 0) << result;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result;
    EXPECT_EQ(result.out.find("menu items"), std::string::npos) << result;
}

// Measures count from 1, so 0 is out of range, and 9 is one past the 8 measures of the score used
// when none is named. "1:3" asks for a third slot where measure 1 has 2, and "0x1g" fails on its
// last digit.
INSTANTIATE_TEST_SUITE_P(
    Arguments, MenuUsage,
    ::testing::Values(UsageCase{{"--select", "0"}, "out of range"}, UsageCase{{"--select", "3-2"}, "before the start"},
                      UsageCase{{"--select", "9"}, "the score has 8 measures"},
                      UsageCase{{"--select", "1:3"}, "has 2 slots"}, UsageCase{{"--select"}, "needs a value"},
                      UsageCase{{"--host-version", "0x1g"}, "not a hex number"},
                      UsageCase{{"--bogus"}, "unknown argument \"--bogus\""}));

} // namespace
