/*
 * Reads and writes registry export text over a tree of NtvWinRegKey objects. Apply decodes the
 * bytes to UTF-8, joins continued lines and plays sections and values onto a clone, which replaces
 * the caller's root only after the whole text has been accepted. Write and WriteKey go the other
 * way through WriteSections, which leaves out volatile keys, and WriteValue, which uses a readable
 * form where it keeps the bytes and hex otherwise. Reader and writer depend on each other's
 * escapes, line joining and string terminators, so a change to one side usually needs its match on
 * the other.
 */
#include "winapi/NtvWinRegFile.h"

#include <cstdio>
#include <vector>

namespace {

// Apply accepts either header and treats what follows alike; the writers use only this one.
const char *const kHeader = "Windows Registry Editor Version 5.00";
const char *const kHeader4 = "REGEDIT4";
const char *const kHives[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_USERS",
                              "HKEY_CURRENT_CONFIG"};

// Expects a code point without surrogates, which Decode has already paired or refused. For example
// 0xE9 becomes the bytes C3 A9.
void AppendUtf8(std::string &out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

/* The file's text as UTF-8. */
bool Decode(const std::string &bytes, std::string &text, std::string *error) {
    // Read as unsigned, since a plain char above 0x7F may be negative and would spoil the
    // comparisons and shifts.
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    if (bytes.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        // An even length also guarantees that b[i + 1] exists in the loop below.
        if (bytes.size() % 2 != 0) {
            *error = "UTF-16 file of odd length";
            return false;
        }
        for (size_t i = 2; i < bytes.size(); i += 2) {
            uint32_t unit = b[i] | (b[i + 1] << 8);
            if (unit >= 0xD800 && unit < 0xDC00) {
                // i + 3 is the last byte of the second unit of the pair.
                if (i + 3 >= bytes.size()) {
                    *error = "unpaired UTF-16 surrogate";
                    return false;
                }
                uint32_t low = b[i + 2] | (b[i + 3] << 8);
                if (low < 0xDC00 || low >= 0xE000) {
                    *error = "unpaired UTF-16 surrogate";
                    return false;
                }
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                // Steps over the low half; the loop's own step covers the high one.
                i += 2;
            } else if (unit >= 0xDC00 && unit < 0xE000) {
                *error = "unpaired UTF-16 surrogate";
                return false;
            }
            AppendUtf8(text, unit);
        }
        return true;
    }
    if (bytes.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        *error = "UTF-16 big-endian files are not read";
        return false;
    }
    // The byte order mark has to go, or the first line would not equal the header. Other text is
    // taken as UTF-8 without a check.
    if (bytes.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        text = bytes.substr(3);
    else
        text = bytes;
    return true;
}

// A carriage return is cut at the end only, which is what lets CRLF files be split at the line
// feed. The result points into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ValidUtf8(const BYTE *p, size_t n) {
    for (size_t i = 0; i < n;) {
        unsigned c = p[i];
        // The lead byte sets the length: E2 >> 4 is 14, so E2 82 AC is read as three bytes. A
        // continuation byte in lead position gives 0 and fails.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

/* Parses a quoted string starting at s[pos] == '"'; pos ends after the closing quote. */
bool ParseQuoted(std::string_view s, size_t &pos, std::string &out) {
    // The caller has checked the opening quote. Text is appended to out, which is left partly
    // filled on failure.
    ++pos;
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"')
            return true;
        if (c == '\\') {
            if (pos >= s.size())
                return false;
            char e = s[pos++];
            if (e == '\\' || e == '"')
                out += e;
            else if (e == 'n') // a line feed in a name: hand edits, and what Write makes of one
                out += '\n';
            else
                return false;
        } else {
            out += c;
        }
    }
    // The text ended before a closing quote.
    return false;
}

bool ParseHexList(std::string_view s, std::vector<BYTE> &out) {
    size_t i = 0;
    auto skip = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
    };
    skip();
    // An empty list is valid and gives a value with no bytes.
    if (i == s.size())
        return true;
    for (;;) {
        skip();
        // Each byte needs exactly two digits, so "1,02" fails, and so does a trailing comma as in
        // "01,".
        if (i + 2 > s.size())
            return false;
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<BYTE>(hi * 16 + lo));
        i += 2;
        skip();
        if (i == s.size())
            return true;
        if (s[i] != ',')
            return false;
        ++i;
    }
}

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

// The inverse of ParseQuoted: a\b is written as "a\\b".
std::string EscapeQuoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        /* A line feed would end the line: it is written as the reader's \n escape. */
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// line arrives holding the value name and the type prefix, so these count towards the width of the
// first line.
void WriteHex(std::string &out, std::string line, const std::vector<BYTE> &data) {
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < data.size(); ++i) {
        line += digits[data[i] >> 4];
        line += digits[data[i] & 15];
        // No comma after the last byte, as ParseHexList would refuse it.
        if (i + 1 < data.size()) {
            line += ',';
            // The break comes after a comma. Apply drops the backslash, trims the two-space indent
            // and so gets the unbroken list back.
            if (line.size() >= 76) {
                out += line + "\\\r\n";
                line = "  ";
            }
        }
    }
    out += line + "\r\n";
}

