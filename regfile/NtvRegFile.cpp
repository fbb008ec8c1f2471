#include "regfile/NtvRegFile.h"

#include <cctype>
#include <cstdio>

namespace {

const char *const kHeader = "Windows Registry Editor Version 5.00";
const char *const kHeader4 = "REGEDIT4";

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

/* The file's text as UTF-8; false with *error for a UTF-16 text that cannot be read. */
bool Decode(const std::string &bytes, std::string &text, std::string &error) {
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    if (bytes.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        if (bytes.size() % 2 != 0) {
            error = "UTF-16 file of odd length";
            return false;
        }
        for (size_t i = 2; i < bytes.size(); i += 2) {
            uint32_t unit = b[i] | (b[i + 1] << 8);
            if (unit >= 0xD800 && unit < 0xDC00) {
                uint32_t low = i + 3 < bytes.size() ? b[i + 2] | (b[i + 3] << 8) : 0;
                if (low < 0xDC00 || low >= 0xE000) {
                    error = "unpaired UTF-16 surrogate";
                    return false;
                }
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else if (unit >= 0xDC00 && unit < 0xE000) {
                error = "unpaired UTF-16 surrogate";
                return false;
            }
            AppendUtf8(text, unit);
        }
        return true;
    }
    if (bytes.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        error = "UTF-16 big-endian files are not read";
        return false;
    }
    text = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
    return true;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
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

/* 1 to 8 hex digits as a 32-bit number. */
bool HexNumber(std::string_view digits, uint32_t &value) {
    if (digits.empty() || digits.size() > 8)
        return false;
    value = 0;
    for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0)
            return false;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return true;
}

/* A quoted text starting at s[pos] == '"'; pos ends after the closing quote. */
bool Quoted(std::string_view s, size_t &pos, std::string &out) {
    if (pos >= s.size() || s[pos] != '"')
        return false;
    ++pos;
    out.clear();
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"')
            return true;
        if (c == '\\' && pos < s.size()) {
            c = s[pos++];
            if (c == 'n') // a line feed, as the writer spells one in a name
                c = '\n';
        }
        out += c;
    }
    return false;
}

/* Bytes of one or two hex digits, parted by commas or white space. */
bool HexBytes(std::string_view text, std::vector<uint8_t> &out) {
    out.clear();
    uint32_t byte = 0;
    size_t digits = 0;
    for (char c : text) {
        if (c == ',' || IsSpace(c)) {
            if (digits)
                out.push_back(static_cast<uint8_t>(byte));
            byte = 0;
            digits = 0;
        } else if (HexDigit(c) >= 0 && digits < 2) {
            byte = byte * 16 + static_cast<uint32_t>(HexDigit(c));
            ++digits;
        } else {
            return false;
        }
    }
    if (digits)
        out.push_back(static_cast<uint8_t>(byte));
    return true;
}

/* The value data after '=' of a value line: false with *why for malformed data. */
bool ValueData(std::string_view data, NtvRegFile::Step &step, std::string &why) {
    if (data == "-") {
        step.kind = NtvRegFile::Step::Kind::DeleteValue;
        return true;
    }
    step.kind = NtvRegFile::Step::Kind::SetValue;
    if (!data.empty() && data[0] == '"') {
        size_t p = 0;
        std::string text;
        if (!Quoted(data, p, text) || p != data.size()) {
            why = "an unterminated string";
            return false;
        }
        step.type = NtvRegFile::kString;
        step.data.assign(text.begin(), text.end());
        step.data.push_back(0);
        return true;
    }
    if (data.substr(0, 6) == "dword:") {
        uint32_t v = 0;
        if (!HexNumber(data.substr(6), v)) {
            why = "a dword takes 1 to 8 hex digits";
            return false;
        }
        step.type = NtvRegFile::kDword;
        step.data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                     static_cast<uint8_t>(v >> 24)};
        return true;
    }
    if (data.substr(0, 3) == "hex") {
        size_t colon = data.find(':');
        if (colon == std::string_view::npos) {
            why = "hex data needs a ':'";
            return false;
        }
        std::string_view kind = data.substr(3, colon - 3);
        step.type = NtvRegFile::kBinary;
        if (!kind.empty() &&
            (kind.front() != '(' || kind.back() != ')' || !HexNumber(kind.substr(1, kind.size() - 2), step.type))) {
            why = "hex(T) takes a type number of 1 to 8 hex digits";
            return false;
        }
        if (!HexBytes(data.substr(colon + 1), step.data)) {
            why = "malformed hex bytes";
            return false;
        }
        return true;
    }
    why = "unknown value data \"" + std::string(data) + "\"";
    return false;
}

