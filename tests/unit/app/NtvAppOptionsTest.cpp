// A command's options read from its words: what each word becomes, and the first word
// that is refused, with the message that says which and why.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/NtvAppError.h"
#include "app/NtvAppOptions.h"

namespace {

/* What the options of a small command took from its words. */
struct Taken {
    std::string operand, out;
    std::optional<std::string> select;
    bool shift = false;
    uint32_t hostVersion = 0;
};

/* Reads words as a command "cmd" with an operand (or without one) would. */
Taken Read(std::vector<std::string> words, bool withOperand = true)
{
    Taken taken;
    NtvAppArgs args(std::move(words));
    NtvAppOptions options("cmd");
    options.HostVersion(taken.hostVersion)
        .Path("--out", taken.out)
        .Value("--select", taken.select)
        .Flag("--shift", taken.shift);
    if (withOperand)
        options.Operand(taken.operand, "cmd needs a file");
    options.Read(args);
    return taken;
}

TEST(NtvAppOptions, TakesEachOptionAndTheOperandInAnyOrder)
{
    const Taken taken = Read({"--out=a.json", "score.json", "--shift", "--select", "", "--host-version", "0x0E000000"});
    EXPECT_EQ(taken.operand, "score.json");
    EXPECT_EQ(taken.out, "a.json");
    EXPECT_EQ(taken.select, std::optional<std::string>(""));
    EXPECT_TRUE(taken.shift);
    EXPECT_EQ(taken.hostVersion, 0x0E000000u);
    EXPECT_FALSE(Read({"score.json"}).select.has_value());
}

struct RefusedCase {
    std::vector<std::string> words;
    bool withOperand;
    const char *message;
};

class NtvAppOptionsRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(NtvAppOptionsRefused, SaysWhichWordAndWhy)
{
    const RefusedCase &c = GetParam();
    try {
        Read(c.words, c.withOperand);
        FAIL() << "no refusal";
    } catch (const NtvAppError &error) {
        EXPECT_EQ(error.Status(), NtvExitStatus::kBadInput);
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, NtvAppOptionsRefused,
    ::testing::Values(
        RefusedCase{
            {"a.json", "b.json"}, true, "cmd: unknown argument \"b.json\" (notavia help cmd lists the options)"},
        RefusedCase{{"--shift"}, true, "cmd needs a file"},
        RefusedCase{{"a.json"}, false, "cmd: unknown argument \"a.json\" (notavia help cmd lists the options)"},
        RefusedCase{
            {"--bogus", "a.json"}, true, "cmd: unknown argument \"--bogus\" (notavia help cmd lists the options)"},
        RefusedCase{{"--shift=yes"}, true, "--shift takes no value: \"--shift=yes\""},
        RefusedCase{{"a.json", "--out"}, true, "--out needs a value"},
        RefusedCase{{"--out="}, true, "--out \"\": a file name is needed"}));

// A command that opens a score takes it with --host-version, and without it says so with
// the usage line of its help.
TEST(NtvAppOptions, ScoreComesWithTheHostVersionAndIsRequired)
{
    std::string score;
    uint32_t hostVersion = 0;
    NtvAppArgs given({"--host-version=0x0E000000", "a.json"});
    NtvAppOptions("render").Score(score, hostVersion).Read(given);
    EXPECT_EQ(score, "a.json");
    EXPECT_EQ(hostVersion, 0x0E000000u);

    NtvAppArgs none({"--host-version", "0x0E000000"});
    try {
        NtvAppOptions("render").Score(score = "", hostVersion).Read(none);
        FAIL() << "no refusal";
    } catch (const NtvAppError &error) {
        EXPECT_STREQ(error.what(), "render needs a score file: notavia render SCORE [--host-version V] [--svg FILE]");
    }
}

} // namespace
