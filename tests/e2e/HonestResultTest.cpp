// notavia run where the host fails the module (an edit it does not end, a question it
// cannot show, a saved setting it cannot read, no display on Windows): the pick says so
// in one message and the score stays as it was; natively and under Wine.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/e2e/NtvE2E.h"

namespace {

using json = nlohmann::json;
using NtvE2E::RunProgram;

const std::string kScore = std::string(NTV_E2E_SOURCE_DIR) + "/samples/orchestra.json";
/* In the bundled score measure 5 begins a system and measure 6 does not. */
const char *const kSystemStart = "5:1";
const char *const kInsideSystem = "6:1";

const char *const kNotEnded =
    "Internal Application Error at Longtitle::ProcessCommand->The host did not end the edit; nothing was changed.";
const char *const kNotShown = "Internal Application Error at NtvPI::AlertUser->The question could not be shown.";
const char *const kNotCompatible = "Internal Application Error at SavedSettingPtr::GetFromFile(const short)->The "
                                   "stored settings are not compatible with the current version of the plugin.";

/* A registry file whose first saved setting of the command holds this value. */
std::string RegistryWithSaved(const std::string &value)
{
    return "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\TSL\\Notavia Plugin Prefs\\Save Settings]\r\n"
           "\"TSSC21401\"=" +
           value + "\r\n";
}

/* True when the program under test is the Windows one (run through Wine). */
bool WindowsProgram()
{
    for (const std::string &word : NtvE2E::ProgramPrefix())
        if (word.size() > 4 && (word.ends_with(".EXE") || word.ends_with(".exe")))
            return true;
    return false;
}

struct HonestCase {
    const char *name;
    std::vector<std::string> args;
    const char *registryValue; /* the first saved setting's value, or null */
    const char *alert;
};

void PrintTo(const HonestCase &c, std::ostream *os) { *os << c.name; }

class HonestResult : public NtvE2E::Test, public ::testing::WithParamInterface<HonestCase> {
protected:
    /* A pick of the bundled score with a report and the saved score. */
    NtvE2E::RunResult Pick(const std::vector<std::string> &args)
    {
        std::vector<std::string> words = {"run", kScore, "--registry", Path("prefs.reg"), "--report",
                                          Path("report.json"), "--out", Path("out.json")};
        words.insert(words.end(), args.begin(), args.end());
        return RunProgram(words);
    }

    /* The records of the score as loaded and saved by a pick that stops before it
     * touches anything (at measure 1, whose system shows the full names already); once
     * per program. */
    json Unchanged()
    {
        static std::optional<json> records;
        if (!records) {
            const NtvE2E::RunResult run = Pick({"--select", "1"});
            EXPECT_EQ(run.status, 1) << run;
            records = NtvE2E::ReadJson(Path("out.json"))["records"];
        }
        return *records;
    }
};

// Each failure of the host gives one message, the first, and the score as it was;
// the module leaves no edit open and answers that it changed nothing.
TEST_P(HonestResult, OneMessageAndNothingChanged)
{
    const HonestCase &c = GetParam();
    const json before = Unchanged();
    std::remove(Path("prefs.reg").c_str());
    if (c.registryValue)
        NtvE2E::WriteText(Path("prefs.reg"), RegistryWithSaved(c.registryValue));
    const NtvE2E::RunResult run = Pick(c.args);
    EXPECT_EQ(run.status, 1) << "the pick ran and changed nothing" << run;
    const json report = NtvE2E::ReadJson(Path("report.json"));
    EXPECT_EQ(report["result"], 0) << run;
    ASSERT_EQ(report["alerts"].size(), 1u) << run;
    EXPECT_EQ(report["alerts"][0]["text"], c.alert) << run;
    EXPECT_EQ(report["questions"].size(), 0u) << run;
    EXPECT_EQ(report["edit"]["leftOpen"], false) << run;
    EXPECT_NE(report["edit"]["state"], "ended") << run;
    EXPECT_EQ(NtvE2E::ReadJson(Path("out.json"))["records"], before) << run;
}

INSTANTIATE_TEST_SUITE_P(
    HostFailures, HonestResult,
    ::testing::Values(
        HonestCase{"EndRefused", {"--select", kSystemStart, "--fault", "FX_EndNotaviaEdit:1"}, nullptr, kNotEnded},
        HonestCase{"EndMissing", {"--select", kSystemStart, "--missing", "FX_EndNotaviaEdit"}, nullptr, kNotEnded},
        HonestCase{"DialogFails", {"--select", kInsideSystem, "--answer", "yes", "--fault", "FX_Dialog:1"}, nullptr,
                   kNotShown},
        HonestCase{"DialogMissing", {"--select", kInsideSystem, "--answer", "yes", "--missing", "FX_Dialog"},
                   nullptr, kNotShown},
        HonestCase{"SavedSettingShorterThanItsHeader", {"--select", kSystemStart, "--menu", "1"}, "hex:01",
                   kNotCompatible},
        HonestCase{"SavedSettingOfAnotherType", {"--select", kSystemStart, "--menu", "1"}, "dword:000000a0",
                   kNotCompatible}),
    [](const auto &info) { return std::string(info.param.name); });

class NoDisplay : public NtvE2E::Test {};

// The Windows program with no display cannot show the question: it says so and stops
// with status 3, writing nothing.
TEST_F(NoDisplay, AQuestionStopsTheRunWithStatus3)
{
    if (!WindowsProgram())
        GTEST_SKIP() << "only the Windows program needs a display";
    const char *display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    const NtvE2E::RunResult run =
        RunProgram({"run", kScore, "--select", kInsideSystem, "--registry", Path("prefs.reg"), "--report",
                    Path("report.json"), "--out", Path("out.json")});
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    // Wine's server for this prefix now holds a desktop without a display: end it, so
    // that the next run starts one on the display again.
    const std::filesystem::path loader = NtvE2E::ProgramPrefix().front();
    const std::filesystem::path server = loader.parent_path() / "wineserver";
    const std::string kill = (std::filesystem::exists(server) ? server.string() : std::string("wineserver")) + " -k";
    [[maybe_unused]] const int killed = std::system(kill.c_str()); /* nonzero: nothing was running */

    EXPECT_EQ(run.status, 3) << run;
    EXPECT_NE(run.err.find("no display is available"), std::string::npos) << run;
    EXPECT_FALSE(NtvE2E::Exists(Path("report.json"))) << run;
    EXPECT_FALSE(NtvE2E::Exists(Path("out.json"))) << run;
}

} // namespace
