/*
 * Turns parsed JSON values into checked C++ values for the score loaders, and formats words and
 * bytes back into hex. Each getter tests the JSON type, then the range or spelling, and leaves by
 * exception through Refuse at the first fault, so code after a check can rely on it. The optional
 * getters look a key up with Opt and pass a found value to the matching strict getter, extending
 * the place with Join. No state is kept between calls; the place string handed down is the only
 * context a message has.
 */
#include "host/NtvScoreJson.h"

#include <algorithm>
#include <cstdio>

#include "host/NtvCodePage.h"

// Refusal is a plain struct that does not derive from std::exception, so a handler for
// std::exception lets it through; callers have to catch Refusal itself. Because this never
// returns, the getters need no return value after a failed check.
void NtvScoreJson::Refuse(const std::string &where, const std::string &what)
{
    throw Refusal{where, what};
}

// An empty where stands for the top of the file, so a key there is named without a leading dot:
// "staves", but "staves[2].id" below it.
std::string NtvScoreJson::Join(const std::string &where, const std::string &key)
{
    return where.empty() ? key : where + "." + key;
}
std::string NtvScoreJson::Index(const std::string &where, size_t i)
{
    return where + "[" + std::to_string(i) + "]";
}

const char *NtvScoreJson::TypeName(const json &v)
{
    switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::number_float: return "a fractional number";
    default: return "a number";
    }
}

void NtvScoreJson::WrongType(const std::string &where, const char *expected, const json &v)
{
    Refuse(where, std::string("expected ") + expected + ", found " + TypeName(v));
}

// obj must already be known to be an object, since it.key() throws on an array's iterator;
// ForEachObject runs Object first for this reason. The first unknown key met ends the check, so
// one message names one key.
void NtvScoreJson::OnlyKeys(const json &obj, const std::string &where, std::initializer_list<const char *> allowed)
{
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char *a : allowed)
            known = known || it.key() == a;
        if (!known)
            Refuse(Join(where, it.key()), "unknown key");
    }
}

const NtvScoreJson::json &NtvScoreJson::Object(const json &v, const std::string &where)
{
    if (!v.is_object())
        WrongType(where, "an object", v);
    return v;
}

const NtvScoreJson::json &NtvScoreJson::Array(const json &v, const std::string &where)
{
    if (!v.is_array())
        WrongType(where, "an array", v);
    return v;
}

