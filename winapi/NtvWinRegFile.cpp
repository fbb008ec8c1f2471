#include "winapi/NtvWinRegFile.h"

#include <vector>

#include "regfile/NtvRegFile.h"

namespace {

const char *const kHives[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_USERS",
                              "HKEY_CURRENT_CONFIG"};

/* Splits a key path into its names; false for an empty name inside. */
bool SplitPath(std::string_view path, std::vector<std::string> &parts) {
    size_t start = 0;
    // The <= gives one more round after a trailing backslash, so "A\" fails on its empty last
    // name. An empty path fails too, so success means at least one part, and Apply can use
    // parts[0].
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty())
            return false;
        parts.emplace_back(part);
        start = end + 1;
    }
    return true;
}

void WriteSections(std::string &out, const NtvWinRegKey &key, const std::string &path, bool withSelf) {
    if (key.IsVolatile())
        return;
    if (withSelf) {
        NtvRegFile::AppendKey(out, path);
        for (const NtvWinRegValue &value : key.Values())
            NtvRegFile::AppendValue(out, value.name, value.type, value.data, NtvRegFile::HexLines::Wrapped);
    }
    for (const auto &[name, sub] : key.Subkeys())
        WriteSections(out, *sub, path + "\\" + sub->Name(), true);
}

} // namespace

// Returns the table's spelling, not the caller's, and an empty string for an unknown root.
std::string NtvWinRegFile::HiveName(std::string_view name) {
    for (const char *hive : kHives)
        if (NtvWinNameEquals(name, hive))
            return hive;
    return "";
}

bool NtvWinRegFile::Apply(const std::string &bytes, std::unique_ptr<NtvWinRegKey> &root, std::string *error) {
    std::unique_ptr<NtvWinRegKey> tree = root->Clone();
    NtvWinRegKey *current = nullptr; // section being filled; null in a [-...] one
    auto take = [&](NtvRegFile::Step &step, std::string &why) {
        switch (step.kind) {
        case NtvRegFile::Step::Kind::Key:
        case NtvRegFile::Step::Kind::DeleteKey:
            break;
        // Values of a deleted key are ignored.
        case NtvRegFile::Step::Kind::SetValue:
            if (current)
                current->SetValue(step.text, step.type, std::move(step.data));
            return true;
        case NtvRegFile::Step::Kind::DeleteValue:
            if (current)
                current->RemoveValue(step.text);
            return true;
        }
        std::vector<std::string> parts;
        if (!SplitPath(step.text, parts)) {
            why = "empty key name in [" + step.text + "]";
            return false;
        }
        const std::string hive = HiveName(parts[0]);
        if (hive.empty()) {
            why = "unknown root key \"" + parts[0] + "\"";
            return false;
        }
        if (step.kind == NtvRegFile::Step::Kind::DeleteKey) {
            NtvWinRegKey *parent = tree.get();
            parts[0] = hive;
            for (size_t i = 0; parent && i + 1 < parts.size(); ++i)
                parent = parent->Find(parts[i]);
            if (parent && parts.size() > 1)
                parent->Remove(parts.back());
            current = nullptr;
        } else {
            current = tree->FindOrCreate(hive);
            for (size_t i = 1; i < parts.size(); ++i)
                current = current->FindOrCreate(parts[i]);
        }
        return true;
    };
    NtvRegFile::Fault fault;
    if (!NtvRegFile::Read(bytes, take, fault)) {
        *error = fault.line ? "line " + std::to_string(fault.line) + ": " + fault.what : fault.what;
        return false;
    }
    root = std::move(tree);
    return true;
}

std::string NtvWinRegFile::Write(const NtvWinRegKey &root) {
    std::string out = NtvRegFile::Header();
    for (const auto &[name, hive] : root.Subkeys())
        WriteSections(out, *hive, hive->Name(), !hive->Values().empty());
    return out;
}

std::string NtvWinRegFile::WriteKey(const NtvWinRegKey &key, const std::string &path) {
    std::string out = NtvRegFile::Header();
    WriteSections(out, key, path, true);
    return out;
}