bool ValidUtf8(const std::vector<uint8_t> &d, size_t n) {
    for (size_t i = 0; i < n;) {
        unsigned c = d[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((d[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

/* A REG_SZ that reads back the same from a quoted text: NUL-ended UTF-8 without
 * control characters (a line feed would end the line). */
bool QuotableString(const std::vector<uint8_t> &d) {
    if (d.empty() || d.back() != 0 || !ValidUtf8(d, d.size() - 1))
        return false;
    for (size_t i = 0; i + 1 < d.size(); ++i)
        if (d[i] < 0x20)
            return false;
    return true;
}

std::string QuotedText(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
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

void AppendHex(std::string &out, std::string line, const std::vector<uint8_t> &data, NtvRegFile::HexLines lines) {
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < data.size(); ++i) {
        line += digits[data[i] >> 4];
        line += digits[data[i] & 15];
        if (i + 1 < data.size()) {
            line += ',';
            if (lines == NtvRegFile::HexLines::Wrapped && line.size() >= 76) {
                out += line + "\\\r\n";
                line = "  ";
            }
        }
    }
    out += line + "\r\n";
}

} // namespace

bool NtvRegFile::Read(const std::string &bytes, const Sink &sink, Fault &fault) {
    std::string text;
    fault = Fault();
    if (!Decode(bytes, text, fault.what))
        return false;
    bool headerSeen = false;
    bool inSection = false;
    size_t lineNo = 0;
    size_t pos = 0;
    auto fail = [&](size_t first, std::string what) {
        fault = {first, lineNo, std::move(what)};
        return false;
    };
    auto nextLine = [&] {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = Trim(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        return line;
    };
    while (pos < text.size()) {
        std::string line(nextLine());
        const size_t firstLine = lineNo;
        // A line ending in a backslash continues on the next one (long hex lists).
        while (!line.empty() && line.back() == '\\' && pos < text.size()) {
            line.pop_back();
            line += nextLine();
        }
        line = std::string(Trim(line));
        if (line.empty() || line[0] == ';')
            continue;
        if (!headerSeen) {
            if (line != kHeader && line != kHeader4) {
                fault = {firstLine, firstLine, "not a registry file (expected \"" + std::string(kHeader) + "\")"};
                return false;
            }
            headerSeen = true;
            continue;
        }
        Step step;
        step.line = firstLine;
        step.lastLine = lineNo;
        if (line[0] == '[') {
            if (line.back() != ']')
                return fail(firstLine, "a key section must end with ']'");
            step.text = line.substr(1, line.size() - 2);
            step.kind = Step::Kind::Key;
            if (!step.text.empty() && step.text[0] == '-') {
                step.text.erase(0, 1);
                step.kind = Step::Kind::DeleteKey;
            }
            inSection = true;
            std::string why;
            if (!sink(step, why))
                return fail(firstLine, why);
            continue;
        }
        if (!inSection)
            return fail(firstLine, "a value outside a key section");
        size_t p = 0;
        if (line[0] == '@')
            p = 1;
        else if (!Quoted(line, p, step.text))
            return fail(firstLine, "a value name must be quoted");
        if (p >= line.size() || line[p] != '=')
            return fail(firstLine, "'=' expected after the value name");
        std::string why;
        if (!ValueData(Trim(std::string_view(line).substr(p + 1)), step, why) || !sink(step, why))
            return fail(firstLine, why);
    }
    // A file without a header holds nothing but blank and comment lines: no steps.
    return true;
}

std::string NtvRegFile::Header() { return std::string(kHeader) + "\r\n"; }

void NtvRegFile::AppendKey(std::string &out, std::string_view path) {
    out += "\r\n[";
    out += path;
    out += "]\r\n";
}

void NtvRegFile::AppendValue(std::string &out, std::string_view name, uint32_t type, const std::vector<uint8_t> &data,
                             HexLines lines) {
    const std::string line = name.empty() ? "@=" : QuotedText(name) + "=";
    if (type == kString && QuotableString(data)) {
        out += line + QuotedText(std::string_view(reinterpret_cast<const char *>(data.data()), data.size() - 1)) +
               "\r\n";
    } else if (type == kDword && data.size() == 4) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "dword:%08x",
                      static_cast<unsigned>(data[0] | (data[1] << 8) | (data[2] << 16) |
                                            (static_cast<unsigned>(data[3]) << 24)));
        out += line + buffer + "\r\n";
    } else if (type == kBinary) {
        AppendHex(out, line + "hex:", data, lines);
    } else {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(type));
        AppendHex(out, line + prefix, data, lines);
    }
}

bool NtvRegFile::IsUnder(std::string_view path, std::string_view key) {
    if (path.size() < key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[i])) != std::tolower(static_cast<unsigned char>(key[i])))
            return false;
    return path.size() == key.size() || path[key.size()] == '\\';
}