void WriteValue(std::string &out, const NtvWinRegValue &value) {
    // The empty name stands for the key's default value, written as @.
    std::string line = value.name.empty() ? "@=" : EscapeQuoted(value.name) + "=";
    const std::vector<BYTE> &d = value.data;
    // The quoted form leaves out the final zero, which Apply puts back. A string without one must
    // go out as hex to keep its exact bytes.
    if (value.type == REG_SZ && !d.empty() && d.back() == 0) {
        // Control characters, zeros inside the text and malformed UTF-8 also lead to the hex form.
        // The loop stops short of the terminator.
        bool printable = ValidUtf8(d.data(), d.size() - 1);
        for (size_t i = 0; printable && i + 1 < d.size(); ++i)
            printable = d[i] >= 0x20;
        if (printable) {
            out += line + EscapeQuoted(std::string_view(reinterpret_cast<const char *>(d.data()), d.size() - 1)) +
                   "\r\n";
            return;
        }
    }
    // The bytes are least significant first: 10 00 00 00 is written as dword:00000010. A REG_DWORD
    // of another length falls through to hex(4).
    if (value.type == REG_DWORD && d.size() == 4) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x",
                      static_cast<unsigned>(d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<unsigned>(d[3]) << 24)));
        out += line + buf + "\r\n";
        return;
    }
    if (value.type == REG_BINARY) {
        WriteHex(out, line + "hex:", d);
        return;
    }
    // The longest prefix, "hex(ffffffff):", takes 14 characters and a terminator. Strings refused
    // above come here as hex(1).
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
    WriteHex(out, line + prefix, d);
}

