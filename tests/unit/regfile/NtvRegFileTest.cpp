// The registry file format: a file's steps, the text written for values, malformed files.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "regfile/NtvRegFile.h"

namespace {

using Kind = NtvRegFile::Step::Kind;

/* Every step of a file, or false with fault. */
bool Read(const std::string &bytes, std::vector<NtvRegFile::Step> &steps, NtvRegFile::Fault &fault) {
    auto keep = [&](NtvRegFile::Step &step, std::string &) {
        steps.push_back(step);
        return true;
    };
    return NtvRegFile::Read(bytes, keep, fault);
}

std::vector<NtvRegFile::Step> Steps(const std::string &text) {
    std::vector<NtvRegFile::Step> steps;
    NtvRegFile::Fault fault;
    EXPECT_TRUE(Read(text, steps, fault)) << fault.line << ": " << fault.what;
    return steps;
}

// Every section and value line is one step in file order, with the lines it spans;
// what a deleted key's values mean is left to the caller.
TEST(NtvRegFile, GivesTheStepsOfAFileInOrder) {
    const auto steps = Steps("Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\A]\n"
                             "\"Long\"=hex:01,\\\n  02,\\\n  03\n"
                             "\"Gone\"=-\n"
                             "[-HKEY_CURRENT_USER\\B]\n"
                             "@=dword:00000001\n");
    ASSERT_EQ(steps.size(), 5u);
    const Kind kinds[] = {Kind::Key, Kind::SetValue, Kind::DeleteValue, Kind::DeleteKey, Kind::SetValue};
    const char *texts[] = {"HKEY_CURRENT_USER\\A", "Long", "Gone", "HKEY_CURRENT_USER\\B", ""};
    const size_t lines[][2] = {{3, 3}, {4, 6}, {7, 7}, {8, 8}, {9, 9}};
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].kind, kinds[i]) << i;
        EXPECT_EQ(steps[i].text, texts[i]) << i;
        EXPECT_EQ(steps[i].line, lines[i][0]) << i;
        EXPECT_EQ(steps[i].lastLine, lines[i][1]) << i;
    }
    EXPECT_EQ(steps[1].data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(steps[4].type, NtvRegFile::kDword);
}

struct Written {
    const char *what;
    std::string name;
    uint32_t type;
    std::vector<uint8_t> data;
};

void PrintTo(const Written &written, std::ostream *os) { *os << written.what; }

class ValueWritten : public ::testing::TestWithParam<Written> {};

// What is written for a value reads back as the same name, type and bytes, in either
// layout of hex lists: also a string or a name with a line feed in it.
TEST_P(ValueWritten, ReadsBackTheSame) {
    for (NtvRegFile::HexLines lines : {NtvRegFile::HexLines::One, NtvRegFile::HexLines::Wrapped}) {
        std::string text = NtvRegFile::Header();
        NtvRegFile::AppendKey(text, "HKEY_CURRENT_USER\\K");
        NtvRegFile::AppendValue(text, GetParam().name, GetParam().type, GetParam().data, lines);
        const auto steps = Steps(text);
        ASSERT_EQ(steps.size(), 2u) << text;
        EXPECT_EQ(steps[1].text, GetParam().name) << text;
        EXPECT_EQ(steps[1].type, GetParam().type) << text;
        EXPECT_EQ(steps[1].data, GetParam().data) << text;
        // A long list is continued only when asked to be.
        EXPECT_EQ(text.find(",\\\r\n") != std::string::npos,
                  lines == NtvRegFile::HexLines::Wrapped && GetParam().data.size() > 40)
            << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueWritten,
    ::testing::Values(Written{"Text", "Say \"hi\" \\", NtvRegFile::kString, {'a', '"', '\\', 0}},
                      Written{"LineFeedInText", "T", NtvRegFile::kString, {'a', '\n', 'b', 0}},
                      Written{"LineFeedInName", "a\nb", NtvRegFile::kBinary, {1}},
                      Written{"NotUtf8Text", "T", NtvRegFile::kString, {0xE9, 0}},
                      Written{"Dword", "", NtvRegFile::kDword, {0x2A, 0, 0, 0x80}},
                      Written{"ShortDword", "D", NtvRegFile::kDword, {1, 2}},
                      Written{"LongBinary", "B", NtvRegFile::kBinary, std::vector<uint8_t>(100, 0xAB)},
                      Written{"OtherType", "M", 0xFFFFFFFF, {0x61, 0, 0}},
                      Written{"Empty", "E", NtvRegFile::kBinary, {}}),
    [](const auto &info) { return std::string(info.param.what); });

struct Malformed {
    const char *what;
    std::string bytes;
    size_t line, lastLine;
    const char *fault;
};

void PrintTo(const Malformed &malformed, std::ostream *os) { *os << malformed.what; }

class MalformedFile : public ::testing::TestWithParam<Malformed> {};

// A malformed file is refused with the lines of its fault (none for the encoding).
TEST_P(MalformedFile, NamesTheLinesAndTheFault) {
    std::vector<NtvRegFile::Step> steps;
    NtvRegFile::Fault fault;
    ASSERT_FALSE(Read(GetParam().bytes, steps, fault));
    EXPECT_EQ(fault.line, GetParam().line);
    EXPECT_EQ(fault.lastLine, GetParam().lastLine);
    EXPECT_NE(fault.what.find(GetParam().fault), std::string::npos) << fault.what;
}

const std::string kHead = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n";

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedFile,
    ::testing::Values(Malformed{"NoHeader", "\n[HKEY_CURRENT_USER\\A]\n", 2, 2, "not a registry file"},
                      Malformed{"ContinuedValue", kHead + "\"v\"=hex:01,\\\n  zz\n", 3, 4, "malformed hex bytes"},
                      Malformed{"ThreeDigits", kHead + "\"v\"=hex:123\n", 3, 3, "malformed hex bytes"},
                      Malformed{"OddUtf16", std::string("\xFF\xFE\x57", 3), 0, 0, "odd length"},
                      Malformed{"LoneSurrogate", std::string("\xFF\xFE\x00\xD8\x41\x00", 6), 0, 0, "surrogate"},
                      Malformed{"BigEndian", std::string("\xFE\xFF\x00\x57", 4), 0, 0, "big-endian"}),
    [](const auto &info) { return std::string(info.param.what); });

// A step the caller refuses ends the reading there, as a fault of the step's lines.
TEST(NtvRegFile, ARefusedStepEndsTheReading) {
    size_t taken = 0;
    auto refuseLong = [&](NtvRegFile::Step &step, std::string &why) {
        if (step.text == "Long") {
            why = "not taken";
            return false;
        }
        ++taken;
        return true;
    };
    NtvRegFile::Fault fault;
    EXPECT_FALSE(NtvRegFile::Read(kHead + "\"Long\"=hex:01,\\\n  02\n\"After\"=hex:01\n", refuseLong, fault));
    EXPECT_EQ(taken, 1u);
    EXPECT_EQ(fault.line, 3u);
    EXPECT_EQ(fault.lastLine, 4u);
    EXPECT_EQ(fault.what, "not taken");
}

TEST(NtvRegFile, KeysCompareWithoutCase) {
    EXPECT_TRUE(NtvRegFile::IsUnder("HKEY_CURRENT_USER\\Software\\tsl\\X", "hkey_current_user\\software\\TSL"));
    EXPECT_FALSE(NtvRegFile::IsUnder("HKEY_CURRENT_USER\\Software\\TSLX", "HKEY_CURRENT_USER\\Software\\TSL"));
}

} // namespace
