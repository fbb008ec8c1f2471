/*
 * Reads score files into documents of the host and writes the open documents back as one file. A
 * text first passes a SAX handler that refuses repeated keys and too deep nesting, and is then
 * parsed into a tree, whose root is the first score and whose "documents" are further ones. A
 * score with "records" is stored record by record after checks; any other is compiled from its
 * readable keys. The getters carry the place of each value along and throw a Refusal, which
 * LoadText turns into one message after closing the documents it opened. Page view and part are
 * collected on the way and reach the host only when all scores have loaded.
 */
#include "host/NtvScoreFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/NtvCodePage.h"
#include "host/NtvHostBytes.h"
#include "host/NtvHost.h"
#include "host/NtvInputFile.h"
#include "host/NtvHostDocument.h"
#include "host/NtvHostKeys.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

using json = nlohmann::json;
using Bytes = NtvHostDocument::Bytes;

namespace {

/* A refusal: the place in the file and what is wrong there. */
struct Refusal {
    // A path such as "documents[1].staves[2].id", or "the file" for the root itself.
    std::string where;
    std::string what;
};

// Refusal does not derive from std::exception, so a handler for the JSON library's exceptions does
// not catch it and LoadText needs its own. As the call never returns, a getter may end in it
// without a value.
[[noreturn]] void Refuse(const std::string &where, const std::string &what) { throw Refusal{where, what}; }

// The root score's place is empty, so its keys appear bare: "staves" there, "documents[1].staves"
// in a further score.
std::string Join(const std::string &where, const std::string &key) { return where.empty() ? key : where + "." + key; }
std::string Index(const std::string &where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

const char *TypeName(const json &v)
{
    // The library keeps signed and unsigned whole numbers as two types, and both fall to the
    // default. Fractions are named apart because 4.0 is refused where 4 is accepted, and the
    // message should show why.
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

[[noreturn]] void WrongType(const std::string &where, const char *expected, const json &v)
{
    Refuse(where, std::string("expected ") + expected + ", found " + TypeName(v));
}

/* Refuses keys of an object that are not among the allowed ones. */
void OnlyKeys(const json &obj, const std::string &where, std::initializer_list<const char *> allowed)
{
    // Iterator keys exist only for objects, so callers check the type first. nlohmann::json keeps
    // its keys sorted, so of several unknown keys the alphabetically first is reported, not the
    // first in the file.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char *a : allowed)
            known = known || it.key() == a;
        if (!known)
            Refuse(Join(where, it.key()), "unknown key");
    }
}

const json &Object(const json &v, const std::string &where)
{
    // Hands its argument back so that a check and its use fit in one expression. The reference
    // points into the tree and is valid only as long as that is.
    if (!v.is_object())
        WrongType(where, "an object", v);
    return v;
}

const json &Array(const json &v, const std::string &where)
{
    if (!v.is_array())
        WrongType(where, "an array", v);
    return v;
}

int32_t Int(const json &v, const std::string &where, int64_t lo, int64_t hi)
{
    // True only for numbers written without fraction or exponent: 1000 passes, 1e3 does not.
    // Callers that cast the result to int16_t depend on lo and hi lying within that type.
    if (!v.is_number_integer())
        WrongType(where, "a whole number", v);
    // Non-negative numbers are held unsigned, and one above INT64_MAX would turn negative in a
    // plain cast. The clamp makes 18446744073709551615 into 9223372036854775807, which then fails
    // the range test.
    const int64_t n = v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                             : v.get<int64_t>();
    if (n < lo || n > hi)
        Refuse(where, std::to_string(n) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    // Word32 passes a hi of 4294967295. A value above 2147483647 leaves here as the negative
    // number with the same 32 bits, and the cast back to uint32_t there restores it.
    return static_cast<int32_t>(n);
}

std::string Str(const json &v, const std::string &where)
{
    if (!v.is_string())
        WrongType(where, "a string", v);
    return v.get<std::string>();
}

/* A readable name (UTF-8 in the file) as the host's bytes; refused, naming the place,
 * where the host's code page cannot hold a character. */
std::string HostStr(const json &v, const std::string &where)
{
    const std::string utf8 = Str(v, where);
    std::string host;
    size_t bad = 0;
    if (NtvCodePage::FromUtf8(utf8, host, &bad)) {
        return host;
    }
    // The character refused, when it is well-formed UTF-8, is quoted in the message.
    size_t end = bad + 1;
    // Takes in the continuation bytes (10xxxxxx) that follow the refused byte, up to four bytes in
    // all, the longest UTF-8 sequence. For a three-byte character at offset 2 end stops at 5.
    while (end < utf8.size() && end - bad < 4 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        ++end;
    const std::string character = utf8.substr(bad, end - bad);
    std::string shown;
    // json::accept serves as a UTF-8 check: the quoted bytes are a valid JSON string only if they
    // are well-formed, so broken bytes are not quoted in the message.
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

bool Bool(const json &v, const std::string &where)
{
    if (!v.is_boolean())
        WrongType(where, "true or false", v);
    return v.get<bool>();
}

/* obj[key] when present. */
const json *Opt(const json &obj, const char *key)
{
    const auto it = obj.find(key);
    // A key whose value is null counts as present: the pointer is set, and the typed getter then
    // refuses the null by name. The pointer refers into obj.
    return it == obj.end() ? nullptr : &*it;
}

const json &Need(const json &obj, const char *key, const std::string &where, const char *why = nullptr)
{
    const json *v = Opt(obj, key);
    if (!v)
        Refuse(where.empty() ? std::string(key) : Join(where, key),
               std::string("missing") + (why ? std::string(" (") + why + ")" : std::string()));
    return *v;
}

int32_t IntOr(const json &obj, const char *key, const std::string &where, int64_t lo, int64_t hi, int32_t fallback)
{
    // The fallback is returned without a range check, so it must be a value the caller can use.
    const json *v = Opt(obj, key);
    return v ? Int(*v, Join(where, key), lo, hi) : fallback;
}

std::string StrOr(const json &obj, const char *key, const std::string &where, const std::string &fallback = {})
{
    const json *v = Opt(obj, key);
    return v ? Str(*v, Join(where, key)) : fallback;
}

std::string HostStrOr(const json &obj, const char *key, const std::string &where)
{
    // A missing key and an empty string give the same result. Where the difference matters, as for
    // the names of a style, callers use Opt and HostStr.
    const json *v = Opt(obj, key);
    return v ? HostStr(*v, Join(where, key)) : std::string();
}

bool BoolOr(const json &obj, const char *key, const std::string &where, bool fallback)
{
    const json *v = Opt(obj, key);
    return v ? Bool(*v, Join(where, key)) : fallback;
}

/* A pair of 16-bit numbers written [a, b]. */
std::pair<int16_t, int16_t> Pair16(const json &v, const std::string &where)
{
    Array(v, where);
    if (v.size() != 2)
        Refuse(where, "expected two numbers [horizontal, vertical]");
    return {static_cast<int16_t>(Int(v[0], Index(where, 0), INT16_MIN, INT16_MAX)),
            static_cast<int16_t>(Int(v[1], Index(where, 1), INT16_MIN, INT16_MAX))};
}

// The offsets passed to these writers are byte positions in a host record. They must agree with
// the struct whose sizeof gave the buffer its length, since the compiler does not check them.
constexpr auto Put16 = NtvHostBytes::Put16;
constexpr auto Put32 = NtvHostBytes::Put32;
constexpr auto Get16 = NtvHostBytes::Get16;

std::string Hex8(uint32_t value)
{
    char buffer[16];
    // The width is fixed, so 255 gives 0x000000FF, the form that Tag reads back. The result is ten
    // characters and a NUL.
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(value));
    return buffer;
}

/* "0x534F4D53" (or a plain decimal number) as a 32-bit word. */
uint32_t Word32(const json &v, const std::string &where)
{
    if (v.is_number_integer())
        return static_cast<uint32_t>(Int(v, where, 0, UINT32_MAX));
    const std::string s = Str(v, where);
    // At least one digit must follow the prefix. A bare "0x" is treated as decimal and refused
    // below for its x.
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const std::string digits = hex ? s.substr(2) : s;
    // stoull would skip leading blanks and take a sign, so only digits are let through. The length
    // limit keeps it from throwing: ten decimal digits reach at most 9999999999, which fits 64
    // bits and is then tested against 32.
    if (digits.empty() || digits.size() > (hex ? 8u : 10u) ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        Refuse(where, "\"" + s + "\" is not a 32-bit number (write it as 0x and eight hex digits)");
    const unsigned long long n = std::stoull(digits, nullptr, hex ? 16 : 10);
    if (n > UINT32_MAX)
        Refuse(where, "\"" + s + "\" does not fit in 32 bits");
    return static_cast<uint32_t>(n);
}

/* A record tag: "0x" and eight hex digits, as the format writes it. */
uint32_t Tag(const json &v, const std::string &where)
{
    if (!v.is_string())
        WrongType(where, "a string \"0x\" and eight hex digits", v);
    const std::string s = v.get<std::string>();
    // Stricter than Word32: 0x1F is refused and 0x0000001F accepted. Eight checked hex digits fit
    // an unsigned long, so stoul cannot throw.
    if (s.size() != 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X') ||
        s.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos)
        Refuse(where, "\"" + s + "\" is not a tag (write it as 0x and eight hex digits)");
    return static_cast<uint32_t>(std::stoul(s.substr(2), nullptr, 16));
}

/* The size of the records of a kind the host keeps in one fixed layout per host
 * version; 0 for kinds of other sizes (views, texts, extra storage). */
size_t FixedSize(uint32_t tag, uint32_t version)
{
    // LoadRecords refuses data of any other size for the tags listed here, so a tag belongs in the
    // list only when it has one size per host version. The result 0 switches that check off.
    switch (tag) {
    case TAG_MEASURE: return sizeof(EDTMeasureSpec2005);
    case TAG_STAFF: return version < NTV_VERSION_0800 ? sizeof(EDTStaffSpecOld) : sizeof(EDTStaffSpec2003);
    case TAG_TEXT_BLOCK: return version < NTV_VERSION_0900 ? 48 : 26;
    case TAG_STAFF_STYLE: return sizeof(EDTStaffStyle2010);
    case TAG_STAFF_STYLE_2003: return sizeof(EDTStaffStyle2003);
    case TAG_STAFF_SYSTEM: return sizeof(EDTStaffSystem);
    case TAG_INSTRUMENT_USED: return sizeof(EDTInstrumentUsed);
    case TAG_STAFF_GROUP: return sizeof(EDTGroupSpec);
    case TAG_STYLE_ASSIGN: return sizeof(EDTStaffStyleAssign);
    case TAG_STAFF_FULL_POS:
    case TAG_STAFF_ABBREV_POS:
    case TAG_STYLE_FULL_POS:
    case TAG_STYLE_ABBREV_POS: return sizeof(MyEDTNamePos);
    case TAG_MISC_DOC_PREFS: return sizeof(EDTMiscDocPrefs);
    case TAG_NAME_POS_DEFAULT: return sizeof(MyEDTNamePos);
    case TAG_GROUP_POS_DEFAULT: return sizeof(EDTGroupPosDefault);
    case TAG_HOST_STATE: return sizeof(EDTHostState);
    default: return 0;
    }
}

Bytes FromHex(const std::string &s, const std::string &where)
{
    // Tested first because out has one byte per two digits; a last single digit would be written
    // past its end.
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
        // The first digit of a pair lands in the low half and the second pushes it up: "4a" gives
        // 0x04 and then 0x4A. d is set whenever this line is reached, since the last branch above
        // does not return.
        out[i / 2] = static_cast<uint8_t>(out[i / 2] << 4 | d);
    }
    return out;
}

std::string ToHex(const Bytes &b)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(b.size() * 2);
    for (uint8_t c : b) {
        // High half first, the order FromHex reads: 0x4A gives "4a".
        s.push_back(digits[c >> 4]);
        s.push_back(digits[c & 15]);
    }
    return s;
}

/* What a score asks of the host beyond its documents; applied once all loaded. */
struct HostSettings {
    // Tells "pageView": false, which must reach the host, from a missing key, which must leave the
    // host as it is. One object serves all scores of a file, so the last score that gives a key
    // decides.
    bool hasPageView = false;
    bool pageView = false;
    bool hasPart = false;
    int32_t part = 0;
};

/* ---- the readable part -------------------------------------------------------------- */

class Compiler {
public:
    Compiler(NtvHostDocument &doc, const std::string &where) : m_doc(doc), m_where(where), m_v(doc.HostVersion()) {}

    void Compile(const json &score, HostSettings &host);

private:
    std::string At(const char *key) const { return Join(m_where, key); }
    int16_t Text(const std::string &raw) { return raw.empty() ? 0 : m_doc.AddTextBlock(raw); }
    void OwnPosition(uint32_t tag, int16_t owner, std::pair<int16_t, int16_t> pos);
    /* A document record (key 0) as stored, at least size bytes long. */
    Bytes DocumentRecord(uint32_t tag, size_t size) const
    {
        // The result is a copy that callers change and put back with RawPut. It is lengthened so
        // that they may write at any offset below size; a longer record keeps its extra bytes.
        Bytes record = m_doc.RawGet(tag, {0}).value_or(Bytes(size, 0));
        if (record.size() < size)
            record.resize(size, 0);
        return record;
    }
    int16_t Measure(const json &v, const std::string &where) const
    {
        // m_measures is 0 until Measures has run, and until then this refuses every number.
        return static_cast<int16_t>(Int(v, where, 1, m_measures));
    }

    void Measures(const json &score);
    void Fonts(const json &score);
    void Staves(const json &score);
    void StaffLists(const json &score);
    void Groups(const json &score);
    void Styles(const json &score);
    void Assignments(const json &score);
    void MeasureNumberRegions(const json &score);
    void Systems(const json &score);
    void DocumentRecords(const json &score, HostSettings &host);

    NtvHostDocument &m_doc;
    std::string m_where;
    uint32_t m_v;
    int16_t m_measures = 0;
    std::map<int16_t, std::string> m_staffWhere; /* staff number -> where it is named */
    std::set<int16_t> m_lists;                   /* staff lists given */
    // Ids given in "styles"; an assignment may name only these.
    std::set<int16_t> m_styles;
};

void Compiler::OwnPosition(uint32_t tag, int16_t owner, std::pair<int16_t, int16_t> pos)
{
    // Bytes 4 to 9 stay zero. The flag word at 10 marks the position as the owner's own, also when
    // both numbers are 0.
    Bytes record(sizeof(MyEDTNamePos), 0);
    Put16(record, 0, pos.first);
    Put16(record, 2, pos.second);
    Put16(record, 10, NAMEPOS_FLAG_OWN);
    m_doc.RawPut(tag, {owner, 0}, record);
}

void Compiler::Compile(const json &score, HostSettings &host)
{
    // Checked before anything is stored. "documents" is allowed for the sake of the root score and
    // is handled in LoadText.
    OnlyKeys(score, m_where,
             {"measures", "timeSignature", "timeSignatures", "measuresPerSystem", "staves", "staffLists", "groups",
              "styles", "assignments", "measureNumberRegions", "systems", "fullNameMeasures", "pageView",
              "pageViewList", "partId", "defaults", "fonts", "documents", "musicxmlSource"});
    // The order counts: Measures sets the bound that Measure uses, Staves and StaffLists fill the
    // sets that Groups and Assignments look into, and Styles comes before the assignments that
    // name a style. Assignments also changes staff records that Staves has stored.
    Measures(score);
    Fonts(score);
    Staves(score);
    StaffLists(score);
    Groups(score);
    Styles(score);
    Assignments(score);
    MeasureNumberRegions(score);
    Systems(score);
    DocumentRecords(score, host);
}

void Compiler::Measures(const json &score)
{
    // One below INT16_MAX, since regions and systems store an exclusive end that can be the count
    // plus 1.
    m_measures = static_cast<int16_t>(Int(Need(score, "measures", m_where, "a score needs \"records\", or "
                                                                           "\"measures\" and \"staves\""),
                                          At("measures"), 1, INT16_MAX - 1));
    int16_t beats = 4, duration = 1024;
    if (const json *ts = Opt(score, "timeSignature")) {
        const std::string where = At("timeSignature");
        Array(*ts, where);
        if (ts->size() != 2)
            Refuse(where, "expected [beats, beat duration]");
        beats = static_cast<int16_t>(Int((*ts)[0], Index(where, 0), 1, 128));
        duration = static_cast<int16_t>(Int((*ts)[1], Index(where, 1), 1, 16384));
    }
    // Every measure gets the common signature here, and the list below sets its own over it, entry
    // by entry.
    m_doc.SetMeasureCount(m_measures, beats, duration);
    if (const json *list = Opt(score, "timeSignatures")) {
        const std::string where = At("timeSignatures");
        Array(*list, where);
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string w = Index(where, i);
            const json &e = Object((*list)[i], w);
            OnlyKeys(e, w, {"measure", "through", "timeSignature"});
            const int16_t from = Measure(Need(e, "measure", w), Join(w, "measure"));
            // operator[] on a const json requires the key to exist, so Opt is asked first. Without
            // "through" the entry covers its one measure.
            const int16_t through = Opt(e, "through") ? Measure(e["through"], Join(w, "through")) : from;
            if (through < from)
                Refuse(Join(w, "through"), "lies before \"measure\"");
            const std::string tw = Join(w, "timeSignature");
            const json &sig = Array(Need(e, "timeSignature", w), tw);
            if (sig.size() != 2)
                Refuse(tw, "expected [beats, beat duration]");
            const int16_t b = static_cast<int16_t>(Int(sig[0], Index(tw, 0), 1, 128));
            const int16_t d = static_cast<int16_t>(Int(sig[1], Index(tw, 1), 1, 16384));
            for (int32_t m = from; m <= through; ++m)
                m_doc.SetTimeSignature(static_cast<int16_t>(m), b, d);
        }
    }
    m_doc.SetMeasuresPerSystem(static_cast<int16_t>(IntOr(score, "measuresPerSystem", m_where, 1, INT16_MAX, 4)));
}

void Compiler::Fonts(const json &score)
{
    const json *fonts = Opt(score, "fonts");
    if (!fonts)
        return;
    const std::string where = At("fonts");
    Array(*fonts, where);
    std::set<int16_t> seen;
    for (size_t i = 0; i < fonts->size(); ++i) {
        const std::string w = Index(where, i);
        const json &f = Object((*fonts)[i], w);
        OnlyKeys(f, w, {"number", "name"});
        const int16_t number = static_cast<int16_t>(Int(Need(f, "number", w), Join(w, "number"), 1, INT16_MAX));
        const std::string name = HostStr(Need(f, "name", w), Join(w, "name"));
        // Counted in host bytes after the conversion, not in the UTF-8 bytes of the file.
        if (name.empty() || name.size() > 255)
            Refuse(Join(w, "name"), "a font name has 1 to 255 characters");
        if (!seen.insert(number).second)
            Refuse(Join(w, "number"), "font " + std::to_string(number) + " is given twice");
        m_doc.AddFont(number, name);
    }
}

void Compiler::Staves(const json &score)
{
    const std::string where = At("staves");
    const json &staves = Array(Need(score, "staves", m_where, "a score needs \"records\", or \"measures\" and \"staves\""),
                               where);
    const bool oldLayout = m_v < NTV_VERSION_0800;
    std::vector<int16_t> list;
    for (size_t i = 0; i < staves.size(); ++i) {
        const std::string w = Index(where, i);
        const json &s = Object(staves[i], w);
        OnlyKeys(s, w, {"id", "full", "abbrev", "fullPosition", "abbrevPosition", "leaveAlone"});
        const int16_t id = static_cast<int16_t>(Int(Need(s, "id", w), Join(w, "id"), 1, INT16_MAX));
        // On a repeated id emplace keeps the old entry, so the message can name the place where
        // the staff was first given.
        const auto [it, inserted] = m_staffWhere.emplace(id, w);
        if (!inserted)
            Refuse(Join(w, "id"), "staff " + std::to_string(id) + " is named twice (first at " + it->second + ")");
        // For the fields written here the two layouts differ only in the record's length; the
        // names at 30 and 32 and the flag word at 22 have the same offsets in both.
        Bytes record(oldLayout ? sizeof(EDTStaffSpecOld) : sizeof(EDTStaffSpec2003), 0);
        Put16(record, 30, Text(HostStrOr(s, "full", w)));
        Put16(record, 32, Text(HostStrOr(s, "abbrev", w)));
        if (BoolOr(s, "leaveAlone", w, false))
            Put16(record, 22, 0x0100);
        if (const json *p = Opt(s, "fullPosition"))
            OwnPosition(TAG_STAFF_FULL_POS, id, Pair16(*p, Join(w, "fullPosition")));
        if (const json *p = Opt(s, "abbrevPosition"))
            OwnPosition(TAG_STAFF_ABBREV_POS, id, Pair16(*p, Join(w, "abbrevPosition")));
        m_doc.RawPut(TAG_STAFF, {id, 0}, record);
        list.push_back(id);
    }
    // List 0 is all staves in file order. It is entered in m_lists so that groups may refer to it,
    // and is their default list.
    m_doc.SetStaffList(0, list);
    m_lists.insert(0);
}

void Compiler::StaffLists(const json &score)
{
    const json *lists = Opt(score, "staffLists");
    if (!lists)
        return;
    const std::string where = At("staffLists");
    Array(*lists, where);
    for (size_t i = 0; i < lists->size(); ++i) {
        const std::string w = Index(where, i);
        const json &l = Object((*lists)[i], w);
        OnlyKeys(l, w, {"list", "staves"});
        const int16_t number = static_cast<int16_t>(Int(Need(l, "list", w), Join(w, "list"), 1, INT16_MAX));
        if (!m_lists.insert(number).second)
            Refuse(Join(w, "list"), "staff list " + std::to_string(number) + " is given twice");
        const std::string sw = Join(w, "staves");
        const json &staves = Array(Need(l, "staves", w), sw);
        std::vector<int16_t> ids;
        for (size_t k = 0; k < staves.size(); ++k) {
            const int16_t id = static_cast<int16_t>(Int(staves[k], Index(sw, k), 1, INT16_MAX));
            if (!m_staffWhere.count(id))
                Refuse(Index(sw, k), "staff " + std::to_string(id) + " is not a staff of the score");
            // A staff may appear once in a list; Groups compares slots, and a second appearance
            // would leave its slot ambiguous.
            if (std::find(ids.begin(), ids.end(), id) != ids.end())
                Refuse(Index(sw, k), "staff " + std::to_string(id) + " is named twice in this list");
            ids.push_back(id);
        }
        m_doc.SetStaffList(number, ids);
    }
}

void Compiler::Groups(const json &score)
{
    const json *groups = Opt(score, "groups");
    if (!groups)
        return;
    const std::string where = At("groups");
    Array(*groups, where);
    // Highest id used in each list, from which the next default is made: after ids 2 and 7 a group
    // without "id" gets 8.
    std::map<int16_t, int16_t> lastNumber;
    std::set<std::pair<int16_t, int16_t>> seen;
    for (size_t i = 0; i < groups->size(); ++i) {
        const std::string w = Index(where, i);
        const json &g = Object((*groups)[i], w);
        OnlyKeys(g, w, {"list", "id", "first", "last", "full", "abbrev", "fullPosition", "abbrevPosition"});
        const int16_t list = static_cast<int16_t>(IntOr(g, "list", w, 0, INT16_MAX, 0));
        if (!m_lists.count(list))
            Refuse(Join(w, "list"), "staff list " + std::to_string(list) + " is not given");
        // The cap keeps the default within int16_t. Once 32767 is used, the default is 32767 again
        // and is refused as a duplicate.
        const int16_t id =
            static_cast<int16_t>(IntOr(g, "id", w, 1, INT16_MAX, std::min<int32_t>(lastNumber[list] + 1, INT16_MAX)));
        if (!seen.insert({list, id}).second)
            Refuse(Join(w, "id"), "group " + std::to_string(id) + " of list " + std::to_string(list) + " is given twice");
        lastNumber[list] = std::max(lastNumber[list], id);
        int32_t slots[2];
        int16_t staves[2];
        const char *ends[2] = {"first", "last"};
        for (int e = 0; e < 2; ++e) {
            staves[e] = static_cast<int16_t>(Int(Need(g, ends[e], w), Join(w, ends[e]), 1, INT16_MAX));
            // Staves are compared by their slot in the chosen list. With the list 3, 1, 2 a group
            // from 3 to 1 is in order, although its numbers fall. A group of one staff names it as
            // both first and last.
            slots[e] = m_doc.InstToSlot(staves[e], list);
            if (slots[e] == 0)
                Refuse(Join(w, ends[e]), "staff " + std::to_string(staves[e]) + " is not in staff list " +
                                             std::to_string(list));
        }
        if (slots[1] < slots[0])
            Refuse(Join(w, "last"), "staff " + std::to_string(staves[1]) + " stands above staff " +
                                        std::to_string(staves[0]) + " in staff list " + std::to_string(list));
        Bytes record(sizeof(EDTGroupSpec), 0);
        Put16(record, 0, staves[0]);
        Put16(record, 2, staves[1]);
        Put16(record, 4, Text(HostStrOr(g, "full", w)));
        Put16(record, 22, Text(HostStrOr(g, "abbrev", w)));
        uint16_t flags = 0;
        if (const json *p = Opt(g, "fullPosition")) {
            const auto pos = Pair16(*p, Join(w, "fullPosition"));
            Put16(record, 6, pos.first);
            Put16(record, 8, pos.second);
            flags |= GROUP_FLAG_OWN_FULL_POS;
        }
        if (const json *p = Opt(g, "abbrevPosition")) {
            const auto pos = Pair16(*p, Join(w, "abbrevPosition"));
            Put16(record, 24, pos.first);
            Put16(record, 26, pos.second);
            flags |= GROUP_FLAG_OWN_ABBREV_POS;
        }
        // The word at 20 lies between the two position pairs and is written once both keys have
        // been looked at. Without its flag a position of zeros counts as not given.
        Put16(record, 20, flags);
        m_doc.RawPut(TAG_STAFF_GROUP, {list, id, 0}, record);
    }
}

void Compiler::Styles(const json &score)
{
    const json *styles = Opt(score, "styles");
    if (!styles)
        return;
    const std::string where = At("styles");
    Array(*styles, where);
    const bool newLayout = m_v >= NTV_VERSION_0F00;
    for (size_t i = 0; i < styles->size(); ++i) {
        const std::string w = Index(where, i);
        const json &s = Object((*styles)[i], w);
        OnlyKeys(s, w, {"id", "name", "full", "abbrev", "fullPosition", "abbrevPosition"});
        const int16_t id = static_cast<int16_t>(Int(Need(s, "id", w), Join(w, "id"), 1, INT16_MAX));
        if (!m_styles.insert(id).second)
            Refuse(Join(w, "id"), "style " + std::to_string(id) + " is given twice");
        const std::string name = HostStrOr(s, "name", w);
        if (name.size() > 47)
            Refuse(Join(w, "name"), "a style name has at most 47 characters");
        Bytes record(newLayout ? sizeof(EDTStaffStyle2010) : sizeof(EDTStaffStyle2003), 0);
        uint16_t mask = 0;
        // Presence decides, not content: an empty "full" gives text block 0 with the mask bit set,
        // so the style carries an empty name, while a missing key leaves the bit clear.
        if (const json *t = Opt(s, "full")) {
            Put16(record, 30, Text(HostStr(*t, Join(w, "full"))));
            mask |= STYLE_MASK_FULL_NAME;
        }
        if (const json *t = Opt(s, "abbrev")) {
            Put16(record, 32, Text(HostStr(*t, Join(w, "abbrev"))));
            mask |= STYLE_MASK_ABBREV_NAME;
        }
        if (const json *p = Opt(s, "fullPosition")) {
            OwnPosition(TAG_STYLE_FULL_POS, id, Pair16(*p, Join(w, "fullPosition")));
            mask |= STYLE_MASK_FULL_POS;
        }
        if (const json *p = Opt(s, "abbrevPosition")) {
            OwnPosition(TAG_STYLE_ABBREV_POS, id, Pair16(*p, Join(w, "abbrevPosition")));
            mask |= STYLE_MASK_ABBREV_POS;
        }
        // The text blocks at 30 and 32 are placed alike in both layouts, but the mask and the name
        // are not: 86 and 96 in the newer one, 74 and 84 in the older.
        Put16(record, newLayout ? 86 : 74, mask);
        // No NUL is copied. The end of the name rests on the zeros the record was made with and on
        // the limit of 47 bytes above.
        std::memcpy(record.data() + (newLayout ? 96 : 84), name.data(), name.size());
        m_doc.RawPut(newLayout ? TAG_STAFF_STYLE : TAG_STAFF_STYLE_2003, {id, 0}, record);
    }
}

void Compiler::Assignments(const json &score)
{
    const json *assigns = Opt(score, "assignments");
    if (!assigns)
        return;
    const std::string where = At("assignments");
    Array(*assigns, where);
    // The last key of an assignment counts from 0 for each staff, without gaps: staves 4, 4, 6
    // give 0, 1, 0. LoadRecords demands the same numbering of stored records that have an inci.
    std::map<int16_t, int16_t> nextInci;
    for (size_t i = 0; i < assigns->size(); ++i) {
        const std::string w = Index(where, i);
        const json &a = Object((*assigns)[i], w);
        OnlyKeys(a, w, {"staff", "style", "from", "to", "fromPosition", "toPosition"});
        const int16_t staff = static_cast<int16_t>(Int(Need(a, "staff", w), Join(w, "staff"), 1, INT16_MAX));
        if (!m_staffWhere.count(staff))
            Refuse(Join(w, "staff"), "staff " + std::to_string(staff) + " is not a staff of the score");
        const int16_t style = static_cast<int16_t>(Int(Need(a, "style", w), Join(w, "style"), 1, INT16_MAX));
        if (!m_styles.count(style))
            Refuse(Join(w, "style"), "style " + std::to_string(style) + " is not given in \"styles\"");
        const int16_t from = Measure(Need(a, "from", w), Join(w, "from"));
        // Without "to" the assignment runs to the last measure of the score.
        const int16_t to = Opt(a, "to") ? Measure(a["to"], Join(w, "to")) : m_measures;
        if (to < from)
            Refuse(Join(w, "to"), "lies before \"from\"");
        Bytes record(sizeof(EDTStaffStyleAssign), 0);
        Put16(record, 0, style);
        Put16(record, 12, from);
        Put32(record, 14, IntOr(a, "fromPosition", w, 0, INT32_MAX, 0));
        // The end measure is stored as given and is part of the span; the end position defaults to
        // the end of that measure.
        Put16(record, 18, to);
        Put32(record, 20, IntOr(a, "toPosition", w, 0, INT32_MAX, NTV_END_OF_MEASURE));
        m_doc.RawPut(TAG_STYLE_ASSIGN, {staff, nextInci[staff]++}, record);
        /* The staff says it has assignments. */
        std::optional<Bytes> staffRecord = m_doc.RawGet(TAG_STAFF, {staff, 0});
        // The staff was found in m_staffWhere above and Staves has stored its record, so the
        // optional holds a value. The word at 10 is read first to keep its other flags.
        Put16(*staffRecord, 10, static_cast<uint16_t>(Get16(*staffRecord, 10)) | STAFF_FLAG_STYLE_ASSIGNS);
        m_doc.RawPut(TAG_STAFF, {staff, 0}, *staffRecord);
    }
}

void Compiler::MeasureNumberRegions(const json &score)
{
    const json *regions = Opt(score, "measureNumberRegions");
    if (!regions)
        return;
    const std::string where = At("measureNumberRegions");
    Array(*regions, where);
    for (size_t i = 0; i < regions->size(); ++i) {
        const std::string w = Index(where, i);
        const json &r = Object((*regions)[i], w);
        OnlyKeys(r, w, {"first", "last", "offset", "base", "startChar", "zeroBased", "repeated", "prefix", "suffix"});
        const int16_t first = Measure(Need(r, "first", w), Join(w, "first"));
        const int16_t last = Opt(r, "last") ? Measure(r["last"], Join(w, "last")) : m_measures;
        if (last < first)
            Refuse(Join(w, "last"), "lies before \"first\"");
        EDTMeasNumberRegionCurrent region{};
        region.startMeas = first;
        // Stored as the measure after the last: 1 to 10 becomes 1 and 11.
        region.endMeas = static_cast<int16_t>(last + 1);
        region.offset = static_cast<int16_t>(IntOr(r, "offset", w, INT16_MIN, INT16_MAX, 0));
        region.base = static_cast<int16_t>(IntOr(r, "base", w, 2, 36, 10));
        const std::string startChar = StrOr(r, "startChar", w, "0");
        // Counts bytes of UTF-8, so one character outside ASCII is refused like two characters.
        if (startChar.size() != 1)
            Refuse(Join(w, "startChar"), "expected one character");
        region.startChar = static_cast<unsigned char>(startChar[0]);
        const std::string prefix = HostStrOr(r, "prefix", w), suffix = HostStrOr(r, "suffix", w);
        // The field must keep room for a NUL, which comes from the zeroed struct because the
        // memcpy below copies only the characters.
        if (prefix.size() >= sizeof region.prefix)
            Refuse(Join(w, "prefix"), "at most 23 characters");
        if (suffix.size() >= sizeof region.suffix)
            Refuse(Join(w, "suffix"), "at most 23 characters");
        std::memcpy(region.prefix, prefix.data(), prefix.size());
        std::memcpy(region.suffix, suffix.data(), suffix.size());
        uint16_t flags = 0;
        // Set unless the file says false, unlike "repeated", which must be asked for.
        if (BoolOr(r, "zeroBased", w, true))
            flags |= MNR_FLAG_ZERO_BASED;
        if (BoolOr(r, "repeated", w, false))
            flags |= MNR_FLAG_REPEATED;
        region.flags = flags;
        // The region's number is its place in the array plus 1, and it is also the first key
        // below.
        region.identifier = static_cast<int16_t>(i + 1);
        int16_t keys[2] = {static_cast<int16_t>(i + 1), 0};
        // The tag depends on the host version, while the struct and the version argument of Save
        // do not.
        const uint32_t tag = m_v >= NTV_VERSION_0F00 ? TAG_MEAS_NUMBER_REGION_OLD : TAG_MEAS_NUMBER_REGION;
        if (!m_doc.Save(tag, keys, &region, sizeof region, static_cast<int32_t>(NTV_VERSION_0900)))
            Refuse(w, "the host refused the region");
    }
}

void Compiler::Systems(const json &score)
{
    if (const json *systems = Opt(score, "systems")) {
        const std::string where = At("systems");
        Array(*systems, where);
        // The first measure still without a system. It moves to each system's exclusive end, so
        // systems 1 to 4 and 4 to 9 follow on, and a start at 5 or at 3 would be refused.
        int32_t next = 1;
        for (size_t i = 0; i < systems->size(); ++i) {
            const std::string w = Index(where, i);
            const json &s = Object((*systems)[i], w);
            OnlyKeys(s, w, {"first", "end", "ownList"});
            const int16_t first = Measure(Need(s, "first", w), Join(w, "first"));
            if (first != next)
                Refuse(Join(w, "first"), "systems run on without gaps: expected measure " + std::to_string(next));
            // Between first + 1 and one past the score, so no system is empty. After one that ends
            // past the score no further system is possible, as its first measure would be out of
            // range.
            const int16_t end =
                static_cast<int16_t>(Int(Need(s, "end", w), Join(w, "end"), first + 1, m_measures + 1));
            m_doc.AddSystem(first, end, BoolOr(s, "ownList", w, false) ? SYSTEM_FLAG_OWN_LIST : 0);
            next = end;
        }
    }
    // Called once after all systems are added, and also for a score without "systems".
    m_doc.UpdateLayout();
}

void Compiler::DocumentRecords(const json &score, HostSettings &host)
{
    if (const json *full = Opt(score, "fullNameMeasures")) {
        const std::string where = At("fullNameMeasures");
        Array(*full, where);
        for (size_t i = 0; i < full->size(); ++i) {
            const int16_t m = Measure((*full)[i], Index(where, i));
            std::optional<Bytes> record = m_doc.RawGet(TAG_MEASURE, {m, 0});
            // Both flag words get their bit, each read back first so that its other flags stay.
            // The dereference rests on Measure, which limits m to the count given to
            // SetMeasureCount.
            Put16(*record, 8, static_cast<uint16_t>(Get16(*record, 8)) | MEAS_FLAG1_FULL_NAMES);
            Put16(*record, 10, static_cast<uint16_t>(Get16(*record, 10)) | MEAS_FLAG2_FULL_NAMES);
            m_doc.RawPut(TAG_MEASURE, {m, 0}, *record);
        }
    }
    if (const json *list = Opt(score, "pageViewList")) {
        const int16_t n = static_cast<int16_t>(Int(*list, At("pageViewList"), 0, INT16_MAX));
        Bytes prefs = DocumentRecord(TAG_MISC_DOC_PREFS, sizeof(EDTMiscDocPrefs));
        // Only the word at 80 changes; the record's other preferences are kept as DocumentRecord
        // returned them.
        Put16(prefs, 80, n);
        m_doc.RawPut(TAG_MISC_DOC_PREFS, {0}, prefs);
    }
    if (const json *d = Opt(score, "defaults")) {
        const std::string where = At("defaults");
        Object(*d, where);
        OnlyKeys(*d, where, {"staffNamePosition", "groupNamePosition"});
        const std::pair<const char *, uint32_t> keys[] = {{"staffNamePosition", TAG_NAME_POS_DEFAULT},
                                                          {"groupNamePosition", TAG_GROUP_POS_DEFAULT}};
        // The two records are written alike, with the first number at byte 0 and the second at
        // byte 2, so one loop serves both. A key that is not given leaves its record untouched.
        for (const auto &[key, tag] : keys) {
            if (const json *p = Opt(*d, key)) {
                const auto pos = Pair16(*p, Join(where, key));
                Bytes record = DocumentRecord(tag, sizeof(MyEDTNamePos));
                Put16(record, 0, pos.first);
                Put16(record, 2, pos.second);
                m_doc.RawPut(tag, {0}, record);
            }
        }
    }
    if (const json *p = Opt(score, "pageView")) {
        host.hasPageView = true;
        host.pageView = Bool(*p, At("pageView"));
    }
    if (const json *p = Opt(score, "partId")) {
        host.hasPart = true;
        host.part = Int(*p, At("partId"), INT16_MIN, INT16_MAX);
    }
}

/* ---- the lossless part ---------------------------------------------------------------- */

void LoadRecords(NtvHostDocument &doc, const json &score, const std::string &where, uint32_t hostVersion,
                 HostSettings &host)
{
    const std::string vw = Join(where, "hostVersion");
    const uint32_t version = Word32(Need(score, "hostVersion", where, "the records' layouts are of one host version"), vw);
    // Tested before any record is read, because record sizes are checked for this version and the
    // bytes are stored without conversion.
    if (version != hostVersion)
        Refuse(vw, "the records are for host version " + Hex8(version) + ", this run is host version " +
                       Hex8(hostVersion) + " (run with --host-version " + Hex8(version) + ")");
    const std::string rw = Join(where, "records");
    // The const operator[] needs the key to exist; LoadScore comes here only when it does.
    const json &records = Array(score["records"], rw);
    // The place of each record, by tag and ordered keys. It serves twice: to refuse a repeat, and,
    // being sorted, to walk the records in key order for the inci check below, whatever order the
    // file has.
    std::map<uint32_t, std::map<uint64_t, std::string>> seen;
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string w = Index(rw, i);
        const json &r = Object(records[i], w);
        OnlyKeys(r, w, {"tag", "keys", "data"});
        const uint32_t tag = Tag(Need(r, "tag", w), Join(w, "tag"));
        if (tag == TAG_STAFF_AT_MEASURE)
            Refuse(Join(w, "tag"), "the staff at a measure is computed, never stored");
        const std::string kw = Join(w, "keys");
        const json &keys = Array(Need(r, "keys", w), kw);
        // The number of key words belongs to the tag; it is also what lets Order pack them into
        // one number.
        const int count = NtvHostKeys::Count(tag);
        if (static_cast<int>(keys.size()) != count)
            Refuse(kw, "tag " + Hex8(tag) + " has " + std::to_string(count) + " key word" + (count == 1 ? "" : "s"));
        std::vector<int16_t> words;
        for (size_t k = 0; k < keys.size(); ++k)
            words.push_back(static_cast<int16_t>(Int(keys[k], Index(kw, k), INT16_MIN, INT16_MAX)));
        const Bytes data = FromHex(Str(Need(r, "data", w), Join(w, "data")), Join(w, "data"));
        if (data.size() > NTV_MAX_RECORD_SIZE)
            Refuse(Join(w, "data"), "larger than the host's largest record");
        // A record of a fixed layout at another size would be cut or padded by the
        // next save of it: refused, so nothing of the file is lost.
        if (const size_t size = FixedSize(tag, version); size != 0 && data.size() != size)
            Refuse(Join(w, "data"), "a " + Hex8(tag) + " record has " + std::to_string(size) +
                                        " bytes at host version " + Hex8(version) + ", this one has " +
                                        std::to_string(data.size()));
        // A failed emplace leaves the earlier entry, so the message can say which record has the
        // same tag and keys.
        const auto [it, inserted] = seen[tag].emplace(NtvHostKeys::Order(tag, words), w);
        if (!inserted)
            Refuse(kw, "the same tag and keys as " + it->second);
        // Stored before the gap check has run. A gap found later still refuses the score, and
        // LoadText then closes the whole document.
        doc.RawPut(tag, words, data);
    }
    /* Incis count 0, 1, 2, ... under each key. */
    for (const auto &[tag, orders] : seen) {
        if (!NtvHostKeys::HasInci(tag))
            continue;
        // The inci is the last key word of the tags that have one.
        const int inciIndex = NtvHostKeys::Count(tag) - 1;
        // A start value meant to differ from any group, so that the first record opens one and
        // expects inci 0.
        uint64_t group = ~uint64_t{0};
        int32_t expected = 0;
        for (const auto &[order, w] : orders) {
            const uint64_t g = NtvHostKeys::FirstOfGroup(tag, order);
            if (g != group) {
                group = g;
                expected = 0;
            }
            const int16_t inci = NtvHostKeys::Word(order, inciIndex);
            // Incis 0, 1, 3 under one key fail at 3, where 2 is expected. The file may list them
            // in any order: 2, 0, 1 is accepted because the map has sorted them.
            if (inci != expected)
                Refuse(Join(w, "keys"), "inci " + std::to_string(inci) + " of tag " + Hex8(tag) +
                                            " leaves a gap: expected inci " + std::to_string(expected));
            ++expected;
        }
    }
    OnlyKeys(score, where, {"hostVersion", "records", "measuresPerSystem", "fonts", "pageView", "partId", "documents",
                            "musicxmlSource", /* a readable part beside the records is ignored */ "measures", "timeSignature", "timeSignatures", "staves", "staffLists", "groups", "styles",
                            "assignments", "measureNumberRegions", "systems", "fullNameMeasures", "pageViewList",
                            "defaults"});
    doc.SetMeasuresPerSystem(static_cast<int16_t>(IntOr(score, "measuresPerSystem", where, 1, INT16_MAX, 4)));
    if (const json *fonts = Opt(score, "fonts")) {
        const std::string fw = Join(where, "fonts");
        Array(*fonts, fw);
        for (size_t i = 0; i < fonts->size(); ++i) {
            const std::string w = Index(fw, i);
            const json &f = Object((*fonts)[i], w);
            OnlyKeys(f, w, {"number", "name"});
            doc.AddFont(static_cast<int16_t>(Int(Need(f, "number", w), Join(w, "number"), 1, INT16_MAX)),
                        HostStr(Need(f, "name", w), Join(w, "name")));
        }
    }
    if (const json *p = Opt(score, "pageView")) {
        host.hasPageView = true;
        host.pageView = Bool(*p, Join(where, "pageView"));
    }
    if (const json *p = Opt(score, "partId")) {
        host.hasPart = true;
        host.part = Int(*p, Join(where, "partId"), INT16_MIN, INT16_MAX);
    }
}

void LoadScore(NtvHostDocument &doc, const json &score, const std::string &where, uint32_t hostVersion,
               HostSettings &host)
{
    Object(score, where.empty() ? "the file" : where);
    // The key alone picks the way, whatever its value: "records": null goes to LoadRecords and is
    // refused there as not being an array.
    if (Opt(score, "records"))
        LoadRecords(doc, score, where, hostVersion, host);
    else
        Compiler(doc, where).Compile(score, host);
}

/* Reads the text once before it is parsed into a tree, to name the place of each key
 * and refuse a key given twice in one object, which the parser would otherwise let the
 * last one win. It reads as the parser's event handler, which costs what the text's
 * length costs (a callback on the tree parser would rescan each container at every
 * object that ends in it). A syntax fault ends the read; the parse then reports it. */
class DuplicateKeys : public nlohmann::json_sax<json> {
public:
    // The values themselves are not kept; a scalar matters only because it moves the index of the
    // array around it. Returning true tells the parser to go on.
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t &) override { return Value(); }
    bool string(string_t &) override { return Value(); }
    bool binary(binary_t &) override { return Value(); }
    bool start_object(std::size_t) override { return Start(true); }
    bool start_array(std::size_t) override { return Start(false); }
    bool end_object() override { return End(); }
    bool end_array() override { return End(); }
    bool key(string_t &key) override
    {
        // A key is reported only inside an open object, so there is a frame and the last one is
        // that object.
        Frame &top = m_frames.back();
        // For a second "id" in the first staff of documents[1], Place joins the four outer frames
        // to "documents[1].staves[0]" and the message names "documents[1].staves[0].id". insert
        // leaves the set unchanged when the key is already there.
        if (!top.keys.insert(key).second)
            Refuse(Join(Place(m_frames.size() - 1), key), "the key is given twice in one object");
        top.key = key;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    /* An open object or array; its place is built from the frames only for a message,
     * so an open frame costs its own keys and not the length of its place. */
    struct Frame {
        bool object;
        std::set<std::string> keys; /* an object's keys so far */
        std::string key;            /* an object's value being read */
        size_t index;               /* an array's values begun so far */
    };

    bool Start(bool object)
    {
        // Tested before the push, so kMaxDepth containers may be open at once and the next is
        // refused. This read comes before the tree is built, so a text nested too deeply never
        // reaches that step.
        if (m_frames.size() >= NtvScoreFile::kMaxDepth)
            Refuse(ChildPlace(), "nested deeper than " + std::to_string(NtvScoreFile::kMaxDepth) +
                                     " levels, the limit of score files");
        // The new container is itself a value of the array around it and must be counted before
        // its own frame hides that array. Without this the places of later elements would be too
        // low.
        if (!m_frames.empty() && !m_frames.back().object)
            ++m_frames.back().index;
        m_frames.push_back({object, {}, {}, 0});
        return true;
    }

    bool End()
    {
        if (!m_frames.empty())
            m_frames.pop_back();
        return true;
    }

    /* A value of an array takes the next index. */
    bool Value()
    {
        if (!m_frames.empty() && !m_frames.back().object)
            ++m_frames.back().index;
        return true;
    }

    /* The place of the value the outer frames hold open, down to frame depth - 1. */
    std::string Place(size_t depth) const
    {
        std::string where;
        for (size_t i = 0; i < depth; ++i) {
            // index counts the values begun, so the open one is index - 1: inside the third
            // element it is 3 and the place ends in [2].
            const Frame &frame = m_frames[i];
            where = frame.object ? Join(where, frame.key) : Index(where, frame.index - 1);
        }
        return where;
    }

    /* The place of a value that starts now. */
    std::string ChildPlace() const
    {
        if (m_frames.empty())
            return "the file";
        const Frame &top = m_frames.back();
        const std::string where = Place(m_frames.size() - 1);
        // Here index is used as it stands, unlike in Place, because Start asks for the place
        // before it counts the new value.
        return top.object ? Join(where, top.key) : Index(where, top.index);
    }

    std::vector<Frame> m_frames;
};

/* Line and column of a byte offset, for JSON syntax errors. */
std::string LineColumn(const std::string &text, size_t byte)
{
    // byte counts from 1, so the loop goes over the characters before it. For an x at byte 5,
    // after a brace, a line break and two blanks, the result is 2:3. Columns are bytes, not
    // characters.
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

void WriteDocument(std::ostream &out, NtvHostDocument &doc, NtvHost &host, bool first,
                   const std::string &indent)
{
    // Every member up to "records" can end in a comma because "records" is always written and
    // comes last. No line break follows its bracket, so that Save can still add a comma.
    out << indent << "\"hostVersion\": \"" << Hex8(doc.HostVersion()) << "\",\n";
    out << indent << "\"measuresPerSystem\": " << doc.MeasuresPerSystem() << ",\n";
    // Page view and part belong to the host and not to a document, so they are written once, with
    // the first one. A part of 0 is left out.
    if (first) {
        out << indent << "\"pageView\": " << (host.PageView() ? "true" : "false") << ",\n";
        if (host.PartId() != 0)
            out << indent << "\"partId\": " << host.PartId() << ",\n";
    }
    if (!doc.Fonts().empty()) {
        out << indent << "\"fonts\": [";
        bool comma = false;
        for (const auto &[number, name] : doc.Fonts()) {
            // The host's bytes go back to UTF-8 before dump quotes and escapes them, the reverse
            // of HostStr.
            out << (comma ? ", " : "") << "{ \"number\": " << number << ", \"name\": " << json(NtvCodePage::ToUtf8(name)).dump() << " }";
            comma = true;
        }
        out << "],\n";
    }
    out << indent << "\"records\": [";
    bool comma = false;
    doc.RawForEach([&](uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data) {
        // The separator is written before each record, since the callback cannot know which record
        // is the last. Tag and data consist of plain hex digits and need no escaping.
        out << (comma ? ",\n" : "\n") << indent << "  { \"tag\": \"" << Hex8(tag) << "\", \"keys\": [";
        for (size_t i = 0; i < keys.size(); ++i)
            out << (i ? ", " : "") << keys[i];
        out << "], \"data\": \"" << ToHex(data) << "\" }";
        comma = true;
    });
    out << "\n" << indent << "]";
}

} // namespace

bool NtvScoreFile::Load(NtvHost &host, const std::string &path, uint32_t hostVersion, std::string &error)
{
    std::string text, why;
    // Only a text that was read leaves from inside the switch; the other two cases go on to the
    // message below, where Missing has its fixed wording and Failed keeps the reason Read gave.
    switch (NtvInputFile::Read(path, kMaxFileSize, "score files", text, why)) {
    case NtvInputFile::Status::Read: return LoadText(host, text, path, hostVersion, error);
    case NtvInputFile::Status::Missing: why = "No such file or directory"; break;
    case NtvInputFile::Status::Failed: break;
    }
    error = path + ": cannot be read: " + why;
    return false;
}

bool NtvScoreFile::LoadText(NtvHost &host, const std::string &text, const std::string &name, uint32_t hostVersion,
                            std::string &error, std::vector<int32_t> *opened)
{
    json root;
    try {
        DuplicateKeys keys;
        // The result is not needed: on a syntax fault the handler stops this read quietly, and
        // json::parse meets the same fault and throws with its details. Repeated keys and excess
        // depth leave from here as a Refusal.
        json::sax_parse(text, &keys);
        root = json::parse(text);
    } catch (const Refusal &r) {
        error = name + ": " + r.where + ": " + r.what;
        return false;
    } catch (const json::parse_error &e) {
        // parse_error derives from json::exception, so its handler has to stand before the general
        // one. The library's text is cut to the part from "syntax error" on, as the line and
        // column are already given in front.
        std::string what = e.what();
        const size_t at = what.find("syntax error");
        if (at != std::string::npos)
            what = what.substr(at);
        error = name + ":" + LineColumn(text, e.byte) + ": not JSON: " + what;
        return false;
    } catch (const json::exception &e) {
        // The reader's other refusals, such as a number too large for any type.
        error = name + ": not JSON: " + e.what();
        return false;
    }
    std::vector<int32_t> ids;
    HostSettings settings;
    try {
        if (!root.is_object())
            Refuse("the file", std::string("expected an object, found ") + TypeName(root));
        // The pointers refer into root, which must stay alive and unchanged until the loop below
        // is done. The root score has an empty place, so its messages name bare keys.
        std::vector<std::pair<const json *, std::string>> scores{{&root, ""}};
        if (const json *more = Opt(root, "documents")) {
            Array(*more, "documents");
            for (size_t i = 0; i < more->size(); ++i) {
                // The key check of both loaders lets "documents" through in any score, so without
                // this test a nested list would be ignored in silence.
                if ((*more)[i].is_object() && Opt((*more)[i], "documents"))
                    Refuse(Index("documents", i) + ".documents", "documents do not nest");
                scores.emplace_back(&(*more)[i], Index("documents", i));
            }
        }
        for (const auto &[score, where] : scores) {
            const int32_t id = host.NewDocument(hostVersion);
            // Noted before the score is loaded, so that a refusal within this very score closes
            // its document too.
            ids.push_back(id);
            LoadScore(*host.Document(id), *score, where, hostVersion, settings);
        }
    } catch (const Refusal &r) {
        // All documents of this call are closed, also those that had loaded in full: a file is
        // taken as a whole or not at all.
        for (int32_t id : ids)
            host.CloseDocument(id);
        error = name + ": " + r.where + ": " + r.what;
        return false;
    } catch (const json::exception &e) {
        for (int32_t id : ids)
            host.CloseDocument(id);
        error = name + ": " + e.what();
        return false;
    }
    // Reached only when each score has loaded, so a refused file leaves the page view and the part
    // as they were.
    if (settings.hasPageView)
        host.SetPageView(settings.pageView);
    if (settings.hasPart)
        host.SetPartId(settings.part);
    // ids has at least one entry, because the root is always loaded as the first score. Its
    // document becomes the current one, however many follow.
    host.SetCurrentDocument(ids.front());
    if (opened)
        *opened = ids;
    return true;
}

std::string NtvScoreFile::SaveText(NtvHost &host)
{
    std::ostringstream out;
    Save(host, out);
    return out.str();
}

void NtvScoreFile::Save(NtvHost &host, std::ostream &out)
{
    out << "{\n";
    std::vector<int32_t> ids;
    // NextDocument(0) gives the first document, and 0 as a result ends the walk. The ids are
    // collected first because the first document is written at the top level and the others inside
    // "documents".
    for (int32_t id = host.NextDocument(0); id != 0; id = host.NextDocument(id))
        ids.push_back(id);
    if (ids.empty()) {
        out << "  \"records\": []\n}\n";
        return;
    }
    WriteDocument(out, *host.Document(ids[0]), host, true, "  ");
    // "documents" is written only for a second document and beyond, so the file of a single one
    // holds just its own members. LoadText reads the list back in the same order.
    if (ids.size() > 1) {
        out << ",\n  \"documents\": [";
        for (size_t i = 1; i < ids.size(); ++i) {
            out << (i > 1 ? ",\n" : "\n") << "    {\n";
            WriteDocument(out, *host.Document(ids[i]), host, false, "      ");
            out << "\n    }";
        }
        out << "\n  ]";
    }
    out << "\n}\n";
}
