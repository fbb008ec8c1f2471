// The stand-in's registry file: format, encodings, atomic replacement, malformed files.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "winapi/NtvWin.h"
#include "winapi/NtvWinStandIn.h"

namespace {

// Binary mode keeps the \r\n pairs that the tests compare. A missing or empty file gives an empty
// string.
std::string ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The unnamed stream is destroyed at the end of the statement, so the
// bytes are on disk before the caller goes on to reload or query.
void WriteBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives each test a registry file of its own in a temporary folder, with helpers to create keys
// and read values back. The parameterised fixture below builds on it too.
class RegFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        NtvWinReset();
        m_file = NtvWinUseTemporaryRegistry();
    }
    void TearDown() override {
        std::error_code ec;
        // Removes the folder and not just the file, which also clears what a test put beside it,
        // such as import.reg. With the error code argument a failure does not throw out of
        // TearDown.
        std::filesystem::remove_all(std::filesystem::path(m_file).parent_path(), ec);
        // The folder just removed held the current registry file, so the registry is moved to a
        // new one before other code uses it.
        NtvWinUseTemporaryRegistry();
    }
    // The caller owns the returned handle and must close it. A failure is recorded by EXPECT_EQ
    // but does not stop the test.
    static HKEY Create(const char *path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // Opens the key, reads one value and closes the key again. The bytes DE AD stand for a missing
    // key as well as a missing value, so no test stores that pair. Values above 512 bytes would
    // come back as DE AD too, since the query then fails with ERROR_MORE_DATA. When the key cannot
    // be opened, type is left unset.
    static std::vector<BYTE> Query(const char *path, const char *name, DWORD *type = nullptr) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {0xDE, 0xAD};
        std::vector<BYTE> data(512);
        DWORD size = static_cast<DWORD>(data.size());
        LSTATUS status = RegQueryValueExA(key, name, nullptr, type, data.data(), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            return {0xDE, 0xAD};
        // The query replaced size with the number of bytes stored, so this cuts the 512-byte
        // buffer down to the value itself.
        data.resize(size);
        return data;
    }
    std::string m_file;
};

const char *const kGroup = "Software\\TSL\\Notavia Plugin Prefs\\Dont Show Again Alert";

