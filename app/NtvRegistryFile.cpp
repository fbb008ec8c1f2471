#include "app/NtvRegistryFile.h"

#include "app/NtvAppError.h"
#include "host/NtvInputFile.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {
const char *const kUserHive = "HKEY_CURRENT_USER";
} // namespace

NtvRegistryFile::Tree NtvRegistryFile::Parse(const std::string &bytes, const std::string &fileName) {
    Tree tree;
    Key *current = nullptr; // the key of the section being read; null in a [-...] one
    auto take = [&](NtvRegFile::Step &step, std::string &why) {
        switch (step.kind) {
        case NtvRegFile::Step::Kind::Key:
            if (!NtvRegFile::IsUnder(step.text, kUserHive)) {
                why = "only keys under " + std::string(kUserHive) + " are kept";
                return false;
            }
            current = &tree[step.text];
            return true;
        case NtvRegFile::Step::Kind::DeleteKey:
            for (auto it = tree.begin(); it != tree.end();) {
                it = NtvRegFile::IsUnder(it->first, step.text) ? tree.erase(it) : std::next(it);
            }
            current = nullptr;
            return true;
        case NtvRegFile::Step::Kind::SetValue:
        case NtvRegFile::Step::Kind::DeleteValue:
            break;
        }
        if (!current) {
            why = "a value outside a key section";
            return false;
        }
        if (step.kind == NtvRegFile::Step::Kind::DeleteValue) {
            current->erase(step.text);
        } else {
            (*current)[step.text] = {step.type, std::move(step.data)};
        }
        return true;
    };
    NtvRegFile::Fault fault;
    if (!NtvRegFile::Read(bytes, take, fault)) {
        // A fault is named by the last line of the lines it spans.
        throw NtvAppError(fileName + (fault.lastLine ? ":" + std::to_string(fault.lastLine) : std::string()) + ": " +
                          fault.what);
    }
    return tree;
}

std::string NtvRegistryFile::Format(const Tree &tree) {
    std::string out = NtvRegFile::Header();
    for (const auto &[path, key] : tree) {
        NtvRegFile::AppendKey(out, path);
        for (const auto &[name, value] : key) {
            NtvRegFile::AppendValue(out, name, value.type, value.data, NtvRegFile::HexLines::One);
        }
    }
    return out;
}

NtvRegistryFile::Tree NtvRegistryFile::ReadFile(const std::string &path, bool *exists) {
    std::string bytes, error;
    switch (NtvInputFile::Read(path, kMaxFileSize, "registry files", bytes, error)) {
    case NtvInputFile::Status::Missing:
        if (exists) *exists = false;
        return {};
    case NtvInputFile::Status::Failed:
        throw NtvAppError("cannot read the registry file " + path + ": " + error, NtvExitStatus::kBadInput);
    case NtvInputFile::Status::Read:
        break;
    }
    if (exists) *exists = true;
    return Parse(bytes, path);
}

#if defined(_WIN32)
namespace {

std::string UserSubkey(const std::string &path) {
    std::string hive = kUserHive;
    // Cuts off the hive name and the backslash after it; the hive alone gives an empty subkey. The
    // path must already have passed IsUnder.
    return path.size() > hive.size() ? path.substr(hive.size() + 1) : std::string();
}

void ReadKey(HKEY key, const std::string &path, NtvRegistryFile::Tree &tree) {
    // Entered before any value is read, so a key without values is in the tree too.
    NtvRegistryFile::Key &values = tree[path];
    for (DWORD i = 0;; ++i) {
        char name[16384];
        DWORD nameLength = sizeof name;
        DWORD type = 0, size = 0;
        // The first call asks only for the data size, and the second fetches the data. The first
        // one overwrites the name length, so it is set again before the second.
        LONG status = RegEnumValueA(key, i, name, &nameLength, nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS) break;
        std::vector<uint8_t> data(size);
        nameLength = sizeof name;
        DWORD got = size;
        if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data.empty() ? nullptr : data.data(), &got) !=
            ERROR_SUCCESS) {
            throw NtvAppError("cannot read the registry value " + path + "\\" + name);
        }
        // Cut to the length really delivered, which can be less than the size announced.
        data.resize(got);
        values[std::string(name, nameLength)] = {type, std::move(data)};
    }
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
            // Works down through the subkeys, extending the path by one name at each level, and
            // adds them all to the same flat tree.
            ReadKey(child, path + "\\" + std::string(name, nameLength), tree);
            RegCloseKey(child);
        }
    }
}

} // namespace

NtvRegistryFile::Tree NtvRegistryFile::ReadRegistry(const std::string &subkey) {
    Tree tree;
    HKEY key = nullptr;
    // A key that cannot be opened, for one because it does not exist, gives an empty tree and no
    // error.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return tree;
    ReadKey(key, std::string(kUserHive) + "\\" + subkey, tree);
    RegCloseKey(key);
    return tree;
}

void NtvRegistryFile::DeleteRegistry(const std::string &subkey) {
    LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, subkey.c_str());
    // A key that is already gone counts as deleted. The result of the second call is ignored,
    // because the key itself has normally gone with its tree.
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
        RegDeleteKeyA(HKEY_CURRENT_USER, subkey.c_str());
        return;
    }
    throw NtvAppError("cannot delete the registry key HKEY_CURRENT_USER\\" + subkey + " (Windows error " +
                      std::to_string(status) + ")");
}

void NtvRegistryFile::WriteRegistry(const Tree &tree) {
    for (const auto &[path, values] : tree) {
        if (!NtvRegFile::IsUnder(path, kUserHive)) {
            throw NtvAppError("only keys under HKEY_CURRENT_USER can be written: " + path);
        }
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, UserSubkey(path).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            throw NtvAppError("cannot create the registry key " + path);
        }
        for (const auto &[name, value] : values) {
            if (RegSetValueExA(key, name.c_str(), 0, value.type, value.data.empty() ? nullptr : value.data.data(),
                               static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS) {
                RegCloseKey(key);
                throw NtvAppError("cannot write the registry value " + path + "\\" + name);
            }
        }
        RegCloseKey(key);
    }
}
#endif
