#include "app/musicxml/NtvMusicXmlText.h"

#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/NtvCodePage.h"

namespace {

const char *const kFlat = "\u266D";
const char *const kSharp = "\u266F";

/* The length of the UTF-8 character that starts at text[at] (1 for a stray byte). */
size_t CharLength(const std::string &text, size_t at)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return at + n <= text.size() ? n : 1;
}

/* The length of the well-formed UTF-8 character at text[at], or 0 when the bytes there
 * are none (a stray or truncated sequence, an overlong form, a surrogate, past U+10FFFF). */
size_t Utf8Length(const std::string &text, size_t at)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    size_t n = 0;
    uint32_t code = 0;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, code = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, code = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, code = c & 0x07;
    else
        return 0;
    if (at + n > text.size())
        return 0;
    for (size_t i = 1; i < n; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return n;
}

/* The first family of a font-family list, without quotes; empty with a warning when
 * the host's font tag cannot hold it. */
std::string FontName(const std::string &family, const std::string &where, std::vector<std::string> &warnings)
{
    std::string name = family.substr(0, family.find(','));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    while (!name.empty() && blank(name.back()))
        name.pop_back();
    size_t start = 0;
    while (start < name.size() && blank(name[start]))
        ++start;
    name.erase(0, start);
    if (name.find_first_of("()^") != std::string::npos) {
        warnings.push_back(where + ": font-family \"" + family + "\" is not carried (the host's font tag cannot hold it)");
        return std::string();
    }
    if (family.find(',') != std::string::npos)
        warnings.push_back(where + ": font-family \"" + family + "\": only its first family, " + name + ", is carried");
    return name;
}

/* A font size in points as the host's whole number; empty with a warning when it is none. */
std::string FontSize(const std::string &size, const std::string &where, std::vector<std::string> &warnings)
{
    char *end = nullptr;
    const double points = std::strtod(size.c_str(), &end);
    if (size.empty() || end == size.c_str() || *end != '\0' || !(points >= 1) || points > 999) {
        warnings.push_back(where + ": font-size \"" + size + "\" is not carried (the host takes whole points)");
        return std::string();
    }
    const long whole = std::lround(points);
    if (std::fabs(points - static_cast<double>(whole)) > 1e-9)
        warnings.push_back(where + ": font-size " + size + " is carried as " + std::to_string(whole));
    return std::to_string(whole);
}

} // namespace

std::string NtvMusicXmlText::ToScoreText(const std::vector<NtvMusicXmlRun> &runs, const std::string &where,
                                         std::vector<std::string> &warnings)
{
    std::string text, font, size;
    // A tag where the run's font or size, as the host reads it, differs from the one in effect.
    const auto change = [&](const std::string &given, auto read, std::string &state, const char *tag) {
        if (given.empty())
            return;
        const std::string value = read(given, where, warnings);
        if (value.empty() || value == state)
            return;
        text += std::string("^") + tag + "(" + value + ")";
        state = value;
    };
    for (const NtvMusicXmlRun &run : runs) {
        if (!run.accidental.empty()) {
            if (run.accidental == "flat")
                text += kFlat;
            else if (run.accidental == "sharp")
                text += kSharp;
            else
                warnings.push_back(where + ": the accidental " + run.accidental +
                                   " is not carried (the host draws only flat and sharp in names)");
            continue;
        }
        change(run.font, FontName, font, "font");
        change(run.size, FontSize, size, "size");
        text += run.text;
    }
    // Bytes that are not UTF-8 (a file in another encoding than it declares) are each
    // carried as "?", reported once for the name by where the first one is, and not
    // echoed: they would reach the terminal as they are.
    size_t malformed = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t n = Utf8Length(text, at);
        if (n > 0) {
            at += n;
            continue;
        }
        if (malformed++ == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(text[at]));
            warnings.push_back(where + ": the name is not UTF-8 (byte " + hex + " at byte " + std::to_string(at + 1) +
                               " of the name, after \"" + text.substr(0, at) + "\")" + "; such bytes are carried as \"?\"");
        }
        text[at++] = '?';
    }
    // What the code page cannot hold is replaced, one character at a time, until the
    // whole text converts.
    std::string host;
    size_t bad = 0;
    while (!NtvCodePage::FromUtf8(text, host, &bad)) {
        if (bad >= text.size())
            break;
        const size_t n = CharLength(text, bad);
        warnings.push_back(where + ": \"" + text.substr(bad, n) +
                           "\" is not in the host's code page and is carried as \"?\"");
        text.replace(bad, n, "?");
    }
    return NtvCodePage::ToUtf8(host);
}

std::vector<NtvMusicXmlRun> NtvMusicXmlText::FromScoreText(const std::string &raw, const std::string &where,
                                                           std::vector<std::string> &warnings)
{
    // XML 1.0 holds no control character but tab, line feed and carriage return, not even
    // as a character reference: the others are left out, so that the file stays XML.
    std::string text;
    text.reserve(raw.size());
    for (char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", byte);
            warnings.push_back(where + ": the control character " + code +
                               " cannot be written in MusicXML; it is left out");
            continue;
        }
        text += c;
    }
    std::vector<NtvMusicXmlRun> runs;
    NtvMusicXmlRun current;
    const auto flush = [&]() {
        if (!current.text.empty())
            runs.push_back(current);
        current.text.clear();
    };
    size_t at = 0;
    while (at < text.size()) {
        const size_t caret = text.find('^', at);
        const size_t open = caret == std::string::npos ? std::string::npos : text.find('(', caret);
        const size_t close = open == std::string::npos ? std::string::npos : text.find(')', open);
        if (close == std::string::npos) {
            current.text += text.substr(at);
            break;
        }
        current.text += text.substr(at, caret - at);
        std::string name = text.substr(caret + 1, open - caret - 1);
        for (char &c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string argument = text.substr(open + 1, close - open - 1);
        if (name == "font" || name == "size") {
            flush();
            (name == "font" ? current.font : current.size) = argument;
        } else if (name == "flat" || name == "sharp") {
            flush();
            NtvMusicXmlRun sign;
            sign.accidental = name;
            runs.push_back(sign);
        } else {
            warnings.push_back(where + ": the text tag " + text.substr(caret, close + 1 - caret) +
                               " is not carried in MusicXML");
        }
        at = close + 1;
    }
    flush();
    return runs;
}

std::string NtvMusicXmlText::Plain(const std::vector<NtvMusicXmlRun> &runs)
{
    std::string plain;
    for (const NtvMusicXmlRun &run : runs)
        plain += run.accidental == "flat" ? kFlat : run.accidental == "sharp" ? kSharp : run.text;
    return plain;
}

bool NtvMusicXmlText::EndsWith(const std::string &name, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    if (name.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i])
            return false;
    return true;
}
