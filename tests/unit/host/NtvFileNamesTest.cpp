// UTF-8 file names: the conversion to UTF-16 and back, and the file operations on names
// outside any ANSI code page (under Wine these go through the wide Windows calls).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "host/NtvFileNames.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

struct Conversion {
    const char *name;
    std::string utf8;
    std::u16string utf16;
};

void PrintTo(const Conversion &c, std::ostream *os) { *os << c.name; }

class NtvFileNamesConversion : public ::testing::TestWithParam<Conversion> {};

// Valid text converts both ways unchanged.
TEST_P(NtvFileNamesConversion, RoundTrips) {
    EXPECT_EQ(NtvFileNames::ToUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(NtvFileNames::ToUtf8(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NtvFileNamesConversion,
    ::testing::Values(Conversion{"Ascii", "score-1.json", u"score-1.json"},
                      Conversion{"TwoBytes", "Sinfon\xC3\xAD" "a", u"Sinfon\u00EDa"},
                      Conversion{"OutsideLatin1", "Dvo\xC5\x99\xC3\xA1k", u"Dvo\u0159\u00E1k"},
                      Conversion{"ThreeBytes", "\xE2\x82\xAC\xE2\x99\xAD", u"\u20AC\u266D"},
                      Conversion{"SurrogatePair", "\xF0\x9D\x84\x9E", u"\U0001D11E"},
                      Conversion{"Empty", "", u""}),
    [](const auto &info) { return std::string(info.param.name); });

// A lone surrogate (legal in a Windows name) is carried as its own three bytes and
// comes back as it was.
TEST(NtvFileNames, LoneSurrogatesRoundTrip) {
    const struct {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {{0xD834, u'a'}, "\xED\xA0\xB4" "a"},
        {{u'a', 0xDD1E}, "a\xED\xB4\x9E"},
        {{0xDD1E, 0xD834}, "\xED\xB4\x9E\xED\xA0\xB4"}, // low before high: no pair
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NtvFileNames::ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(NtvFileNames::ToUtf16(c.utf8), c.utf16);
    }
}

// Bytes that are not UTF-8 become U+FFFD each, and what follows them is kept.
TEST(NtvFileNames, InvalidUtf8BecomesReplacementCharacters) {
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"a\xC3", u"a\uFFFD"},                             // cut short
        {"\x80z", u"\uFFFDz"},                             // a continuation without a lead
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong "/"
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong in three bytes
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x82z", u"\uFFFD\uFFFDz"},                   // a sequence broken by "z"
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NtvFileNames::ToUtf16(c.utf8), c.utf16) << c.utf8;
    }
}

class NtvFileNamesFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = NtvFileNames::Name(fs::temp_directory_path()) + "/ntv-names-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed());
        // "José", then Czech and a musical symbol outside the Basic Multilingual Plane.
        m_dir = m_root + "/Jos\xC3\xA9/Dvo\xC5\x99\xC3\xA1k \xF0\x9D\x84\x9E";
        fs::remove_all(NtvFileNames::Path(m_root));
        fs::create_directories(NtvFileNames::Path(m_dir));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(NtvFileNames::Path(m_root), ignored);
    }
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(NtvFileNames::Path(m_dir))) {
            names.insert(NtvFileNames::Name(entry.path().filename()));
        }
        return names;
    }
    std::string m_root, m_dir;
};

// Every operation finds the file under the name it was given, and no other name appears.
TEST_F(NtvFileNamesFiles, EveryOperationKeepsTheName) {
    const std::string score = m_dir + "/Sinfon\xC3\xAD" "a.json";
    const std::string saved = m_dir + "/Sinfon\xC3\xAD" "a-\xC5\x99.json";

    std::FILE *file = NtvFileNames::Open(score, "wb");
    ASSERT_NE(file, nullptr) << score;
    EXPECT_EQ(std::fwrite("{}", 1, 2, file), 2u);
    std::fclose(file);
    NtvFileNames::Status status{};
    ASSERT_EQ(NtvFileNames::Stat(score, status), 0);
    EXPECT_EQ(status.st_size, 2);
    EXPECT_TRUE(fs::is_regular_file(NtvFileNames::Path(score)));

#if defined(_WIN32)
    const int flags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
#else
    const int flags = O_WRONLY | O_CREAT | O_EXCL;
#endif
    const int fd = NtvFileNames::OpenDescriptor(saved, flags, 0644);
    ASSERT_GE(fd, 0) << saved;
#if defined(_WIN32)
    _close(fd);
#else
    ::close(fd);
#endif
    EXPECT_LT(NtvFileNames::OpenDescriptor(saved, flags, 0644), 0) << "created twice";
    EXPECT_EQ(Listing(), (std::set<std::string>{"Sinfon\xC3\xAD" "a.json", "Sinfon\xC3\xAD" "a-\xC5\x99.json"}));

    // Replace moves the score over the existing file.
    ASSERT_EQ(NtvFileNames::Replace(score, saved), 0);
    EXPECT_EQ(Listing(), (std::set<std::string>{"Sinfon\xC3\xAD" "a-\xC5\x99.json"}));
    file = NtvFileNames::Open(saved, "rb");
    ASSERT_NE(file, nullptr);
    char bytes[4] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 2u);
    std::fclose(file);
    EXPECT_EQ(std::string(bytes), "{}");

    EXPECT_EQ(NtvFileNames::Replace(score, saved), ENOENT);
    EXPECT_EQ(NtvFileNames::Open(score, "rb"), nullptr);
    EXPECT_EQ(NtvFileNames::Remove(saved), 0);
    EXPECT_TRUE(Listing().empty());
    EXPECT_NE(NtvFileNames::Remove(saved), 0);
}

} // namespace
