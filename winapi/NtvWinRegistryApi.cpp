/* The registry functions of the Windows API over the stand-in registry. */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "winapi/NtvWin.h"
#include "winapi/NtvWinRegistry.h"

namespace {

/* The open key of handle and the key it names, or the error code. */
LSTATUS Open(HKEY handle, const NtvWinRegistry::OpenKey *&open, NtvWinRegKey *&key) {
    NtvWinRegistry &registry = NtvWinRegistry::Get();
    // Lookup comes first because it may reload the tree; a node resolved before it could already
    // be freed.
    open = registry.Lookup(handle);
    if (!open)
        return ERROR_INVALID_HANDLE;
    key = registry.Resolve(*open);
    return key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

/* Open, and then ERROR_ACCESS_DENIED unless the handle was granted every right of needed. */
LSTATUS OpenFor(HKEY handle, REGSAM needed, const NtvWinRegistry::OpenKey *&open, NtvWinRegKey *&key) {
    // The key's existence is checked before the rights, so a deleted key answers ERROR_KEY_DELETED
    // even to a handle that lacks them.
    if (LSTATUS status = Open(handle, open, key); status != ERROR_SUCCESS)
        return status;
    // All the needed bits must be present; having one of several is not enough.
    return (open->rights & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

/* Open for the functions that hand out a handle: result must be given and is cleared
 * first, so that it holds no stale handle when they fail. */
LSTATUS OpenToHandOut(HKEY handle, PHKEY result, const NtvWinRegistry::OpenKey *&open, NtvWinRegKey *&key) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return Open(handle, open, key);
}

/* OpenFor for the functions that only read a key: their reserved argument must be null. */
LSTATUS OpenToRead(HKEY handle, LPDWORD reserved, REGSAM needed, NtvWinRegKey *&key) {
    if (reserved)
        return ERROR_INVALID_PARAMETER;
    const NtvWinRegistry::OpenKey *open;
    return OpenFor(handle, needed, open, key);
}

/* Changes the key at names, then saves the registry file (NtvWinRegistry::Change). The
 * path is taken by value: it must not point into the handle table while the tree changes. */
template <class Edit>
LSTATUS ChangeKey(NtvWinRegistry::OpenKey at, Edit edit) {
    return NtvWinRegistry::Get().Change([&]() -> LSTATUS {
        // The key is resolved again from its path and not checked for null. Callers must have
        // found this same key just before, with no lookup in between that could reload the tree.
        // The edit itself cannot report failure, so the result is either success or the failed
        // save.
        edit(*NtvWinRegistry::Get().Resolve(at));
        return ERROR_SUCCESS;
    });
}

/* The stand-in keeps no key classes and no write times: an empty class, time zero. */
void NoClassNoTime(LPSTR keyClass, LPDWORD classLength, PFILETIME lastWrite) {
    // The terminator is written only if the caller says there is room for it; a length of 0 leaves
    // the buffer untouched.
    if (keyClass && classLength && *classLength > 0)
        keyClass[0] = 0;
    if (classLength)
        *classLength = 0;
    if (lastWrite)
        *lastWrite = FILETIME{0, 0};
}

/* Copies name into a caller's buffer of *length characters (NUL included). */
LSTATUS CopyName(const std::string &name, LPSTR buffer, LPDWORD length) {
    if (!buffer || !length)
        return ERROR_INVALID_PARAMETER;
    // The length must leave room for the NUL: "CKAT21402" has 9 characters, so a length of 9 gives
    // ERROR_MORE_DATA and 10 succeeds, setting *length to 9. On failure *length keeps the caller's
    // value and does not tell the size needed.
    if (*length <= name.size())
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

/* Copies a value's data as RegQueryValueExA does. */
LSTATUS CopyData(const NtvWinRegValue &value, LPDWORD type, LPBYTE data, LPDWORD size) {
    // A buffer without its size cannot be filled within bounds. With a size but no buffer, the
    // call succeeds and reports how many bytes are stored.
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    if (type)
        *type = value.type;
    if (!size)
        return ERROR_SUCCESS;
    DWORD stored = static_cast<DWORD>(value.data.size());
    // Nothing is copied in part: for 4 stored bytes and a buffer of 2, *size becomes 4 and the
    // data is left alone, though the type is already written.
    if (data && *size < stored) {
        *size = stored;
        return ERROR_MORE_DATA;
    }
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (data && stored > 0)
        std::memcpy(data, value.data.data(), stored);
    *size = stored;
    return ERROR_SUCCESS;
}

/* The status a fault made for the call answers at once, with a handle-out result cleared. */
LSTATUS Faulted(const NtvWinRegistry::Call &call, PHKEY result = nullptr) {
    const LSTATUS status = call.Status();
    if (status != ERROR_SUCCESS && result)
        *result = nullptr;
    return status;
}

} // namespace

// Walks down from the open key one name at a time and creates nothing. The rights asked for are
// granted as they are, without comparing them with the parent handle's; they matter later, when
// OpenFor checks the new handle.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM rights, PHKEY result) {
    // The object lives until the function returns, so its destructor ends the call on every return
    // path.
    const NtvWinRegistry::Call call("RegOpenKeyExA");
    if (LSTATUS fault = Faulted(call, result); fault != ERROR_SUCCESS)
        return fault;
    const NtvWinRegistry::OpenKey *open;
    NtvWinRegKey *node;
    if (LSTATUS status = OpenToHandOut(key, result, open, node); status != ERROR_SUCCESS)
        return status;
    // The path is copied because it grows below while the parent's entry must stay as it is. With
    // a null or empty subKey the loop does not run, and the result is a second handle to the same
    // key.
    NtvWinRegistry::OpenKey opened{open->path, rights};
    for (const std::string &name : NtvWinRegistry::SplitKeyPath(subKey ? subKey : "")) {
        node = node->Find(name);
        if (!node)
            return ERROR_FILE_NOT_FOUND;
        opened.path.push_back(node->Name());
    }
    *result = NtvWinRegistry::Get().AddHandle(std::move(opened));
    return ERROR_SUCCESS;
}

// First probes whether the whole path exists, then walks it, creating what is missing. Only a walk
// that creates goes through Change and saves the file; opening an existing key writes nothing.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD options, REGSAM rights,
                        const SECURITY_ATTRIBUTES *, PHKEY result, LPDWORD disposition) {
    const NtvWinRegistry::Call call("RegCreateKeyExA");
    if (LSTATUS fault = Faulted(call, result); fault != ERROR_SUCCESS)
        return fault;
    const NtvWinRegistry::OpenKey *open;
    NtvWinRegKey *node;
    if (LSTATUS status = OpenToHandOut(key, result, open, node); status != ERROR_SUCCESS)
        return status;
    std::vector<std::string> names = NtvWinRegistry::SplitKeyPath(subKey ? subKey : "");
    // Is anything to be created? Then the parent handle needs the right to create.
    NtvWinRegKey *probe = node;
    // Once a name is missing, probe stays null for the rest of the loop. With no names it stays at
    // the open key, so nothing counts as created.
    for (const std::string &name : names)
        if (probe)
            probe = probe->Find(name);
    bool creating = probe == nullptr;
    if (creating && !(open->rights & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    NtvWinRegistry::OpenKey opened{open->path, rights};
    auto walk = [&]() -> LSTATUS {
        NtvWinRegistry &registry = NtvWinRegistry::Get();
        // The parent must be resolved before the loop, while opened.path still names it; each step
        // then adds a name to that path.
        NtvWinRegKey *at = registry.Resolve(opened);
        for (const std::string &name : names) {
            bool created = false;
            at = at->FindOrCreate(name, &created);
            // Only keys made by this call become volatile; one that already exists keeps its state
            // whatever the options say.
            if (created && (options & REG_OPTION_VOLATILE))
                at->SetVolatile(true);
            opened.path.push_back(at->Name());
        }
        return ERROR_SUCCESS;
    };
    // If the save fails, the new keys are undone and the function returns before a handle is added
    // or the disposition is set, so *result stays null.
    LSTATUS status = creating ? NtvWinRegistry::Get().Change(walk) : walk();
    if (status != ERROR_SUCCESS)
        return status;
    if (disposition)
        *disposition = creating ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NtvWinRegistry::Get().AddHandle(std::move(opened));
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    const NtvWinRegistry::Call call("RegCloseKey");
    if (LSTATUS fault = Faulted(call); fault != ERROR_SUCCESS)
        return fault;
    // Closing does not look the key up, so the handle of a deleted key still closes, and the file
    // is not checked for changes.
    return NtvWinRegistry::Get().CloseHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    const NtvWinRegistry::Call call("RegQueryValueExA");
    if (LSTATUS fault = Faulted(call); fault != ERROR_SUCCESS)
        return fault;
    NtvWinRegKey *node;
    if (LSTATUS status = OpenToRead(key, reserved, KEY_QUERY_VALUE, node); status != ERROR_SUCCESS)
        return status;
    // A null name and an empty one both mean the default value, which is stored under the empty
    // name.
    const NtvWinRegValue *value = node->FindValue(name ? name : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    return CopyData(*value, type, data, dataSize);
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE *data, DWORD size) {
    const NtvWinRegistry::Call call("RegSetValueExA");
    if (LSTATUS fault = Faulted(call); fault != ERROR_SUCCESS)
        return fault;
    const NtvWinRegistry::OpenKey *open;
    NtvWinRegKey *node;
    if (LSTATUS status = OpenFor(key, KEY_SET_VALUE, open, node); status != ERROR_SUCCESS)
        return status;
    if (!data && size > 0)
        return ERROR_INVALID_PARAMETER;
    // The caller's bytes are copied before the tree is touched. Null data with size 0 gives an
    // empty value; the bytes are not checked against the type, so a REG_SZ is stored without a NUL
    // if the caller passes none.
    std::vector<BYTE> bytes(data, data + (data ? size : 0));
    std::string valueName = name ? name : "";
    return ChangeKey(*open, [&](NtvWinRegKey &at) { at.SetValue(valueName, type, std::move(bytes)); });
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR name) {
    const NtvWinRegistry::Call call("RegDeleteValueA");
    if (LSTATUS fault = Faulted(call); fault != ERROR_SUCCESS)
        return fault;
    const NtvWinRegistry::OpenKey *open;
    NtvWinRegKey *node;
    if (LSTATUS status = OpenFor(key, KEY_SET_VALUE, open, node); status != ERROR_SUCCESS)
        return status;
    std::string valueName = name ? name : "";
    // Looking first keeps a missing value from causing a save and lets it be reported, since the
    // edit's own result is dropped.
    if (!node->FindValue(valueName))
        return ERROR_FILE_NOT_FOUND;
    return ChangeKey(*open, [&](NtvWinRegKey &at) { at.RemoveValue(valueName); });
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    const NtvWinRegistry::Call call("RegDeleteKeyA");
    if (LSTATUS fault = Faulted(call); fault != ERROR_SUCCESS)
        return fault;
    const NtvWinRegistry::OpenKey *open;
    NtvWinRegKey *node;
    // Uses Open and not OpenFor: the rights of the handle play no part in deleting a key.
    if (LSTATUS status = Open(key, open, node); status != ERROR_SUCCESS)
        return status;
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> path = open->path;
    NtvWinRegKey *target = node;
    // An empty subKey leaves target at the open key itself, so that key is the one deleted. For
    // Software\TSL below HKEY_CURRENT_USER, path ends with three names, "TSL" is removed and the
    // other two name its parent.
    for (const std::string &name : NtvWinRegistry::SplitKeyPath(subKey)) {
        target = target->Find(name);
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        path.push_back(target->Name());
    }
    if (path.size() < 2)
        return ERROR_ACCESS_DENIED; // a root key cannot be deleted
    // Remove would take the whole subtree, so a key with subkeys is refused; callers must delete
    // from the bottom up.
    if (!target->Subkeys().empty())
        return ERROR_ACCESS_DENIED;
    std::string last = path.back();
    path.pop_back();
    // The rights are 0 because ChangeKey uses only the path. Other handles to the deleted key stay
    // in the table and answer ERROR_KEY_DELETED until they are closed or the key is made again.
    return ChangeKey(NtvWinRegistry::OpenKey{path, 0}, [&](NtvWinRegKey &parent) { parent.Remove(last); });
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize) {
    const NtvWinRegistry::Call call("RegEnumValueA");
    if (LSTATUS fault = Faulted(call); fault != ERROR_SUCCESS)
        return fault;
    NtvWinRegKey *node;
    if (LSTATUS status = OpenToRead(key, reserved, KEY_QUERY_VALUE, node); status != ERROR_SUCCESS)
        return status;
    // The index follows the order of creation. Removing a value moves the later ones down by one,
    // so a caller that deletes while enumerating must ask for the same index again.
    if (index >= node->Values().size())
        return ERROR_NO_MORE_ITEMS;
    const NtvWinRegValue &value = node->Values()[index];
    LSTATUS status = CopyName(value.name, name, nameLength);
    if (status != ERROR_SUCCESS)
        return status;
    // If the data does not fit, the name and its length have already been written, so the caller
    // must set the length back to its buffer's size before trying again.
    return CopyData(value, type, data, dataSize);
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR keyClass,
                      LPDWORD classLength, PFILETIME lastWrite) {
    const NtvWinRegistry::Call call("RegEnumKeyExA");
    if (LSTATUS fault = Faulted(call); fault != ERROR_SUCCESS)
        return fault;
    NtvWinRegKey *node;
    if (LSTATUS status = OpenToRead(key, reserved, KEY_ENUMERATE_SUB_KEYS, node); status != ERROR_SUCCESS)
        return status;
    if (index >= node->Subkeys().size())
        return ERROR_NO_MORE_ITEMS;
    auto it = node->Subkeys().begin();
    // The map has no access by index, so this steps from the start; the check above keeps it short
    // of the end. The order is by name without case, so a key created between two calls can shift
    // the indexes.
    std::advance(it, index);
    LSTATUS status = CopyName(it->second->Name(), name, nameLength);
    if (status != ERROR_SUCCESS)
        return status;
    NoClassNoTime(keyClass, classLength, lastWrite);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                         LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                         PFILETIME lastWrite) {
    const NtvWinRegistry::Call call("RegQueryInfoKeyA");
    if (LSTATUS fault = Faulted(call); fault != ERROR_SUCCESS)
        return fault;
    NtvWinRegKey *node;
    if (LSTATUS status = OpenToRead(key, reserved, KEY_QUERY_VALUE, node); status != ERROR_SUCCESS)
        return status;
    // Name lengths leave out the NUL: subkeys "Software" and "TSL" give 8, and a buffer for
    // RegEnumKeyExA then needs 9. The largest value is counted in bytes as stored, with nothing to
    // add. A key without subkeys or values gives zeros.
    DWORD longestKey = 0, longestName = 0, largest = 0;
    for (const auto &[n, sub] : node->Subkeys())
        longestKey = std::max(longestKey, static_cast<DWORD>(sub->Name().size()));
    for (const NtvWinRegValue &value : node->Values()) {
        longestName = std::max(longestName, static_cast<DWORD>(value.name.size()));
        largest = std::max(largest, static_cast<DWORD>(value.data.size()));
    }
    NoClassNoTime(keyClass, classLength, lastWrite);
    if (subKeys)
        *subKeys = static_cast<DWORD>(node->Subkeys().size());
    if (maxSubKeyLength)
        *maxSubKeyLength = longestKey;
    if (maxClassLength)
        *maxClassLength = 0;
    if (values)
        *values = static_cast<DWORD>(node->Values().size());
    if (maxValueNameLength)
        *maxValueNameLength = longestName;
    if (maxValueLength)
        *maxValueLength = largest;
    if (securityDescriptorSize)
        *securityDescriptorSize = 0;
    return ERROR_SUCCESS;
}
