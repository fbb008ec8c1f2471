/*
 * The registry settings store (see NtvPISettings.h).
 */
#include "plugin/settings/NtvPISettings.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

const char *const kNtvPISettingsRoot = "Software\\TSL\\Notavia Plugin Prefs";

namespace {

/* Every key path and value name fits in 255 characters; longer ones are refused
 * rather than cut, so that a cut name can never alias another record. */
constexpr size_t kNameBufferSize = 256;

/* The group that holds remembered alert answers; its layout-A key is discarded. */
constexpr const char *kAlertGroup = "Dont Show Again Alert";

bool FormatChecked(char (&out)[kNameBufferSize], const char *format, const char *a, const char *b) {
    if (!a || !b) {
        out[0] = 0;
        return false;
    }
    const int n = std::snprintf(out, sizeof out, format, a, b);
    if (n < 0 || static_cast<size_t>(n) >= sizeof out) {
        out[0] = 0;
        return false;
    }
    return true;
}

/* "Software\TSL\Notavia Plugin Prefs\<group>" */
bool GroupPath(char (&out)[kNameBufferSize], const char *group) {
    return FormatChecked(out, "%s\\%s", kNtvPISettingsRoot, group);
}

/* "Software\TSL\Notavia Plugin Prefs\TSL <group>" (older layout A) */
bool LegacyGroupPath(char (&out)[kNameBufferSize], const char *group) {
    return FormatChecked(out, "%s\\TSL %s", kNtvPISettingsRoot, group);
}

/* "<tag><number>", the number taken as signed 16-bit. */
bool ValueName(char (&out)[kNameBufferSize], const char *tag, int16_t number) {
    if (!tag) {
        out[0] = 0;
        return false;
    }
    const int n = std::snprintf(out, sizeof out, "%s%d", tag, static_cast<int>(number));
    if (n < 0 || static_cast<size_t>(n) >= sizeof out) {
        out[0] = 0;
        return false;
    }
    return true;
}

/* Owns an open registry key. */
class Key {
public:
    Key() = default;
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    ~Key() { Close(); }

    bool Open(const char *path, REGSAM access) {
        Close();
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, access, &m_key) != ERROR_SUCCESS) {
            m_key = nullptr;
        }
        return m_key != nullptr;
    }
    /* Opens the key, creating it (and missing parents) when absent. */
    bool Create(const char *path, REGSAM access) {
        Close();
        char noClass[] = "";
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, noClass, REG_OPTION_NON_VOLATILE, access, nullptr, &m_key,
                            nullptr) != ERROR_SUCCESS) {
            m_key = nullptr;
        }
        return m_key != nullptr;
    }
    void Close() {
        if (m_key) {
            RegCloseKey(m_key);
            m_key = nullptr;
        }
    }
    HKEY Get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }

    /* True when the key holds neither values nor subkeys. */
    bool IsEmpty() const {
        DWORD subkeys = 0;
        DWORD values = 0;
        if (RegQueryInfoKeyA(m_key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            return false;
        }
        return subkeys == 0 && values == 0;
    }

private:
    HKEY m_key = nullptr;
};

/* Reads value name of key into the caller's buffer; true when found. */
bool ReadValue(const Key &key, const char *name, void *buffer, uint32_t capacity, DWORD &stored) {
    DWORD size = capacity;
    if (GetRegValue(key.Get(), name, nullptr, buffer, &size) != ERROR_SUCCESS) {
        return false;
    }
    stored = size;
    return true;
}

} // namespace

