// Names outside the ANSI code page: every file the program reads or writes (score,
// saved score, report, picture, registry file, the module itself) is found and written
// under the name it was given; natively and under Wine, where the Windows program keeps
// the names in UTF-16 from its command line to each file operation.
#include <filesystem>
#include <set>

#include "tests/e2e/NtvE2E.h"

namespace {

namespace fs = std::filesystem;
using NtvE2E::RunProgram;

/* Twelve measures in three systems (1-4, 5-8, 9-12). */
const char *const kScore = R"json({
  "measures": 12,
  "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." },
              { "id": 2, "full": "Oboe", "abbrev": "Ob." } ]
})json";

/* "José", then a name outside Latin-1 and a musical symbol outside the Basic
 * Multilingual Plane (a surrogate pair in UTF-16). */
const std::string kFolder = "Jos\xC3\xA9/Dvo\xC5\x99\xC3\xA1k \xF0\x9D\x84\x9E";
const std::string kScoreName = "Sinfon\xC3\xAD" "a.json";

/* The module file beside the program under test. */
fs::path ModuleBesideProgram() {
    const fs::path program = NtvE2E::ProgramPrefix().back();
    const std::string name = program.filename().string();
    const bool windows = name.ends_with(".EXE") || name.ends_with(".exe");
    return program.parent_path() / (windows ? "longtitle.dll" : "liblongtitle.so");
}

class FileNames : public NtvE2E::Test {
protected:
    void SetUp() override {
        NtvE2E::Test::SetUp();
        m_folder = Path(kFolder);
        fs::create_directories(m_folder);
        NtvE2E::WriteText(m_folder + "/" + kScoreName, kScore);
    }
    std::set<std::string> Listing(const std::string &folder) const {
        std::set<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::string m_folder;
};

// One run reads the score, the registry file and the module and writes the saved score,
// the report, the picture and the registry file, all at such names and nowhere else.
TEST_F(FileNames, EveryInputAndOutputKeepsItsName) {
    const std::string registry = m_folder + "/R\xC3\xA9glages.reg";
    NtvE2E::WriteText(registry, NtvE2E::SavedSettingsRegistry({{21401, "Strings first"}}));
    const std::string moduleFolder = Path("M\xC3\xB3" "dulo \xC5\x81\xC3\xB3" "d\xC5\xBA");
    fs::create_directories(moduleFolder);
    const fs::path module = fs::path(moduleFolder) / ModuleBesideProgram().filename();
    fs::copy_file(ModuleBesideProgram(), module);

    const std::string out = m_folder + "/Sinfon\xC3\xAD" "a-out.json";
    const std::string report = m_folder + "/Bericht \xC3\xBC.json";
    const std::string svg = m_folder + "/Bild \xC5\x99.svg";
    ::setenv("NOTAVIA_MODULE", module.c_str(), 1);
    const NtvE2E::RunResult run =
        RunProgram({"run", m_folder + "/" + kScoreName, "--select", "9", "--menu", "1", "--registry", registry,
                    "--out", out, "--report", report, "--svg", svg});
    ::unsetenv("NOTAVIA_MODULE");

    ASSERT_EQ(run.status, 0) << run;
    EXPECT_EQ(Listing(m_folder), (std::set<std::string>{kScoreName, "Sinfon\xC3\xAD" "a-out.json",
                                                        "Bericht \xC3\xBC.json", "Bild \xC5\x99.svg",
                                                        "R\xC3\xA9glages.reg"}))
        << run;
    // The saved setting came from the registry file, and the file was written back whole.
    const nlohmann::json written = NtvE2E::ReadJson(report);
    EXPECT_EQ(written["edit"]["description"], "Strings first 9") << run;
    EXPECT_NE(NtvE2E::ReadText(registry).find("\"TSSC21401\"=hex:a0,00"), std::string::npos) << run;
    EXPECT_FALSE(NtvE2E::ReadJson(out).is_null());
    EXPECT_EQ(NtvE2E::ReadText(svg).rfind("<?xml", 0), 0u);
}

// Relative names in a current folder of such a name, and a missing file named in the
// message as it was typed.
TEST_F(FileNames, RelativeNamesAndMessagesKeepTheName) {
    const NtvE2E::RunResult render =
        RunProgram({"render", kScoreName, "--svg", "Ansicht \xC5\x99.svg"}, NtvE2E::Program::Notavia, m_folder);
    EXPECT_EQ(render.status, 0) << render;
    EXPECT_EQ(Listing(m_folder), (std::set<std::string>{kScoreName, "Ansicht \xC5\x99.svg"})) << render;

    const std::string missing = "Fehlt \xC5\x99.json";
    const NtvE2E::RunResult run = RunProgram({"run", missing, "--select", "5", "--answer", "yes"},
                                             NtvE2E::Program::Notavia, m_folder);
    EXPECT_EQ(run.status, 2) << run;
    EXPECT_NE(run.err.find(missing), std::string::npos) << run;
}

} // namespace
