// notavia demo and notavia render: the bundled score before and after a pick, and the
// drawing of a score file, in the terminal and as SVG.
#include <filesystem>

#include "tests/e2e/NtvE2E.h"

namespace {

using NtvE2E::RunProgram;

class Demo : public NtvE2E::Test {};

// The demo picks at the first measure of the middle system (measure 25, labelled 2:1
// since the second region numbers from 1 again) and that system then shows full names.
TEST_F(Demo, ShowsTheMiddleSystemBeforeAndAfter)
{
    const std::string svg = Path("demo.svg");
    auto result = RunProgram({"demo", "--svg", svg});
    ASSERT_EQ(result.status, 0) << result;
    const size_t before = result.out.find("Before the pick:");
    const size_t after = result.out.find("After the pick:");
    ASSERT_NE(before, std::string::npos) << result;
    ASSERT_NE(after, std::string::npos) << result;
    EXPECT_NE(result.out.find("\"Longtitle 2:1\" ended"), std::string::npos) << result;
    const std::string was = result.out.substr(before, after - before), now = result.out.substr(after);
    EXPECT_NE(was.find("\"Cl. (Bb)\""), std::string::npos) << result;
    EXPECT_NE(now.find("\"Clarinet in Bb\""), std::string::npos) << result;
    EXPECT_NE(now.find("\"Strings\""), std::string::npos) << result;
    EXPECT_EQ(now.find(" abbr "), std::string::npos) << "every name is full after the pick: " << result;
    EXPECT_NE(result.out.find(svg), std::string::npos) << "says where the picture is: " << result;

    const std::string picture = NtvE2E::ReadText(svg);
    EXPECT_EQ(picture.rfind("<?xml", 0), 0u);
    EXPECT_NE(picture.find(">Cl. (B\u266D)</text>"), std::string::npos);
    EXPECT_NE(picture.find(">Clarinet in B\u266D</text>"), std::string::npos);
    EXPECT_NE(picture.find(">Woodwinds</text>"), std::string::npos);
}

// The picture in the README is the one the demo draws now: `./run pictures` makes it again.
TEST_F(Demo, TheCommittedPictureIsWhatTheDemoDraws)
{
    const std::string svg = Path("demo.svg");
    auto result = RunProgram({"demo", "--svg", svg});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_TRUE(NtvE2E::ReadText(svg) == NtvE2E::ReadText(NTV_E2E_SOURCE_DIR "/docs/images/notavia-demo.svg"))
        << "docs/images/notavia-demo.svg is not what notavia demo draws: run ./run pictures and commit the result";
}

// Without --svg the picture goes to build/ when there is one, else beside the caller.
TEST_F(Demo, DefaultPictureUnderBuild)
{
    auto plain = RunProgram({"demo"}, NtvE2E::Program::Notavia, Dir());
    ASSERT_EQ(plain.status, 0) << plain;
    EXPECT_TRUE(NtvE2E::Exists(Path("notavia-demo.svg"))) << plain;
    std::filesystem::create_directory(Path("build"));
    auto withBuild = RunProgram({"demo"}, NtvE2E::Program::Notavia, Dir());
    ASSERT_EQ(withBuild.status, 0) << withBuild;
    EXPECT_TRUE(NtvE2E::Exists(Path("build/notavia-demo.svg"))) << withBuild;
}

// render draws every system of a score file without loading the module.
TEST_F(Demo, RenderDrawsEverySystem)
{
    NtvE2E::WriteText(Path("score.json"), R"json({ "measures": 6, "measuresPerSystem": 3,
      "staves": [ { "id": 4, "full": "^size(12)Harp", "abbrev": "Hp." } ] })json");
    auto result = RunProgram({"render", Path("score.json"), "--svg", Path("score.svg")});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_NE(result.out.find("System 1 (measures 1-3, staff list 0)\n  staff 4    \"Harp\""), std::string::npos)
        << result;
    EXPECT_NE(result.out.find("System 2 (measures 4-6, staff list 0)\n  staff 4    \"Hp.\""), std::string::npos)
        << result;
    EXPECT_NE(NtvE2E::ReadText(Path("score.svg")).find(">Hp.</text>"), std::string::npos);
}

} // namespace
