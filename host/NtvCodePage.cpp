#include "host/NtvCodePage.h"

#include <cstdint>

#include "host/NtvUtf8.h"

namespace {

/* The characters of bytes 0x80 to 0x9F; 0 marks the five bytes the code page leaves
 * unassigned. Bytes below 0x80 are ASCII and bytes from 0xA0 on are U+00A0 to U+00FF. */
constexpr uint16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kFlat = 0x266D;
constexpr uint32_t kSharp = 0x266F;

/* Decodes the well-formed character at text[pos]: its code point and length, or false
 * for a malformed, overlong or surrogate sequence. */
bool DecodeUtf8(std::string_view text, size_t pos, uint32_t &code, size_t &length) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(pos);
    // The smallest code point that needs this many bytes. C0 80 decodes to 0, which is below 0x80,
    // and is refused as overlong.
    uint32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        length = 1;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        code = lead & 0x1F;
        length = 2;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        code = lead & 0x0F;
        length = 3;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        code = lead & 0x07;
        length = 4;
        minimum = 0x10000;
    } else {
        return false;
    }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
    // is not read past it.
    if (text.size() - pos < length) {
        return false;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            return false;
        }
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    return code >= minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

/* The code page's byte for a character, or -1 when it has none. */
int HostByte(uint32_t code) {
    // U+0080 to U+009F are left out on purpose: those byte values carry the table's characters, so
    // the control codes themselves have no byte.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<int>(code);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == code) {
            return 0x80 + i;
        }
    }
    return -1;
}

} // namespace

std::string NtvCodePage::ToUtf8(std::string_view hostBytes) {
    std::string out;
    out.reserve(hostBytes.size());
    for (char c : hostBytes) {
        uint8_t b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out += c;
        } else if (b < 0xA0) {
            NtvUtf8::Append(out, kHigh[b - 0x80] ? kHigh[b - 0x80] : kReplacement);
        } else {
            NtvUtf8::Append(out, b);
        }
    }
    return out;
}

bool NtvCodePage::FromUtf8(std::string_view utf8, std::string &hostBytes, size_t *badOffset) {
    hostBytes.clear();
    hostBytes.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        uint32_t code = 0;
        size_t length = 0;
        int mapped = -1;
        if (DecodeUtf8(utf8, pos, code, length) && code != 0) {
            // Neither sign is in the code page, so both are caught before the lookup, which would
            // answer -1.
            if (code == kFlat) {
                hostBytes += "^flat()";
                pos += length;
                continue;
            }
            if (code == kSharp) {
                hostBytes += "^sharp()";
                pos += length;
                continue;
            }
            mapped = HostByte(code);
        }
        if (mapped < 0) {
            if (badOffset) {
                *badOffset = pos;
            }
            return false;
        }
        hostBytes += static_cast<char>(mapped);
        pos += length;
    }
    return true;
}