LONG GetRegValue(HKEY key, const char *name, DWORD *type, void *buffer, DWORD *size) {
    const DWORD capacity = (buffer && size) ? *size : 0;
    DWORD stored = capacity;
    DWORD valueType = 0;
    LONG rc = RegQueryValueExA(key, name, nullptr, &valueType, buffer ? static_cast<BYTE *>(buffer) : nullptr,
                               &stored);
    if (rc == ERROR_MORE_DATA) {
        if (!buffer) {
            rc = ERROR_SUCCESS;
        } else {
            // The value is longer than the buffer: read it whole, keep its first bytes.
            // The value may grow between two queries, so a few rounds are allowed.
            for (int round = 0; round < 4 && rc == ERROR_MORE_DATA; ++round) {
                std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[stored ? stored : 1]);
                if (!block) {
                    break;
                }
                DWORD blockSize = stored;
                rc = RegQueryValueExA(key, name, nullptr, &valueType, block.get(), &blockSize);
                if (rc == ERROR_SUCCESS) {
                    std::memcpy(buffer, block.get(), blockSize < capacity ? blockSize : capacity);
                }
                stored = blockSize;
            }
        }
    }
    if (size) {
        *size = rc == ERROR_SUCCESS ? stored : 0;
    }
    if (type) {
        *type = rc == ERROR_SUCCESS ? valueType : 0;
    }
    return rc;
}

int32_t TSFX_GetSettings(const char *tag, int16_t number, void *buffer, uint32_t capacity, const char *group) {
    if (!buffer) {
        capacity = 0;
    }
    char name[kNameBufferSize];
    char path[kNameBufferSize];
    const bool nameOk = ValueName(name, tag, number);
    bool found = false;
    DWORD stored = 0;

    // 1. The current layout.
    if (nameOk && GroupPath(path, group)) {
        Key key;
        if (key.Open(path, KEY_READ)) {
            found = ReadValue(key, name, buffer, capacity, stored);
        }
    }
    // 2. Older layout A; its remembered alert answers are discarded, not read.
    if (!found && nameOk && LegacyGroupPath(path, group)) {
        Key key;
        if (key.Open(path, KEY_READ)) {
            if (std::strcmp(group, kAlertGroup) == 0) {
                key.Close();
                TSFX_DeleteLegacyKey(group);
            } else {
                found = ReadValue(key, name, buffer, capacity, stored);
            }
        }
    }
    // 3. Older layout B: one value of the root named after the group.
    if (!found && group) {
        Key root;
        if (root.Open(kNtvPISettingsRoot, KEY_READ)) {
            found = ReadValue(root, group, buffer, capacity, stored);
        }
    }

    if (buffer && capacity > 0) {
        if (!found || stored == 0) {
            std::memset(buffer, 0, capacity);
        } else if (stored < capacity) {
            std::memset(static_cast<uint8_t *>(buffer) + stored, 0, capacity - stored);
        }
    }
    if (!found) {
        return 0;
    }
    return stored > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(stored);
}

int16_t TSFX_PutSettings(const char *tag, int16_t number, const void *data, uint32_t size, const char *group) {
    char name[kNameBufferSize];
    char path[kNameBufferSize];
    bool written = false;
    if ((data || size == 0) && ValueName(name, tag, number) && GroupPath(path, group)) {
        Key key;
        if (key.Create(path, KEY_ALL_ACCESS)) {
            static const BYTE kNothing = 0;
            const BYTE *bytes = data ? static_cast<const BYTE *>(data) : &kNothing;
            written = RegSetValueExA(key.Get(), name, 0, REG_BINARY, bytes, size) == ERROR_SUCCESS;
        }
    }
    // The older copies are removed only once the record is safe in the current layout:
    // a failed write must not take the last readable copy with it.
    if (written) {
        TSFX_DeleteLegacySetting(tag, number, group);
        Key root;
        if (root.Open(kNtvPISettingsRoot, KEY_ALL_ACCESS)) {
            RegDeleteValueA(root.Get(), group);
        }
    }
    return written ? 1 : 0;
}

