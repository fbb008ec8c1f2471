/*
 * Test helpers over the Windows registry API: a scratch settings tree and raw access
 * to keys and values, the same on Windows (the real registry) and on POSIX (the
 * stand-in, pointed at a file of the test process's own before anything runs).
 */
#ifndef NTV_TESTS_UNIT_SETTINGS_REGISTRYSCRATCH_H
#define NTV_TESTS_UNIT_SETTINGS_REGISTRYSCRATCH_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "winapi/NtvWin.h"

/* Value names and keys are in "Software\TSL\Notavia Plugin Prefs"; ClearSettings()
 * removes the whole tree under it. */
namespace scratch {


inline std::string Root() {
    return "Software\\TSL\\Notavia Plugin Prefs";
}

inline std::string Group(const std::string &group) {
    return Root() + "\\" + group;
}

inline std::string LegacyGroup(const std::string &group) {
    return Root() + "\\TSL " + group;
}

inline bool KeyExists(const std::string &path);

/* The names enumerate(index, buffer, &length) gives for indexes 0, 1, ... until it fails
 * (RegEnumKeyExA or RegEnumValueA over an open key). */
template <class Enumerate>
std::vector<std::string> EnumNames(Enumerate enumerate) {
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD length = sizeof name;
        if (enumerate(i, name, &length) != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, length);
    }
    return names;
}

inline bool DeleteTree(const std::string &path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return true;
    }
    const std::vector<std::string> children = EnumNames([key](DWORD i, char *name, DWORD *length) {
        return RegEnumKeyExA(key, i, name, length, nullptr, nullptr, nullptr, nullptr);
    });
    RegCloseKey(key);
    for (const std::string &child : children) {
        DeleteTree(path + "\\" + child);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
    return !KeyExists(path);
}

inline void ClearSettings() {
    DeleteTree(Root());
}

inline bool KeyExists(const std::string &path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

inline void WriteValue(const std::string &path, const std::string &name, const std::vector<uint8_t> &bytes,
                       DWORD type = REG_BINARY) {
    HKEY key = nullptr;
    char noClass[] = "";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, noClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    static const BYTE kNone = 0;
    RegSetValueExA(key, name.c_str(), 0, type, bytes.empty() ? &kNone : bytes.data(),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

inline std::optional<std::vector<uint8_t>> ReadValue(const std::string &path, const std::string &name,
                                                     DWORD *type = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD size = 0;
    DWORD valueType = 0;
    std::optional<std::vector<uint8_t>> result;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &valueType, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<uint8_t> bytes(size ? size : 1);
        if (RegQueryValueExA(key, name.c_str(), nullptr, &valueType, bytes.data(), &size) == ERROR_SUCCESS) {
            bytes.resize(size);
            result = bytes;
            if (type) {
                *type = valueType;
            }
        }
    }
    RegCloseKey(key);
    return result;
}

inline std::vector<std::string> ValueNames(const std::string &path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return {};
    }
    const std::vector<std::string> names = EnumNames([key](DWORD i, char *name, DWORD *length) {
        return RegEnumValueA(key, i, name, length, nullptr, nullptr, nullptr, nullptr);
    });
    RegCloseKey(key);
    return names;
}

} // namespace scratch


#if !defined(_WIN32)
#include <unistd.h>

namespace scratch {
/* On POSIX the suites never touch the user's registry file: before anything runs,
 * the stand-in is pointed at a file of this process's own. */
struct PrivateRegistryFile {
    PrivateRegistryFile() {
        const char *dir = std::getenv("TMPDIR");
        std::string path = std::string(dir && *dir ? dir : "/tmp") + "/ntv-registry-" +
                           std::to_string(static_cast<long>(getpid())) + ".reg";
        ::unlink(path.c_str());
        setenv("NOTAVIA_REGISTRY", path.c_str(), 1);
        m_path = path;
    }
    ~PrivateRegistryFile() { ::unlink(m_path.c_str()); }
    std::string m_path;
};
inline const PrivateRegistryFile s_privateRegistryFile;
} // namespace scratch
#endif

#endif
