// The host's code page: host bytes shown as UTF-8, and UTF-8 names encoded for the host.
#include <gtest/gtest.h>

#include <string>

#include "host/NtvCodePage.h"

namespace {

// Checks the conversion between host bytes and UTF-8 in both directions. Decoding returns a string
// directly; encoding returns a success flag, writes the host bytes through a reference and, when
// it refuses, reports a byte offset through an optional pointer. The refusals run as one
// parameterised test over a table of inputs, offsets and reasons.
TEST(NtvCodePage, DecodesEveryRangeOfTheCodePage) {
    EXPECT_EQ(NtvCodePage::ToUtf8("Fl\xFBte"), "Fl\xC3\xBBte");
    EXPECT_EQ(NtvCodePage::ToUtf8("\x80\x9F\xA0\xFF"), "\xE2\x82\xAC\xC5\xB8\xC2\xA0\xC3\xBF");
    // The unassigned bytes cannot be shown; each becomes the replacement character.
    for (char unassigned : std::string("\x81\x8D\x8F\x90\x9D")) {
        // The literal is split before the final b because a hex escape swallows every hex digit
        // that follows it, and b is one.
        EXPECT_EQ(NtvCodePage::ToUtf8(std::string("a") + unassigned + "b"), "a\xEF\xBF\xBD" "b")
            << static_cast<int>(static_cast<unsigned char>(unassigned));
    }
}

TEST(NtvCodePage, EveryAssignedByteSurvivesTheRoundTrip) {
    std::string all;
    // Starts at 1 because NUL is refused on encoding.
    for (int b = 1; b < 256; ++b) {
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) {
            all += static_cast<char>(b);
        }
    }
    std::string back;
    ASSERT_TRUE(NtvCodePage::FromUtf8(NtvCodePage::ToUtf8(all), back));
    EXPECT_EQ(back, all);
}

TEST(NtvCodePage, EncodesFlatAndSharpAsTextTags) {
    std::string host;
    ASSERT_TRUE(NtvCodePage::FromUtf8("B\xE2\x99\xAD Clarinet, F\xE2\x99\xAF", host));
    EXPECT_EQ(host, "B^flat() Clarinet, F^sharp()");
}

struct Refusal {
    const char *utf8;
    size_t offset;
    const char *why;
};

class CodePageRefuses : public ::testing::TestWithParam<Refusal> {};

// What the code page cannot hold, malformed UTF-8 and NUL are refused at their offset.
TEST_P(CodePageRefuses, AtTheOffendingCharacter) {
    const Refusal &r = GetParam();
    std::string utf8 = r.utf8;
    // A C string ends at its first NUL, so this marker is swapped for a four-byte string built
    // with an explicit length.
    if (utf8 == "NUL") {
        utf8 = std::string("ab\0c", 4);
    }
    std::string host;
    // No case expects 999, so a refusal that leaves the offset unset fails.
    size_t offset = 999;
    EXPECT_FALSE(NtvCodePage::FromUtf8(utf8, host, &offset)) << r.why;
    EXPECT_EQ(offset, r.offset) << r.why;
}

// Offsets count bytes, not characters: in the first case the accented u takes two bytes, which
// puts the natural sign at 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageRefuses,
    ::testing::Values(Refusal{"Fl\xC3\xBB" "te \xE2\x99\xAE", 7, "natural sign has no byte"},
                      Refusal{"x\xE6\x97\xA5", 1, "CJK"}, Refusal{"ok\xF0\x9F\x8E\xB5", 2, "outside the BMP"},
                      Refusal{"a\xC2\x81", 1, "C1 control for an unassigned byte"},
                      Refusal{"\xEF\xBF\xBD", 0, "the replacement character"},
                      Refusal{"ab\xC3", 2, "truncated sequence"}, Refusal{"a\xC0\xAF", 1, "overlong"},
                      Refusal{"a\xED\xA0\x80", 1, "surrogate"}, Refusal{"ab\xBB", 2, "stray continuation"},
                      Refusal{"NUL", 2, "NUL"}));

} // namespace