void WriteSections(std::string &out, const NtvWinRegKey &key, const std::string &path, bool withSelf) {
    // Returning here leaves out the whole subtree, not just this key.
    if (key.IsVolatile())
        return;
    if (withSelf) {
        // Written even for a key without values, so that reading the file creates the key again.
        out += "\r\n[" + path + "]\r\n";
        for (const NtvWinRegValue &value : key.Values())
            WriteValue(out, value);
    }
    // Subkeys are visited whatever withSelf says; it governs only the key's own header and values.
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

// root must hold a tree and error must not be null. The error text is written only on failure.
bool NtvWinRegFile::Apply(const std::string &bytes, std::unique_ptr<NtvWinRegKey> &root, std::string *error) {
    std::string text;
    std::string decodeError;
    if (!Decode(bytes, text, &decodeError)) {
        *error = decodeError;
        return false;
    }
    // All edits go to this copy, so a bad line late in the file leaves the caller's tree in place.
    std::unique_ptr<NtvWinRegKey> tree = root->Clone();
    NtvWinRegKey *current = nullptr; // section being filled; null before the first or in a [-...] one
    // Tells the two meanings of a null current apart: before any section a value is an error,
    // after a deleted key it is skipped.
    bool inSection = false;
    bool headerSeen = false;
    size_t lineNo = 0;
    size_t pos = 0;
    // Returns false so that a caller can report and leave in one statement.
    auto fail = [&](size_t line, const std::string &what) {
        *error = "line " + std::to_string(line) + ": " + what;
        return false;
    };
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line(Trim(std::string_view(text).substr(pos, end - pos)));
        pos = end + 1;
        ++lineNo;
        // Joined lines move lineNo on, while errors name the line where the entry began.
        size_t firstLine = lineNo;
        // A line ending in a backslash continues on the next one (long hex lists).
        while (!line.empty() && line.back() == '\\' && line[0] != '[' && line[0] != ';' && pos < text.size()) {
            line.pop_back();
            size_t next = text.find('\n', pos);
            if (next == std::string::npos)
                next = text.size();
            // The loop tests the joined text again, so a list can run over many lines.
            line += Trim(std::string_view(text).substr(pos, next - pos));
            pos = next + 1;
            ++lineNo;
        }
        if (line.empty() || line[0] == ';')
            continue;
        // Blank and comment lines were skipped above and may stand before the header, which has to
        // match exactly.
        if (!headerSeen) {
            if (line != kHeader && line != kHeader4)
                return fail(firstLine, "expected the header \"" + std::string(kHeader) + "\"");
            headerSeen = true;
            continue;
        }
        if (line[0] == '[') {
            if (line.back() != ']')
                return fail(firstLine, "a key section must end with ']'");
            // A lone "[" has failed the test above, so the line has at least two characters and
            // the length cannot wrap.
            std::string_view path = std::string_view(line).substr(1, line.size() - 2);
            bool remove = !path.empty() && path[0] == '-';
            if (remove)
                path.remove_prefix(1);
            std::vector<std::string> parts;
            if (!SplitPath(path, parts))
                return fail(firstLine, "empty key name in [" + std::string(path) + "]");
            std::string hive = HiveName(parts[0]);
            if (hive.empty())
                return fail(firstLine, "unknown root key \"" + parts[0] + "\"");
            inSection = true;
            if (remove) {
                // The walk uses Find, not FindOrCreate, so deleting a key whose parent is missing
                // creates nothing and is no error.
                NtvWinRegKey *parent = tree.get();
                parts[0] = hive;
                for (size_t i = 0; parent && i + 1 < parts.size(); ++i)
                    parent = parent->Find(parts[i]);
                // A root key itself is not removed: [-HKEY_USERS] has one part and changes
                // nothing.
                if (parent && parts.size() > 1)
                    parent->Remove(parts.back());
                current = nullptr;
            } else {
                // An existing key is reused, so the section's values are merged into those already
                // there.
                current = tree->FindOrCreate(hive);
                for (size_t i = 1; i < parts.size(); ++i)
                    current = current->FindOrCreate(parts[i]);
            }
            continue;
        }
        if (!inSection)
            return fail(firstLine, "a value before the first key section");
        std::string name;
        size_t p = 0;
        if (line[0] == '@') {
            // The name stays empty, which means the default value.
            p = 1;
        } else if (line[0] == '"') {
            // Parsing the quotes first lets a name contain '=' itself; p then stands just after
            // the closing quote.
            if (!ParseQuoted(line, p, name))
                return fail(firstLine, "unterminated or badly escaped value name");
        } else {
            return fail(firstLine, "expected a key section, a value or a comment");
        }
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        if (p >= line.size() || line[p] != '=')
            return fail(firstLine, "expected '=' after the value name");
        std::string_view data = Trim(std::string_view(line).substr(p + 1));
        // The name and '=' have been checked by now even under a deleted key, but the data is not
        // looked at.
        if (!current)
            continue; // values of a deleted key are ignored
        // An unquoted minus, as in "name"=-, deletes the value.
        if (data == "-") {
            current->RemoveValue(name);
        } else if (!data.empty() && data[0] == '"') {
            std::string str;
            size_t q = 0;
            // Only blanks may follow the closing quote, so a comment after a string is refused.
            if (!ParseQuoted(data, q, str) || !Trim(data.substr(q)).empty())
                return fail(firstLine, "malformed string value");
            std::vector<BYTE> bytesOut(str.begin(), str.end());
            // WriteValue leaves this terminator out of the quoted form, so it is added back here.
            bytesOut.push_back(0);
            current->SetValue(name, REG_SZ, std::move(bytesOut));
        } else if (data.substr(0, 6) == "dword:") {
            std::string_view digits = data.substr(6);
            // Eight digits at most, so v cannot overflow 32 bits. Fewer are allowed: dword:10 is
            // 16.
            if (digits.empty() || digits.size() > 8)
                return fail(firstLine, "malformed dword value");
            uint32_t v = 0;
            for (char c : digits) {
                int d = HexDigit(c);
                if (d < 0)
                    return fail(firstLine, "malformed dword value");
                v = v * 16 + static_cast<uint32_t>(d);
            }
            // Stored least significant byte first whatever the host's order, as WriteValue
            // expects.
            current->SetValue(name, REG_DWORD,
                              {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                               static_cast<BYTE>(v >> 24)});
        } else if (data.substr(0, 3) == "hex") {
            // Plain "hex:" keeps this type; "hex(7):" leaves "(7)" in kind and gives type 7.
            DWORD type = REG_BINARY;
            size_t colon = data.find(':');
            if (colon == std::string_view::npos)
                return fail(firstLine, "malformed hex value");
            std::string_view kind = data.substr(3, colon - 3);
            if (!kind.empty()) {
                // Two parentheses and one to eight digits make 3 to 10 characters, which keeps the
                // type within 32 bits.
                if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')' || kind.size() > 10)
                    return fail(firstLine, "malformed hex(type) value");
                type = 0;
                for (char c : kind.substr(1, kind.size() - 2)) {
                    int d = HexDigit(c);
                    if (d < 0)
                        return fail(firstLine, "malformed hex(type) value");
                    type = type * 16 + static_cast<DWORD>(d);
                }
            }
            std::vector<BYTE> bytesOut;
            if (!ParseHexList(data.substr(colon + 1), bytesOut))
                return fail(firstLine, "malformed list of hex bytes");
            // The bytes are stored as listed: text types get no conversion and no added
            // terminator.
            current->SetValue(name, type, std::move(bytesOut));
        } else {
            return fail(firstLine, "unknown kind of value data");
        }
    }
    // A file without a header holds nothing but blank and comment lines: an empty registry.
    root = std::move(tree);
    return true;
}

std::string NtvWinRegFile::Write(const NtvWinRegKey &root) {
    std::string out = std::string(kHeader) + "\r\n";
    // A root key without values of its own gets no section line, but its subkeys are still
    // written.
    for (const auto &[name, hive] : root.Subkeys())
        WriteSections(out, *hive, hive->Name(), !hive->Values().empty());
    return out;
}

// path is used as given for the top section, so it must begin with a name HiveName knows if Apply
// is to read the result. A volatile key yields the header alone.
std::string NtvWinRegFile::WriteKey(const NtvWinRegKey &key, const std::string &path) {
    std::string out = std::string(kHeader) + "\r\n";
    WriteSections(out, key, path, true);
    return out;
}