void TSFX_DeleteLegacySetting(const char *tag, int16_t number, const char *group) {
    char name[kNameBufferSize];
    char path[kNameBufferSize];
    if (!ValueName(name, tag, number) || !LegacyGroupPath(path, group)) {
        return;
    }
    Key key;
    if (!key.Open(path, KEY_ALL_ACCESS)) {
        return;
    }
    RegDeleteValueA(key.Get(), name);
    const bool empty = key.IsEmpty();
    key.Close();
    if (empty) {
        TSFX_DeleteLegacyKey(group);
    }
}

void TSFX_DeleteLegacyKey(const char *group) {
    char path[kNameBufferSize];
    if (LegacyGroupPath(path, group)) {
        RegDeleteKeyA(HKEY_CURRENT_USER, path);
    }
}

void TSFX_DeleteSettingsKey(const char *group) {
    char path[kNameBufferSize];
    if (GroupPath(path, group)) {
        RegDeleteKeyA(HKEY_CURRENT_USER, path);
    }
}

void TSFX_DeleteSettings(const char *tag, int16_t number, const char *group) {
    char path[kNameBufferSize];
    if (tag && GroupPath(path, group)) {
        Key key;
        if (key.Create(path, KEY_ALL_ACCESS)) {
            if (number >= 0) {
                char name[kNameBufferSize];
                if (ValueName(name, tag, number)) {
                    RegDeleteValueA(key.Get(), name);
                }
            } else {
                const size_t tagLength = std::strlen(tag);
                DWORD index = 0;
                for (;;) {
                    char name[kNameBufferSize];
                    DWORD nameLength = sizeof name;
                    const LONG rc =
                        RegEnumValueA(key.Get(), index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
                    if (rc == ERROR_MORE_DATA) {
                        // A name too long for the buffer cannot be ours: step over it.
                        ++index;
                        continue;
                    }
                    if (rc != ERROR_SUCCESS) {
                        break;
                    }
                    if (std::strncmp(name, tag, tagLength) != 0) {
                        ++index;
                        continue;
                    }
                    // The values behind a deleted one move up: the same index again.
                    if (RegDeleteValueA(key.Get(), name) != ERROR_SUCCESS) {
                        break;
                    }
                }
            }
        }
    }
    TSFX_DeleteLegacySetting(tag, number, group);
}

int16_t TSFX_MoveSettings(const char *tag, int16_t first, const char *sourceGroup, const char *destGroup) {
    char sourcePath[kNameBufferSize];
    char destPath[kNameBufferSize];
    if (!tag || !GroupPath(sourcePath, sourceGroup) || !GroupPath(destPath, destGroup)) {
        return 1;
    }
    Key source;
    if (!source.Open(sourcePath, KEY_ALL_ACCESS)) {
        return 1; // nothing to move
    }
    Key dest;
    if (!dest.Create(destPath, KEY_ALL_ACCESS)) {
        return 1; // nowhere to move to: the source stays as it is
    }
    for (int32_t i = 0; i <= 0xFFFF; ++i) {
        char name[kNameBufferSize];
        if (!ValueName(name, tag, static_cast<int16_t>(first + i))) {
            break;
        }
        DWORD type = 0;
        DWORD size = 0;
        if (GetRegValue(source.Get(), name, &type, nullptr, &size) != ERROR_SUCCESS) {
            if (i == 0) {
                continue;
            }
            break;
        }
        // A record the destination already holds is not overwritten; the source
        // copy stays, so neither is lost.
        if (RegQueryValueExA(dest.Get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            continue;
        }
        std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size ? size : 1]);
        if (!block) {
            continue;
        }
        DWORD read = size;
        if (GetRegValue(source.Get(), name, &type, block.get(), &read) != ERROR_SUCCESS || read > size) {
            continue;
        }
        if (RegSetValueExA(dest.Get(), name, 0, type, block.get(), read) != ERROR_SUCCESS) {
            continue;
        }
        RegDeleteValueA(source.Get(), name);
    }
    dest.Close();
    const bool empty = source.IsEmpty();
    source.Close();
    if (empty) {
        TSFX_DeleteSettingsKey(sourceGroup);
    }
    return 1;
}