TEST_F(RegFileTest, EveryChangeIsWrittenInTheEditorFormatAndReadBack) {
    HKEY key = Create(kGroup);
    const BYTE record[] = {1, 0, 7, 0};
    ASSERT_EQ(RegSetValueExA(key, "CKAT21402", 0, REG_BINARY, record, 4), ERROR_SUCCESS);
    // Holds a quote and a backslash, the two characters the file format must escape. sizeof passes
    // the closing NUL as part of the value.
    const char text[] = "Quote \" and \\ back";
    ASSERT_EQ(RegSetValueExA(key, "Te\"xt", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text),
              ERROR_SUCCESS);
    const DWORD number = 42;
    ASSERT_EQ(RegSetValueExA(key, "", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), 4), ERROR_SUCCESS);
    // At 100 bytes the hex list is too long for one line and must be continued. The pattern i * 7
    // wraps at 256, so byte 37 is 259 - 256 = 3, and a lost or shifted byte shows up.
    std::vector<BYTE> longData(100);
    for (size_t i = 0; i < longData.size(); ++i)
        longData[i] = static_cast<BYTE>(i * 7);
    ASSERT_EQ(RegSetValueExA(key, "Long", 0, REG_BINARY, longData.data(), 100), ERROR_SUCCESS);
    // Five bytes cannot be whole 16-bit characters and lack the proper ending of a string list;
    // they must be kept as raw bytes and not repaired.
    const BYTE odd[] = {'a', 0, 'b', 0, 0};
    ASSERT_EQ(RegSetValueExA(key, "Multi", 0, REG_MULTI_SZ, odd, 5), ERROR_SUCCESS);
    // A key without values still needs its own section in the file, or it would vanish on the next
    // read.
    HKEY empty = Create("Software\\TSL\\Empty Group");
    RegCloseKey(empty);
    RegCloseKey(key);

    const std::string file = ReadBytes(m_file);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(file.rfind("Windows Registry Editor Version 5.00\r\n", 0), 0u) << file;
    // The leading \r\n makes sure the section starts a line, and the value set first has to stand
    // directly under its header.
    EXPECT_NE(file.find("\r\n[HKEY_CURRENT_USER\\Software\\TSL\\Notavia Plugin Prefs\\Dont Show Again Alert]\r\n"
                        "\"CKAT21402\"=hex:01,00,07,00\r\n"),
              std::string::npos)
        << file;
    // Name and data are escaped alike, and the closing NUL does not appear in the text; reading
    // has to add it again.
    EXPECT_NE(file.find("\"Te\\\"xt\"=\"Quote \\\" and \\\\ back\"\r\n"), std::string::npos) << file;
    // The number 42 is 2a in hex, padded to eight digits.
    EXPECT_NE(file.find("@=dword:0000002a\r\n"), std::string::npos) << file;
    // The 7 in brackets is the type number of REG_MULTI_SZ, without which the reader could not
    // tell these bytes from REG_BINARY.
    EXPECT_NE(file.find("\"Multi\"=hex(7):61,00,62,00,00\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find(",\\\r\n  "), std::string::npos) << "long hex lists continue on the next line";
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\TSL\\Empty Group]"), std::string::npos);

    // A fresh read of the file gives every value back, byte for byte and type for type.
    ASSERT_TRUE(NtvWinReloadRegistry());
    DWORD type = 0;
    // The name is asked for in lower case, so matching without case must also hold for names that
    // came from the file.
    EXPECT_EQ(Query(kGroup, "ckat21402", &type), std::vector<BYTE>(record, record + 4));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(Query(kGroup, "Te\"xt", &type), std::vector<BYTE>(text, text + sizeof text));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // A null name asks for the default value, which the file writes as @. Its four bytes come
    // lowest first.
    EXPECT_EQ(Query(kGroup, nullptr, &type), (std::vector<BYTE>{42, 0, 0, 0}));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(Query(kGroup, "Long"), longData);
    EXPECT_EQ(Query(kGroup, "Multi", &type), std::vector<BYTE>(odd, odd + 5));
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    HKEY again;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TSL\\Empty Group", 0, KEY_READ, &again), ERROR_SUCCESS);
    RegCloseKey(again);
    // Writing it out again gives the same file.
    HKEY touch = Create(kGroup);
    // Sets the value to the bytes it already has. The file must come out identical, so the order
    // of keys and values and the line breaks have to survive a read followed by a write.
    ASSERT_EQ(RegSetValueExA(touch, "CKAT21402", 0, REG_BINARY, record, 4), ERROR_SUCCESS);
    RegCloseKey(touch);
    EXPECT_EQ(ReadBytes(m_file), file);
}

TEST_F(RegFileTest, ReadsUtf16WithByteOrderMarkAsWindowsWritesIt) {
    // Written in UTF-8 with one two-byte and one three-byte character, so both longer branches of
    // the conversion below are used.
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\TSL\\Caf\xC3\xA9]\r\n"
                             "\"WPOS20001\"=hex:0a,00,14,00\r\n"
                             "\"Name\"=\"\xE2\x99\xAB\"\r\n";
    // The byte order mark for little-endian UTF-16; each unit appended below therefore puts its
    // low byte first.
    std::string utf16 = "\xFF\xFE";
    // Turns UTF-8 into 16-bit units. C3 A9 becomes (3 << 6) | 0x29 = 0xE9, and E2 99 AB becomes
    // 0x2000 | 0x640 | 0x2B = 0x266B, stored as 6B 26. Sequences of four bytes would need two
    // units and are not handled; the text has none.
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp = c;
        size_t len = 1;
        if (c >= 0xE0) {
            cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            len = 3;
        } else if (c >= 0xC0) {
            cp = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
            len = 2;
        }
        utf16 += static_cast<char>(cp & 0xFF);
        utf16 += static_cast<char>(cp >> 8);
        i += len;
    }
    WriteBytes(m_file, utf16);
    ASSERT_TRUE(NtvWinReloadRegistry()) << NtvWinRegistryError();
    // Asks for CAF where the file says Caf, so the lookup ignores case in a key read from UTF-16.
    EXPECT_EQ(Query("Software\\TSL\\CAF\xC3\xA9", "WPOS20001"), (std::vector<BYTE>{10, 0, 20, 0}));
    // Strings are handed out as UTF-8 again: the three bytes of the character and the NUL that the
    // file does not spell out.
    EXPECT_EQ(Query("Software\\TSL\\Caf\xC3\xA9", "Name"), (std::vector<BYTE>{0xE2, 0x99, 0xAB, 0}));

    // A UTF-8 byte-order mark is accepted too.
    WriteBytes(m_file, "\xEF\xBB\xBF" + text);
    ASSERT_TRUE(NtvWinReloadRegistry()) << NtvWinRegistryError();
    EXPECT_EQ(Query("Software\\TSL\\Caf\xC3\xA9", "WPOS20001"), (std::vector<BYTE>{10, 0, 20, 0}));
}