int32_t NtvScoreJson::Int(const json &v, const std::string &where, int64_t lo, int64_t hi)
{
    // True for signed and unsigned integers but not for floats, so 3.0 is refused although its
    // value is whole.
    if (!v.is_number_integer())
        WrongType(where, "a whole number", v);
    // The parser stores non-negative integers as unsigned. Clamping to INT64_MAX before the cast
    // keeps a value such as 2^64 - 1 from turning into -1 and slipping into a range that allows
    // negatives.
    const int64_t n = v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                             : v.get<int64_t>();
    if (n < lo || n > hi)
        Refuse(where,
               std::to_string(n) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return static_cast<int32_t>(n);
}

std::string NtvScoreJson::Str(const json &v, const std::string &where)
{
    if (!v.is_string())
        WrongType(where, "a string", v);
    return v.get<std::string>();
}

// Str has already settled the type, so what can fail here is the conversion. On failure bad is
// taken as the byte offset of the refused character, and the rest of the method only builds the
// message.
std::string NtvScoreJson::HostStr(const json &v, const std::string &where)
{
    const std::string utf8 = Str(v, where);
    std::string host;
    size_t bad = 0;
    if (NtvCodePage::FromUtf8(utf8, host, &bad)) {
        return host;
    }
    // The character refused, when it is well-formed UTF-8, is quoted in the message.
    size_t end = bad + 1;
    // Takes in the continuation bytes (10xxxxxx) after the lead byte, up to four bytes in all. A
    // refused U+266A is E2 99 AA: end moves from bad + 1 to bad + 3 and all three bytes are
    // quoted.
    while (end < utf8.size() && end - bad < 4 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        ++end;
    const std::string character = utf8.substr(bad, end - bad);
    std::string shown;
    // The JSON parser serves as the UTF-8 check: it accepts the quoted character only if its bytes
    // are well formed. Without this, broken bytes would be copied into the message.
    const bool quotable = static_cast<unsigned char>(character[0]) >= 0x20 && json::accept("\"" + character + "\"");
    if (utf8[bad] == '\0')
        shown = "a NUL character";
    else if (quotable)
        shown = "\"" + character + "\"";
    else
        shown = "malformed UTF-8";
    Refuse(where, shown + " at byte " + std::to_string(bad) +
                      " cannot be held by the host's code page (Windows-1252); names are UTF-8 and \"\u266D\" and "
                      "\"\u266F\" stand for the flat and sharp tags");
}

bool NtvScoreJson::Bool(const json &v, const std::string &where)
{
    if (!v.is_boolean())
        WrongType(where, "true or false", v);
    return v.get<bool>();
}

// The pointer refers into obj and is good only as long as obj is unchanged. A key that is present
// with the value null still gives a pointer, so the getters built on this refuse it as a wrong
// type instead of using the fallback.
const NtvScoreJson::json *NtvScoreJson::Opt(const json &obj, const char *key)
{
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const NtvScoreJson::json &NtvScoreJson::Need(const json &obj, const char *key, const std::string &where,
                                             const char *why)
{
    const json *v = Opt(obj, key);
    if (!v)
        Refuse(where.empty() ? std::string(key) : Join(where, key),
               std::string("missing") + (why ? std::string(" (") + why + ")" : std::string()));
    return *v;
}

// The range applies to a value from the file only; fallback is returned unchecked, so a caller may
// pass one outside lo to hi.
int32_t NtvScoreJson::IntOr(const json &obj, const char *key, const std::string &where, int64_t lo, int64_t hi,
                            int32_t fallback)
{
    const json *v = Opt(obj, key);
    return v ? Int(*v, Join(where, key), lo, hi) : fallback;
}

std::string NtvScoreJson::StrOr(const json &obj, const char *key, const std::string &where, const std::string &fallback)
{
    const json *v = Opt(obj, key);
    return v ? Str(*v, Join(where, key)) : fallback;
}

std::string NtvScoreJson::HostStrOr(const json &obj, const char *key, const std::string &where)
{
    const json *v = Opt(obj, key);
    return v ? HostStr(*v, Join(where, key)) : std::string();
}

bool NtvScoreJson::BoolOr(const json &obj, const char *key, const std::string &where, bool fallback)
{
    const json *v = Opt(obj, key);
    return v ? Bool(*v, Join(where, key)) : fallback;
}

std::pair<int16_t, int16_t> NtvScoreJson::Pair16(const json &v, const std::string &where)
{
    Array(v, where);
    if (v.size() != 2)
        Refuse(where, "expected two numbers [horizontal, vertical]");
    // The range given to Int is that of int16_t, so the casts lose nothing. The braces evaluate
    // left to right, so a bad first number is the one reported.
    return {static_cast<int16_t>(Int(v[0], Index(where, 0), INT16_MIN, INT16_MAX)),
            static_cast<int16_t>(Int(v[1], Index(where, 1), INT16_MIN, INT16_MAX))};
}

std::string NtvScoreJson::Hex8(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(value));
    return buffer;
}

uint32_t NtvScoreJson::Word32(const json &v, const std::string &where)
{
    // Int returns int32_t, so words above INT32_MAX pass through it as negatives and the outer
    // cast restores them: 4294967295 becomes -1 and then 0xFFFFFFFF.
    if (v.is_number_integer())
        return static_cast<uint32_t>(Int(v, where, 0, UINT32_MAX));
    const std::string s = Str(v, where);
    // More than two characters are needed, so a bare "0x" counts as decimal and is refused for its
    // x.
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const std::string digits = hex ? s.substr(2) : s;
    // The digit limits keep stoull from throwing: ten decimal digits reach at most 9999999999,
    // which fits in 64 bits. That can still exceed 32 bits, hence the second check below.
    if (digits.empty() || digits.size() > (hex ? 8u : 10u) ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        Refuse(where, "\"" + s + "\" is not a 32-bit number (write it as 0x and eight hex digits)");
    const unsigned long long n = std::stoull(digits, nullptr, hex ? 16 : 10);
    if (n > UINT32_MAX)
        Refuse(where, "\"" + s + "\" does not fit in 32 bits");
    return static_cast<uint32_t>(n);
}

uint32_t NtvScoreJson::Tag(const json &v, const std::string &where)
{
    if (!v.is_string())
        WrongType(where, "a string \"0x\" and eight hex digits", v);
    const std::string s = v.get<std::string>();
    // Stricter than Word32: the length must be exactly ten and a plain number is not taken. Eight
    // hex digits always fit in 32 bits, so the conversion needs no range check.
    if (s.size() != 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X') ||
        s.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos)
        Refuse(where, "\"" + s + "\" is not a tag (write it as 0x and eight hex digits)");
    return static_cast<uint32_t>(std::stoul(s.substr(2), nullptr, 16));
}

NtvScoreJson::Bytes NtvScoreJson::FromHex(const std::string &s, const std::string &where)
{
    // Must come before the loop: with an odd count the last digit's i / 2 would index one past the
    // end of out.
    if (s.size() % 2 != 0)
        Refuse(where, "odd number of hex digits");
    Bytes out(s.size() / 2);
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            Refuse(where, "character " + std::to_string(i + 1) + " is not a hex digit");
        // Each byte starts at zero and takes its high digit first. For "4f" it becomes 0x04, then
        // 0x04 << 4 | 15 = 0x4F.
        out[i / 2] = static_cast<uint8_t>(out[i / 2] << 4 | d);
    }
    return out;
}

std::string NtvScoreJson::ToHex(const Bytes &b)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(b.size() * 2);
    for (uint8_t c : b) {
        s.push_back(digits[c >> 4]);
        s.push_back(digits[c & 15]);
    }
    return s;
}
