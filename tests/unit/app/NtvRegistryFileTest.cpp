// Registry files: what the host program imports and writes back for --registry.
#include <gtest/gtest.h>

#include "app/NtvAppError.h"
#include "app/NtvRegistryFile.h"

namespace {

// The tests open their sections with this path. The deletion test also spells out two of its
// ancestors, so a change here must be made there too.
const char *const kKey = "HKEY_CURRENT_USER\\Software\\TSL\\Notavia Plugin Prefs\\Save Settings";

TEST(NtvRegistryFile, ReadsEveryValueFormAndWritesItBack) {
    // The first value runs over two lines: a backslash ends the first, and the indented ff carries
    // on the byte list.
    const std::string text = std::string("Windows Registry Editor Version 5.00\r\n\r\n; a comment\r\n[") + kKey +
                             "]\r\n\"TSSC21401\"=hex:a0,00,\\\r\n  ff\r\n\"Count\"=dword:0000010a\r\n"
                             "@=\"say \\\"hi\\\"\"\r\n\"Multi\"=hex(7):41,00,00\r\n\"Gone\"=hex:01\r\n\"Gone\"=-\r\n";
    NtvRegistryFile::Tree tree = NtvRegistryFile::Parse(text, "prefs.reg");
    ASSERT_EQ(tree.size(), 1u);
    const NtvRegistryFile::Key &key = tree.at(kKey);
    EXPECT_EQ(key.at("TSSC21401"), (NtvRegistryFile::Value{3, {0xA0, 0x00, 0xFF}}));
    // A dword is stored low byte first, so 0000010a becomes 0A 01 00 00.
    EXPECT_EQ(key.at("Count"), (NtvRegistryFile::Value{4, {0x0A, 0x01, 0, 0}}));
    // The @ value is kept under the empty name. Its escaped quotes lose their backslashes and a
    // zero byte closes the string, giving nine bytes for eight characters.
    EXPECT_EQ(key.at(""), (NtvRegistryFile::Value{1, {'s', 'a', 'y', ' ', '"', 'h', 'i', '"', 0}}));
    EXPECT_EQ(key.at("Multi"), (NtvRegistryFile::Value{7, {0x41, 0, 0}}));
    EXPECT_EQ(key.count("Gone"), 0u);
    // Only the trees are compared, so Format is free to lay out the text differently from the
    // input.
    EXPECT_EQ(NtvRegistryFile::Parse(NtvRegistryFile::Format(tree), "again.reg"), tree);
}

TEST(NtvRegistryFile, ReadsUtf16WithByteOrderMark) {
    const std::string utf8 = std::string("Windows Registry Editor Version 5.00\r\n[") + kKey + "]\r\n\"A\"=hex:01\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : utf8) {
        // The text is all ASCII, so each UTF-16 unit is the character followed by a zero byte,
        // matching the little-endian mark FF FE.
        utf16 += c;
        utf16 += '\0';
    }
    NtvRegistryFile::Tree tree = NtvRegistryFile::Parse(utf16, "unicode.reg");
    EXPECT_EQ(tree.at(kKey).at("A").data, std::vector<uint8_t>{1});
}

TEST(NtvRegistryFile, DeletedKeyTakesItsSubkeys) {
    const std::string text = std::string("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\TSL]\n[") + kKey +
                             "]\n\"A\"=hex:01\n[-HKEY_CURRENT_USER\\Software\\TSL\\Notavia Plugin Prefs]\n";
    // The deleted key is the parent of kKey and has no section of its own, so the match must be by
    // path prefix. Its own parent has to survive, which leaves one key.
    NtvRegistryFile::Tree tree = NtvRegistryFile::Parse(text, "x.reg");
    EXPECT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.count("HKEY_CURRENT_USER\\Software\\TSL"), 1u);
}

// The pair holds the lines put after the key section and a piece of the message they must cause.
class RegistryFileRefused : public ::testing::TestWithParam<std::pair<const char *, const char *>> {};

// A malformed file is refused with its name and the line of the fault.
TEST_P(RegistryFileRefused, NamesTheLine) {
    const std::string text = std::string("Windows Registry Editor Version 5.00\n[") + kKey + "]\n" + GetParam().first;
    try {
        NtvRegistryFile::Parse(text, "bad.reg");
        ADD_FAILURE() << "accepted " << GetParam().first;
    } catch (const NtvAppError &error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().second), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RegistryFileRefused,
    ::testing::Values(std::make_pair("\"A\"=hex:1,zz\n", "bad.reg:3: malformed hex"),
                      std::make_pair("\"A\"=hex:01,\\\n  zz\n", "bad.reg:4: malformed hex"),
                      std::make_pair("\"A\"=dword:123456789\n", "bad.reg:3: a dword"),
                      std::make_pair("\"A\"=hex(123456789):01\n", "bad.reg:3: hex(T) takes"),
                      std::make_pair("A=hex:01\n", "bad.reg:3: a value name must be quoted"),
                      std::make_pair("\"A\"=\"open\n", "bad.reg:3: an unterminated string"),
                      std::make_pair("[HKEY_LOCAL_MACHINE\\X]\n", "bad.reg:3: only keys under"),
                      std::make_pair("\"A\"=wat\n", "bad.reg:3: unknown value data")));

TEST(NtvRegistryFile, RefusesAFileWithoutTheHeader) {
    EXPECT_THROW(NtvRegistryFile::Parse("[HKEY_CURRENT_USER\\X]\n", "plain.txt"), NtvAppError);
}

} // namespace
