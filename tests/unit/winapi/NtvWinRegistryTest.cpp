// Registry behaviour the module relies on, written against the Windows API alone: the
// same assertions run against the real registry (Windows, Wine) and the POSIX stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "winapi/NtvWin.h"

#ifdef _WIN32
#include <process.h>
// The process id keeps the keys of test runs going on at the same time apart, as they may share
// one real registry.
#define NTV_TEST_PID _getpid()
#else
#include <unistd.h>
#define NTV_TEST_PID getpid()
#endif

namespace {

/* Deletes key path and everything below it. */
void DeleteTree(HKEY root, const std::string &path) {
    // A key that is not there ends the function at once, so SetUp can call it without knowing
    // whether an earlier run left something.
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    // Names are gathered before anything is deleted: subkeys are enumerated by index, and a
    // deletion in between would shift the rest and skip some.
    std::vector<std::string> children;
    char name[256];
    for (DWORD i = 0;; ++i) {
        // Goes in as the buffer size and comes out as the name's length without the NUL, so it has
        // to be set again for each subkey.
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.emplace_back(name, length);
    }
    // Closed before the deletions, because on Windows a deleted key lingers until its last handle
    // is closed.
    RegCloseKey(key);
    // Children go first, since RegDeleteKeyA refuses a key that still has subkeys.
    for (const std::string &child : children)
        DeleteTree(root, path + "\\" + child);
    RegDeleteKeyA(root, path.c_str());
}

// Gives each test an empty key of its own below HKEY_CURRENT_USER and checks afterwards that
// nothing of it is left.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name make the path unique, for example Registry1234- followed by the
        // test's name.
        m_path = "Software\\NotaviaUnitTests\\Registry" + std::to_string(NTV_TEST_PID) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A run that was broken off may have left this key if its process id has come round again;
        // clearing it makes the check for a newly created key below hold.
        DeleteTree(HKEY_CURRENT_USER, m_path);
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &m_key, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    }
    void TearDown() override {
        // The handle goes first; with it open, Windows would keep the deleted key in a
        // half-removed state.
        RegCloseKey(m_key);
        DeleteTree(HKEY_CURRENT_USER, m_path);
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\NotaviaUnitTests"); // goes once no test holds a key there
        HKEY left;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_READ, &left), ERROR_FILE_NOT_FOUND);
    }
    // Takes the key as an argument so that tests can write through a subkey or through a handle
    // with fewer rights, not just m_key.
    LSTATUS Set(HKEY key, const char *name, DWORD type, const std::vector<BYTE> &bytes) {
        return RegSetValueExA(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
    std::string m_path;
    HKEY m_key = nullptr;
};

TEST_F(RegistryTest, CreateOpensExistingKeysAndOpenFindsThemWithoutCase) {
    HKEY sub, again, upper;
    DWORD disposition = 0;
    // One call creates both Group and Inner; the disposition speaks of the last key in the path.
    ASSERT_EQ(RegCreateKeyExA(m_key, "Group\\Inner", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &sub, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    // Same path in other letter case: it must lead to the existing key and not make a second one
    // beside it.
    ASSERT_EQ(RegCreateKeyExA(m_key, "group\\INNER", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &again, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (m_path + "\\GROUP\\inner").c_str(), 0, KEY_READ, &upper),
              ERROR_SUCCESS);

    // A value written through one handle is seen through the others.
    ASSERT_EQ(Set(sub, "WPOS20001", REG_BINARY, {1, 2}), ERROR_SUCCESS);
    DWORD size = 0;
    // With no data buffer the query succeeds and just reports the size, which is enough to see the
    // value.
    EXPECT_EQ(RegQueryValueExA(upper, "wpos20001", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
    RegCloseKey(sub);
    RegCloseKey(again);
    RegCloseKey(upper);

    HKEY missing = reinterpret_cast<HKEY>(1);
    // Neither part of the path exists, and opening must not create them as RegCreateKeyExA would.
    EXPECT_EQ(RegOpenKeyExA(m_key, "Nothing\\Here", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, QueryAnswersSizesTypesAndMoreData) {
    // Eight bytes, chosen to be too many for small and to fit in big below.
    const std::vector<BYTE> record = {1, 0, 7, 0, 9, 9, 9, 9};
    ASSERT_EQ(Set(m_key, "CKAT21402", REG_BINARY, record), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExA(m_key, "CKAT21402", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(size, record.size());

    BYTE small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    size = sizeof small;
    // Eight bytes do not fit in four. What small holds afterwards is left unchecked, as Windows
    // does not define it in this case.
    EXPECT_EQ(RegQueryValueExA(m_key, "CKAT21402", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, record.size()); // the size needed

    BYTE big[16] = {};
    // size was overwritten with 8 by the call before, so it is set to the capacity again ahead of
    // this query and the later ones.
    size = sizeof big;
    ASSERT_EQ(RegQueryValueExA(m_key, "ckat21402", nullptr, &type, big, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, record.size());
    EXPECT_EQ(std::vector<BYTE>(big, big + size), record);

    size = sizeof big;
    EXPECT_EQ(RegQueryValueExA(m_key, "CKAT99", nullptr, &type, big, &size), ERROR_FILE_NOT_FOUND);

    // An empty record is a value of size 0, not a missing one.
    ASSERT_EQ(RegSetValueExA(m_key, "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    size = sizeof big;
    EXPECT_EQ(RegQueryValueExA(m_key, "Empty", nullptr, &type, big, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
}

TEST_F(RegistryTest, ValueTypesAreKeptAndRewritesReplace) {
    // Four different bytes, so a mix-up in byte order would change the number read back.
    const DWORD number = 0x01020304;
    const char text[] = "Save Settings";
    ASSERT_EQ(RegSetValueExA(m_key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), 4),
              ERROR_SUCCESS);
    // sizeof counts the closing NUL, so 14 bytes are stored for 13 letters and the text reads back
    // terminated.
    ASSERT_EQ(RegSetValueExA(m_key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text),
              ERROR_SUCCESS);
    ASSERT_EQ(Set(m_key, "Bytes", REG_BINARY, {5}), ERROR_SUCCESS);
    ASSERT_EQ(Set(m_key, "BYTES", REG_BINARY, {6, 7}), ERROR_SUCCESS); // same value, new data

    DWORD type = 0, readNumber = 0, size = 4;
    ASSERT_EQ(RegQueryValueExA(m_key, "Number", nullptr, &type, reinterpret_cast<BYTE *>(&readNumber), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(readNumber, number);
    char readText[32] = {};
    size = sizeof readText;
    ASSERT_EQ(RegQueryValueExA(m_key, "Text", nullptr, &type, reinterpret_cast<BYTE *>(readText), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_STREQ(readText, text);

    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(m_key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // Number, Text and Bytes make three; a fourth would mean that BYTES had been stored as a
    // separate value.
    EXPECT_EQ(values, 3u);
}

TEST_F(RegistryTest, DeleteValueAndEnumerateValuesToTheEnd) {
    for (const char *name : {"TSSC21401", "TSSC21402", "WPOS20001", "CKATX"})
        ASSERT_EQ(Set(m_key, name, REG_BINARY, {1, 2, 3}), ERROR_SUCCESS);
    // Deletes by a name in other letter case; the second deletion must then find nothing.
    EXPECT_EQ(RegDeleteValueA(m_key, "ckatx"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(m_key, "CKATX"), ERROR_FILE_NOT_FOUND);

    std::set<std::string> names;
    DWORD index = 0;
    // Buffers and lengths are declared inside the loop because each call overwrites the lengths
    // with what it found. A status other than success or the end stops the test, so the loop
    // cannot run on forever.
    for (;; ++index) {
        char name[256];
        DWORD length = sizeof name, type = 0;
        BYTE data[8];
        DWORD size = sizeof data;
        LSTATUS status = RegEnumValueA(m_key, index, name, &length, nullptr, &type, data, &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        // The length handed back does not include the NUL.
        EXPECT_EQ(length, std::strlen(name));
        EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
        EXPECT_EQ(size, 3u);
        names.insert(name);
    }
    // The index at which the end was reported equals the number of values: four were set and one
    // deleted.
    EXPECT_EQ(index, 3u);
    // Collected in a set because the order of enumeration is not promised.
    EXPECT_EQ(names, (std::set<std::string>{"TSSC21401", "TSSC21402", "WPOS20001"}));

    // A name buffer too small for the name is ERROR_MORE_DATA.
    char tiny[4];
    // Four characters cannot hold even the shortest remaining names, which need nine and a NUL.
    DWORD length = sizeof tiny;
    EXPECT_EQ(RegEnumValueA(m_key, 0, tiny, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
}

TEST_F(RegistryTest, KeysWithSubkeysAreNotDeletedAndEnumerationEnds) {
    HKEY child;
    // Parent is created on the way to Child, so two calls make three keys, two of them directly
    // below m_key.
    ASSERT_EQ(RegCreateKeyExA(m_key, "Parent\\Child", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &child, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(child);
    ASSERT_EQ(RegCreateKeyExA(m_key, "Another", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &child,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(child);

    DWORD subKeys = 0, longest = 0;
    ASSERT_EQ(RegQueryInfoKeyA(m_key, nullptr, nullptr, nullptr, &subKeys, &longest, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // Counts direct children only: Parent and Another, but not Child.
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(longest, 7u); // "Another"

    std::set<std::string> names;
    char name[256];
    DWORD length = sizeof name;
    // The step sets length back to the full buffer size. Left at the length of "Another", 7, it
    // would leave no room for that name and its NUL.
    for (DWORD i = 0; RegEnumKeyExA(m_key, i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, length = sizeof name)
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"Another", "Parent"}));
    length = sizeof name;
    // Valid indexes are 0 and 1; the first one past them must report the end and not some other
    // error.
    EXPECT_EQ(RegEnumKeyExA(m_key, 2, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    // Refused while Child exists. Once Child has been deleted by its path, the same call succeeds,
    // and a repeat finds no key.
    EXPECT_EQ(RegDeleteKeyA(m_key, "Parent"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(m_key, "parent\\child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(m_key, "Parent"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(m_key, "Parent"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, RightsOfAHandleAreEnforcedAndDeletedKeysAnswerSo) {
    HKEY reader;
    // A second handle to the key that m_key has open with all rights: what is allowed depends on
    // the handle, not on the key.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_READ, &reader), ERROR_SUCCESS);
    EXPECT_EQ(Set(reader, "Denied", REG_BINARY, {1}), ERROR_ACCESS_DENIED);
    DWORD size = 0;
    // Reading is allowed here, so the answer shows that the refused write left no value behind.
    EXPECT_EQ(RegQueryValueExA(reader, "Denied", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(reader);

    HKEY doomed;
    ASSERT_EQ(RegCreateKeyExA(m_key, "Doomed", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &doomed,
                              nullptr),
              ERROR_SUCCESS);
    // The deletion succeeds although doomed is still open. The handle then answers
    // ERROR_KEY_DELETED, which differs from a missing value, and it must still be closed.
    ASSERT_EQ(RegDeleteKeyA(m_key, "Doomed"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(doomed, "x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(doomed), ERROR_SUCCESS);
}

} // namespace