TEST_F(RegFileTest, AFailedReplaceLeavesTheOldFileAndTheRegistryAsTheyWere) {
    HKEY key = Create(kGroup);
    const BYTE before[] = {1, 2};
    ASSERT_EQ(RegSetValueExA(key, "Kept", 0, REG_BINARY, before, 2), ERROR_SUCCESS);
    const std::string old = ReadBytes(m_file);
    // Must match the name the registry gives its temporary file: the registry file's path, the
    // process id and .tmp. If that naming changes, the directory made here no longer gets in the
    // way and the writes below succeed.
    const std::string temp = m_file + "." + std::to_string(::getpid()) + ".tmp";
    std::filesystem::create_directory(temp); // the temporary file cannot be made

    const BYTE after[] = {9};
    // The failing saves report on stderr; capturing it keeps the test output quiet and lets the
    // message be checked for the temporary file's name.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegSetValueExA(key, "Kept", 0, REG_BINARY, after, 1), ERROR_WRITE_FAULT);
    // A delete has to be undone like a set, otherwise "Kept" would be gone from memory while still
    // in the file.
    EXPECT_EQ(RegDeleteValueA(key, "Kept"), ERROR_WRITE_FAULT);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(".tmp"), std::string::npos) << errors;
    EXPECT_EQ(ReadBytes(m_file), old);
    EXPECT_EQ(Query(kGroup, "Kept"), std::vector<BYTE>(before, before + 2));

    std::filesystem::remove(temp);
    // With the obstacle gone the same handle works again, so a failed save leaves no lasting error
    // state. The reload that follows proves that the new byte reached the file.
    EXPECT_EQ(RegSetValueExA(key, "Kept", 0, REG_BINARY, after, 1), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(NtvWinReloadRegistry());
    EXPECT_EQ(Query(kGroup, "Kept"), std::vector<BYTE>(after, after + 1));
}

TEST_F(RegFileTest, AFileChangedOnDiskIsReadAgain) {
    HKEY key = Create(kGroup);
    RegCloseKey(key);
    // Written behind the registry's back and without a call to reload: the next query has to
    // notice by itself that the file is different.
    WriteBytes(m_file, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                       "\"X\"=hex:05\r\n");
    EXPECT_EQ(Query("Software\\Other", "X"), std::vector<BYTE>{5});
    HKEY gone;
    // The new file does not mention kGroup, so the key must disappear: the content replaces the
    // tree and is not merged into it.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kGroup, 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
}

// One broken file and the trace its error must leave. The text is written byte for byte and
// compared again at the end of the test.
struct Malformed {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *what;
    const char *text;
    const char *line; // "line N" expected in the error
};

