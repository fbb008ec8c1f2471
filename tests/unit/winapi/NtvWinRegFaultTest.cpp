// The stand-in registry's faults for tests: the k-th call of a function fails, or its
// save cannot replace the file; either way the tree and the file stay as they were.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "winapi/NtvWin.h"
#include "winapi/NtvWinRegistry.h"
#include "winapi/NtvWinStandIn.h"

namespace {

// RegCreateKeyExA makes the missing parents too; TearDown deletes just the last part of this path.
const char *const kKey = "Software\\NotaviaUnitTests\\Faults";

// Reads the file afresh at each call, so two results compare what was on disk at two moments. A
// file that cannot be opened gives an empty string.
std::string FileBytes() {
    std::ifstream in(NtvWinRegistryPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers 0 both for a failed query and for a stored 0, so the tests store nonzero numbers. Each
// use also adds one to the RegQueryValueExA count that a test may check.
DWORD Read(HKEY key, const char *name) {
    DWORD value = 0, size = sizeof value;
    return RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size) == ERROR_SUCCESS
               ? value
               : 0;
}

class RegistryFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry object is shared through Get(), so its counts are cleared before the test.
        // The first test arms call number 2 outright and needs RegSetValueExA to start from zero.
        NtvWinRegistry::Get().ResetCalls();
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &m_key, nullptr));
    }
    void TearDown() override {
        RegCloseKey(m_key);
        RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
        NtvWinRegistry::Get().ResetCalls();
    }
    LSTATUS Set(const char *name, DWORD value) {
        return RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    }
    // Open from SetUp to TearDown; tests write through it with Set and must not close it.
    HKEY m_key = nullptr;
};

TEST_F(RegistryFaults, TheKthCallFailsAloneAndChangesNothing) {
    NtvWinRegistry &registry = NtvWinRegistry::Get();
    // Calls are numbered from 1: Set("a") is the first, Set("b") the second and fails, Set("c")
    // the third and works again.
    registry.FailCall("RegSetValueExA", 2);
    EXPECT_EQ(ERROR_SUCCESS, Set("a", 1));
    // Taken after "a" is stored, so the comparison below shows that the failing write neither
    // added "b" nor lost "a".
    const std::string before = FileBytes();
    EXPECT_EQ(ERROR_WRITE_FAULT, Set("b", 2));
    EXPECT_EQ(before, FileBytes());
    EXPECT_EQ(0u, Read(m_key, "b"));
    EXPECT_EQ(ERROR_SUCCESS, Set("c", 3));
    // The failed call is counted as well, which gives 3 rather than 2. The single query counted
    // next is the Read of "b".
    EXPECT_EQ(3, registry.CallCount("RegSetValueExA"));
    EXPECT_EQ(1, registry.CallCount("RegQueryValueExA"));

    // A failing open hands out no handle; a close always closes.
    registry.FailCall("RegOpenKeyExA", registry.CallCount("RegOpenKeyExA") + 1);
    // Starts as a non-null value so that the null check below proves the failing open overwrote
    // it.
    HKEY opened = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(ERROR_WRITE_FAULT, RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &opened));
    EXPECT_EQ(nullptr, opened);
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &opened));
    // The armed close still answers success, and the second close of the same handle shows that
    // the first one really released it.
    registry.FailCall("RegCloseKey", registry.CallCount("RegCloseKey") + 1);
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(opened));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(opened));
}

TEST_F(RegistryFaults, ASaveThatCannotReplaceTheFileUndoesTheChange) {
    NtvWinRegistry &registry = NtvWinRegistry::Get();
    ASSERT_EQ(ERROR_SUCCESS, Set("kept", 7));
    const std::string before = FileBytes();
    // CallCount + 1 aims at the next call however many came before, here the second Set of this
    // test.
    registry.FailCall("RegSetValueExA", registry.CallCount("RegSetValueExA") + 1,
                      NtvWinRegistry::Fault::kCannotReplace);
    EXPECT_EQ(ERROR_WRITE_FAULT, Set("kept", 8));
    EXPECT_EQ(before, FileBytes());
    // The file and the tree are checked separately: the tree must go back from 8 to 7 as well, or
    // later reads would disagree with the disk.
    EXPECT_EQ(7u, Read(m_key, "kept"));
    // The fault was for that call alone.
    EXPECT_EQ(ERROR_SUCCESS, Set("kept", 9));
    EXPECT_EQ(9u, Read(m_key, "kept"));
    // Shows that a successful Set does alter the file; without this the equality above would prove
    // little.
    EXPECT_NE(before, FileBytes());
}

// A save fault armed on a call that changes nothing has no effect, then or later.
TEST_F(RegistryFaults, ASaveFaultOnACallThatChangesNothingIsDropped) {
    NtvWinRegistry &registry = NtvWinRegistry::Get();
    ASSERT_EQ(ERROR_SUCCESS, Set("kept", 7));
    // A query has nothing to save, so a fault of this kind finds no save to break and the value
    // still comes back.
    registry.FailCall("RegQueryValueExA", registry.CallCount("RegQueryValueExA") + 1,
                      NtvWinRegistry::Fault::kCannotReplace);
    EXPECT_EQ(7u, Read(m_key, "kept"));

    const std::string import = (std::filesystem::path(NtvWinRegistryPath()).parent_path() / "fault.reg").string();
    {
        // The inner block closes the stream, so the text is written out before the import opens
        // the file.
        std::ofstream out(import, std::ios::binary);
        out << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" << kKey
            << "]\r\n\"imported\"=dword:00000005\r\n";
    }
    std::string error;
    // The import changes the tree, which makes it the first place where a fault left over from the
    // query would show.
    EXPECT_TRUE(NtvWinRegistryImport(import.c_str(), &error)) << error;
    std::filesystem::remove(import);
    // Calls Change directly with a function that does nothing but report success, a second chance
    // for a leftover fault to surface.
    EXPECT_EQ(ERROR_SUCCESS, registry.Change([] { return ERROR_SUCCESS; }));
    EXPECT_EQ(5u, Read(m_key, "imported"));
}

} // namespace

#endif
