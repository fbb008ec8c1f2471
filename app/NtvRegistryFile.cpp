#include "app/NtvRegistryFile.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "app/NtvAppError.h"
#include "host/NtvInputFile.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

const char *const kHeader = "Windows Registry Editor Version 5.00";
const char *const kUserHive = "HKEY_CURRENT_USER";

/* UTF-16LE (after its byte-order mark) as UTF-8. */
std::string Utf16ToUtf8(const std::string &bytes, size_t start) {
    std::string out;
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        uint32_t unit = static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
        uint32_t code = unit;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            uint32_t low = static_cast<uint8_t>(bytes[i + 2]) | (static_cast<uint8_t>(bytes[i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string Trim(const std::string &text) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    return text.substr(a, b - a);
}

bool EqualNoCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

/* A quoted string starting at text[pos] (at the quote); advances pos past it. */
bool Quoted(const std::string &text, size_t &pos, std::string &out) {
    if (pos >= text.size() || text[pos] != '"') return false;
    ++pos;
    out.clear();
    while (pos < text.size()) {
        char c = text[pos++];
        if (c == '"') return true;
        if (c == '\\' && pos < text.size()) c = text[pos++];
        out += c;
    }
    return false;
}

bool HexBytes(const std::string &text, std::vector<uint8_t> &out) {
    out.clear();
    std::string digits;
    for (char c : text) {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            if (!digits.empty()) {
                if (digits.size() > 2) return false;
                out.push_back(static_cast<uint8_t>(std::stoul(digits, nullptr, 16)));
                digits.clear();
            }
        } else if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else {
            return false;
        }
    }
    if (!digits.empty()) {
        if (digits.size() > 2) return false;
        out.push_back(static_cast<uint8_t>(std::stoul(digits, nullptr, 16)));
    }
    return true;
}

std::string Escape(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string HexList(const std::vector<uint8_t> &data) {
    std::string out;
    char buffer[4];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%02x", data[i]);
        if (i) out += ',';
        out += buffer;
    }
    return out;
}

} // namespace

bool NtvRegistryFile::IsUnder(const std::string &path, const std::string &key) {
    if (path.size() < key.size() || !EqualNoCase(path.substr(0, key.size()), key)) return false;
    return path.size() == key.size() || path[key.size()] == '\\';
}

NtvRegistryFile::Tree NtvRegistryFile::Parse(const std::string &raw, const std::string &fileName) {
    std::string text;
    if (raw.size() >= 2 && static_cast<uint8_t>(raw[0]) == 0xFF && static_cast<uint8_t>(raw[1]) == 0xFE) {
        text = Utf16ToUtf8(raw, 2);
    } else if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text = raw.substr(3);
    } else {
        text = raw;
    }
    Tree tree;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = false;
    Key *current = nullptr;
    auto fail = [&](const std::string &why) -> void {
        throw NtvAppError(fileName + ":" + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        int first = number;
        // A value continues over lines that end in a backslash.
        while (!Trim(line).empty() && Trim(line).back() == '\\') {
            std::string next;
            if (!std::getline(in, next)) break;
            ++number;
            std::string head = Trim(line);
            head.pop_back();
            line = head + Trim(next);
        }
        std::string entry = Trim(line);
        if (entry.empty() || entry[0] == ';') continue;
        if (!header) {
            if (entry != kHeader && entry != "REGEDIT4") {
                number = first;
                fail("not a registry file (expected \"" + std::string(kHeader) + "\")");
            }
            header = true;
            continue;
        }
        if (entry[0] == '[') {
            if (entry.back() != ']') fail("a key section must end with ']'");
            std::string path = entry.substr(1, entry.size() - 2);
            if (!path.empty() && path[0] == '-') {
                path.erase(0, 1);
                for (auto it = tree.begin(); it != tree.end();) {
                    it = IsUnder(it->first, path) ? tree.erase(it) : std::next(it);
                }
                current = nullptr;
                continue;
            }
            if (!IsUnder(path, kUserHive)) fail("only keys under " + std::string(kUserHive) + " are kept");
            current = &tree[path];
            continue;
        }
        if (!current) fail("a value outside a key section");
        std::string name;
        size_t pos = 0;
        if (entry[0] == '@') {
            pos = 1;
        } else if (!Quoted(entry, pos, name)) {
            fail("a value name must be quoted");
        }
        if (pos >= entry.size() || entry[pos] != '=') fail("'=' expected after the value name");
        std::string data = Trim(entry.substr(pos + 1));
        Value value;
        if (data == "-") {
            current->erase(name);
            continue;
        }
        if (!data.empty() && data[0] == '"') {
            size_t p = 0;
            std::string s;
            if (!Quoted(data, p, s) || p != data.size()) fail("an unterminated string");
            value.type = kString;
            value.data.assign(s.begin(), s.end());
            value.data.push_back(0);
        } else if (data.rfind("dword:", 0) == 0) {
            std::string digits = data.substr(6);
            if (digits.empty() || digits.size() > 8 ||
                digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                fail("a dword takes 1 to 8 hex digits");
            }
            uint32_t v = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
            value.type = kDword;
            value.data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
        } else if (data.rfind("hex", 0) == 0) {
            size_t colon = data.find(':');
            if (colon == std::string::npos) fail("hex data needs a ':'");
            std::string kind = data.substr(3, colon - 3);
            value.type = kBinary;
            if (!kind.empty()) {
                /* A type is a 32-bit number: 1 to 8 hex digits. */
                if (kind.size() < 3 || kind.size() > 10 || kind.front() != '(' || kind.back() != ')' ||
                    kind.find_first_not_of("0123456789abcdefABCDEF", 1) != kind.size() - 1) {
                    fail("hex(T) takes a type number of 1 to 8 hex digits");
                }
                value.type = static_cast<uint32_t>(std::stoul(kind.substr(1, kind.size() - 2), nullptr, 16));
            }
            if (!HexBytes(data.substr(colon + 1), value.data)) fail("malformed hex bytes");
        } else {
            fail("unknown value data \"" + data + "\"");
        }
        (*current)[name] = std::move(value);
    }
    return tree;
}

std::string NtvRegistryFile::Format(const Tree &tree) {
    std::string out = std::string(kHeader) + "\r\n";
    for (const auto &[path, key] : tree) {
        out += "\r\n[" + path + "]\r\n";
        for (const auto &[name, value] : key) {
            out += name.empty() ? std::string("@") : "\"" + Escape(name) + "\"";
            out += '=';
            if (value.type == kString && !value.data.empty() && value.data.back() == 0) {
                out += "\"" + Escape(std::string(value.data.begin(), value.data.end() - 1)) + "\"";
            } else if (value.type == kDword && value.data.size() == 4) {
                char buffer[16];
                uint32_t v = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                             (static_cast<uint32_t>(value.data[3]) << 24);
                std::snprintf(buffer, sizeof buffer, "dword:%08x", v);
                out += buffer;
            } else if (value.type == kBinary) {
                out += "hex:" + HexList(value.data);
            } else {
                char buffer[24];
                std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
                out += buffer + HexList(value.data);
            }
            out += "\r\n";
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
    return path.size() > hive.size() ? path.substr(hive.size() + 1) : std::string();
}

void ReadKey(HKEY key, const std::string &path, NtvRegistryFile::Tree &tree) {
    NtvRegistryFile::Key &values = tree[path];
    for (DWORD i = 0;; ++i) {
        char name[16384];
        DWORD nameLength = sizeof name;
        DWORD type = 0, size = 0;
        LONG status = RegEnumValueA(key, i, name, &nameLength, nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS) break;
        std::vector<uint8_t> data(size);
        nameLength = sizeof name;
        DWORD got = size;
        if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data.empty() ? nullptr : data.data(), &got) !=
            ERROR_SUCCESS) {
            throw NtvAppError("cannot read the registry value " + path + "\\" + name);
        }
        data.resize(got);
        values[std::string(name, nameLength)] = {type, std::move(data)};
    }
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
            ReadKey(child, path + "\\" + std::string(name, nameLength), tree);
            RegCloseKey(child);
        }
    }
}

} // namespace

NtvRegistryFile::Tree NtvRegistryFile::ReadRegistry(const std::string &subkey) {
    Tree tree;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return tree;
    ReadKey(key, std::string(kUserHive) + "\\" + subkey, tree);
    RegCloseKey(key);
    return tree;
}

void NtvRegistryFile::DeleteRegistry(const std::string &subkey) {
    LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, subkey.c_str());
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
        RegDeleteKeyA(HKEY_CURRENT_USER, subkey.c_str());
        return;
    }
    throw NtvAppError("cannot delete the registry key HKEY_CURRENT_USER\\" + subkey + " (Windows error " +
                      std::to_string(status) + ")");
}

void NtvRegistryFile::WriteRegistry(const Tree &tree) {
    for (const auto &[path, values] : tree) {
        if (!IsUnder(path, kUserHive)) {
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