class MalformedFileTest : public RegFileTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedFileTest, IsKeptAsItIsAndTheRegistryWorksInMemory) {
    WriteBytes(m_file, GetParam().text);
    testing::internal::CaptureStderr();
    // Setting the path reads the file at once and answers false when it cannot be parsed. The
    // message on stderr names the file, while NtvWinRegistryError holds the place of the fault.
    EXPECT_FALSE(NtvWinSetRegistryPath(m_file.c_str()));
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(m_file), std::string::npos) << errors;
    EXPECT_NE(NtvWinRegistryError().find(GetParam().line), std::string::npos) << NtvWinRegistryError();

    HKEY key = Create(kGroup);
    const BYTE data[] = {3};
    // Succeeds although nothing can be saved: after a failed read, changes live in memory alone.
    EXPECT_EQ(RegSetValueExA(key, "InMemory", 0, REG_BINARY, data, 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(Query(kGroup, "InMemory"), std::vector<BYTE>{3});
    // The main promise of this test: a file that could not be understood is not overwritten, even
    // after a successful set.
    EXPECT_EQ(ReadBytes(m_file), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedFileTest,
    ::testing::Values(
        Malformed{"NoHeader", "[HKEY_CURRENT_USER\\Software]\r\n", "line 1"},
        Malformed{"BadHex", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"v\"=hex:0g\r\n",
                  "line 4"},
        Malformed{"ValueFirst", "Windows Registry Editor Version 5.00\r\n\"v\"=hex:01\r\n", "line 2"},
        Malformed{"UnknownRoot", "Windows Registry Editor Version 5.00\r\n[HKEY_NOWHERE\\A]\r\n", "line 2"},
        Malformed{"OpenName", "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]\r\n\"v=hex:01\r\n",
                  "line 3"},
        Malformed{"OpenSection", "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A\r\n", "line 2"},
        Malformed{"BadContinuation",
                  "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]\r\n\"v\"=hex:01,\\\r\n  zz\r\n",
                  "line 3"},
        Malformed{"OddUtf16", "\xFF\xFE\x57", "UTF-16"}),
    [](const auto &info) { return std::string(info.param.what); });

TEST_F(RegFileTest, ImportAppliesDeletionsAndExportWritesOneKey) {
    HKEY key = Create("Software\\TSL\\Notavia Plugin Prefs\\Save Settings");
    const BYTE data[] = {7};
    ASSERT_EQ(RegSetValueExA(key, "TSSC21401", 0, REG_BINARY, data, 1), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "TSSC21402", 0, REG_BINARY, data, 1), ERROR_SUCCESS);
    RegCloseKey(key);
    RegCloseKey(Create("Software\\TSL\\Old"));

    const std::string import = std::filesystem::path(m_file).parent_path() / "import.reg";
    // A minus before the key name deletes the key, a minus as the data deletes the value, and the
    // rest is merged. TSSC21401 is not mentioned and so must survive.
    WriteBytes(import, "Windows Registry Editor Version 5.00\r\n\r\n"
                       "; a comment\r\n"
                       "[-HKEY_CURRENT_USER\\Software\\TSL\\Old]\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Software\\TSL\\Notavia Plugin Prefs\\Save Settings]\r\n"
                       "\"TSSC21402\"=-\r\n\"TSSC21403\"=hex:08\r\n");
    std::string error;
    ASSERT_TRUE(NtvWinRegistryImport(import.c_str(), &error)) << error;
    const char *group = "Software\\TSL\\Notavia Plugin Prefs\\Save Settings";
    EXPECT_EQ(Query(group, "TSSC21401"), std::vector<BYTE>{7});
    EXPECT_EQ(Query(group, "TSSC21402"), (std::vector<BYTE>{0xDE, 0xAD}));
    EXPECT_EQ(Query(group, "TSSC21403"), std::vector<BYTE>{8});
    HKEY old;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TSL\\Old", 0, KEY_READ, &old), ERROR_FILE_NOT_FOUND);

    // A malformed import changes nothing.
    WriteBytes(import, "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\TSL\\Notavia Plugin "
                       "Prefs\\Save Settings]\r\n\"TSSC21401\"=-\r\n\"bad\"=what\r\n");
    EXPECT_FALSE(NtvWinRegistryImport(import.c_str(), &error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    EXPECT_EQ(Query(group, "TSSC21401"), std::vector<BYTE>{7});

    const std::string exported = std::filesystem::path(m_file).parent_path() / "export.reg";
    // The key is named with its root spelled out, as in the file's section headers.
    ASSERT_TRUE(NtvWinRegistryExport(exported.c_str(), "HKEY_CURRENT_USER\\Software\\TSL\\Notavia Plugin Prefs",
                                     &error))
        << error;
    // Compared as a whole, which fixes the blank line between sections and the section for a key
    // without values. The deleted TSSC21402 must not turn up.
    EXPECT_EQ(ReadBytes(exported), "Windows Registry Editor Version 5.00\r\n\r\n"
                                   "[HKEY_CURRENT_USER\\Software\\TSL\\Notavia Plugin Prefs]\r\n\r\n"
                                   "[HKEY_CURRENT_USER\\Software\\TSL\\Notavia Plugin Prefs\\Save Settings]\r\n"
                                   "\"TSSC21401\"=hex:07\r\n\"TSSC21403\"=hex:08\r\n");
}

TEST_F(RegFileTest, VolatileKeysAreNeverWritten) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Volatile", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const BYTE data[] = {1};
    // The set succeeds like any other; being volatile changes what is written to disk, not how the
    // key behaves.
    ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_BINARY, data, 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(ReadBytes(m_file).find("Volatile"), std::string::npos);
}

} // namespace

#endif
