#include "host/NtvDrawing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "host/NtvCodePage.h"
#include "host/NtvHostBytes.h"
#include "host/NtvHostDocument.h"
#include "host/NtvHostRecords.h"
#include "host/NtvMeasureLabels.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

using Bytes = NtvHostDocument::Bytes;

namespace {

/* The record at these keys through the document's record call, in the layout the
 * version word names. */
std::optional<Bytes> LoadRecord(const NtvHostDocument &doc, uint32_t tag, std::initializer_list<int16_t> keyList,
                                int32_t version)
{
    // There is room for four keys, so keyList must not be longer; keys not given stay 0.
    int16_t keys[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (int16_t k : keyList)
        keys[i++] = k;
    int32_t size = 0;
    // The call without a buffer only asks for the size. A size of zero or less counts as no
    // record.
    if (!doc.Load(tag, keys, nullptr, &size, version) || size <= 0)
        return std::nullopt;
    Bytes data(static_cast<size_t>(size));
    if (!doc.Load(tag, keys, data.data(), &size, version))
        return std::nullopt;
    // The second call may report another size, and the result follows that one.
    data.resize(static_cast<size_t>(size));
    return data;
}

constexpr int32_t kV09 = static_cast<int32_t>(NTV_VERSION_0900);
constexpr int32_t kV0A01 = static_cast<int32_t>(NTV_VERSION_0A01);
constexpr int32_t kV0C = static_cast<int32_t>(NTV_VERSION_0C00);

/* The raw text of a text block; empty without a block or a text. */
std::string BlockText(const NtvHostDocument &doc, int16_t block)
{
    if (block == 0 || block == -1)
        return std::string();
    const std::optional<Bytes> tb = LoadRecord(doc, TAG_TEXT_BLOCK, {block, 0}, kV09);
    if (!tb)
        return std::string();
    const int16_t raw = NTV_HOST_GET(*tb, MyEDTTextBlock, rawText);
    if (raw == 0 || raw == -1)
        return std::string();
    uint32_t rawTag = TAG_RAW_TEXT_BL;
    if (doc.HostVersion() >= NTV_VERSION_0900) {
        const uint16_t kind = NTV_HOST_GET(*tb, MyEDTTextBlock, rawKind);
        if (kind != 0)
            rawTag = TAG_RAW_TEXT_HIGH | kind;
    }
    const std::optional<Bytes> text = LoadRecord(doc, rawTag, {raw}, kV09);
    if (!text)
        return std::string();
    const auto end = std::find(text->begin(), text->end(), uint8_t{0});
    return std::string(text->begin(), end);
}

/* The text tags of a raw text: text outside tags goes to text(piece), each complete
 * tag to tag(lower-case name with its caret, argument). A tag runs from a caret to the
 * first closing parenthesis after the first opening one; a caret without both is text. */
template <class OnText, class OnTag>
void ScanTags(const std::string &raw, OnText text, OnTag tag)
{
    // For ab^size(14)c the calls are text(ab), tag(^size, 14), text(c). from marks the start of
    // the text not yet handed out.
    size_t from = 0, caret = raw.find('^');
    while (caret != std::string::npos) {
        const size_t open = raw.find('(', caret + 1);
        const size_t close = open == std::string::npos ? std::string::npos : raw.find(')', open + 1);
        if (close == std::string::npos) {
            // Only caret moves on, not from, so a caret that opens no tag stays part of the next
            // piece of text.
            caret = raw.find('^', caret + 1);
            continue;
        }
        if (caret > from)
            text(std::string_view(raw).substr(from, caret - from));
        std::string name = raw.substr(caret, open - caret);
        // Lower case makes the tag comparisons ignore case. The cast is needed because tolower is
        // undefined for negative values, which bytes from 0x80 on are where char is signed.
        for (char &c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        tag(name, std::string_view(raw).substr(open + 1, close - open - 1));
        from = close + 1;
        caret = raw.find('^', from);
    }
    if (from < raw.size())
        text(std::string_view(raw).substr(from));
}

/* The character a tag stands for in a name; nullptr for a tag that only sets the look. */
const char *TagCharacter(const std::string &name, bool drawn)
{
    // With drawn false the answers are plain ASCII, since PlainText collects host bytes that are
    // converted later. With drawn true they join runs that are already UTF-8.
    if (name == "^flat")
        return drawn ? "\u266D" : "b";
    if (name == "^sharp")
        return drawn ? "\u266F" : "#";
    if (name == "^value" || name == "^control" || name == "^pass")
        return "#";
    if (name == "^cprsym")
        return "@";
    return nullptr;
}

/* ---- the walk ---------------------------------------------------------------- */

/* One name slot of a staff as its own record gives it. */
struct CachedName {
    // raw keeps the tags and plain is the same text through PlainText. position holds the
    // horizontal offset, then the vertical one.
    std::string raw, plain;
    int16_t position[2] = {0, 0};
};

/* A group of a list as its record gives it; full and abbreviated. */
struct CachedGroup {
    // Slots count from 1 within the list and both ends are included.
    int16_t id = 0, firstSlot = 0, lastSlot = 0;
    CachedName name[2]; /* [0] abbreviated, [1] full */
};

class Walker {
public:
    Walker(const NtvHostDocument &doc, bool pageViewOfScore) : m_doc(doc), m_labels(doc)
    {
        if (pageViewOfScore) {
            if (const std::optional<Bytes> prefs = LoadRecord(doc, TAG_MISC_DOC_PREFS, {0}, kV09))
                m_pageViewList = NTV_HOST_GET(*prefs, EDTMiscDocPrefs, pageViewList);
        }
        DefaultPosition(TAG_NAME_POS_DEFAULT, m_staffDefault);
        DefaultPosition(TAG_GROUP_POS_DEFAULT, m_groupDefault);
        /* The staves that carry style assignments: their names are read at each system. */
        int16_t keys[2] = {0, INT16_MIN};
        uint8_t assign[sizeof(EDTStaffStyleAssign)];
        while (doc.Next(TAG_STYLE_ASSIGN, keys, assign, sizeof assign, kV0C))
            m_styled.insert(keys[0]);
    }

    /* Fills system with system number; false when there is no such system. */
    bool Read(int16_t number, NtvDrawnSystem &s)
    {
        int16_t keys[2] = {number, 0};
        EDTStaffSystem rec{};
        int32_t size = sizeof rec;
        if (!m_doc.Load(TAG_STAFF_SYSTEM, keys, &rec, &size, kV09))
            return false;
        s.number = number;
        s.firstMeasure = rec.startMeas;
        s.end = rec.endMeas;
        s.list = (rec.flags & SYSTEM_FLAG_OWN_LIST) ? s.number : m_pageViewList;

        bool full = number == 1;
        if (!full && m_doc.HostVersion() >= NTV_VERSION_2011) {
            if (const std::optional<Bytes> m = LoadRecord(m_doc, TAG_MEASURE, {s.firstMeasure, 0}, kV0A01)) {
                full = (NTV_HOST_GET(*m, EDTMeasureSpec2005, flags1) & MEAS_FLAG1_FULL_NAMES) &&
                       (NTV_HOST_GET(*m, EDTMeasureSpec2005, flags2) & MEAS_FLAG2_FULL_NAMES);
            }
        }

        const ListCache &list = ListOf(s.list);
        s.staves.resize(list.staves.size());
        for (size_t i = 0; i < list.staves.size(); ++i) {
            NtvDrawnName &n = s.staves[i];
            n.id = list.staves[i];
            n.full = full;
            n.firstSlot = n.lastSlot = static_cast<int16_t>(i + 1);
            if (const std::array<CachedName, 2> *names = list.names[i]) {
                Take((*names)[full ? 1 : 0], n);
            } else {
                CachedName read;
                StaffName(n.id, s.firstMeasure, full, read);
                Take(read, n);
            }
        }

        s.groups.resize(list.groups.size());
        for (size_t i = 0; i < list.groups.size(); ++i) {
            const CachedGroup &from = list.groups[i];
            NtvDrawnName &g = s.groups[i];
            g.id = from.id;
            g.full = full;
            g.firstSlot = from.firstSlot;
            g.lastSlot = from.lastSlot;
            Take(from.name[full ? 1 : 0], g);
        }

        const int16_t count = s.end > s.firstMeasure ? static_cast<int16_t>(s.end - s.firstMeasure) : 0;
        s.measureLabels.resize(static_cast<size_t>(count));
        for (int16_t i = 0; i < count; ++i)
            s.measureLabels[static_cast<size_t>(i)] = m_labels.Label(static_cast<int16_t>(s.firstMeasure + i));
        s.firstRegion = m_labels.RegionOf(s.firstMeasure);
        return true;
    }

private:
    static void Take(const CachedName &from, NtvDrawnName &to)
    {
        to.name = from.plain;
        to.raw = from.raw;
        to.position[0] = from.position[0];
        to.position[1] = from.position[1];
    }

    /* The staff and the group default positions open with the same two words. */
    static_assert(offsetof(EDTGroupPosDefault, value1) == offsetof(MyEDTNamePos, horizontal) &&
                      offsetof(EDTGroupPosDefault, value2) == offsetof(MyEDTNamePos, vertical),
                  "default position words");
    void DefaultPosition(uint32_t tag, int16_t out[2]) const
    {
        const std::optional<Bytes> d = LoadRecord(m_doc, tag, {0}, kV0C);
        out[0] = d ? NTV_HOST_GET(*d, MyEDTNamePos, horizontal) : 0;
        out[1] = d ? NTV_HOST_GET(*d, MyEDTNamePos, vertical) : 0;
    }

    void Named(const std::string &raw, CachedName &out) const
    {
        out.raw = raw;
        out.plain = NtvDrawing::PlainText(raw);
    }

    /* The name of a staff at a measure, read through the staff-at-a-measure record. */
    void StaffName(int16_t staff, int16_t measure, bool full, CachedName &out) const
    {
        out.position[0] = m_staffDefault[0];
        out.position[1] = m_staffDefault[1];
        const std::optional<Bytes> sc = LoadRecord(m_doc, TAG_STAFF_AT_MEASURE, {staff, measure, 0, 0}, kV09);
        if (!sc)
            return;
        const uint16_t block = full ? NTV_HOST_GET(*sc, EDTStaffSpec2003, fullName)
                                    : NTV_HOST_GET(*sc, EDTStaffSpec2003, abbrevName);
        Named(BlockText(m_doc, static_cast<int16_t>(block)), out);
        const NtvHostNameLink link = NtvHostStaffNameLink(m_doc.HostVersion() < NTV_VERSION_0800, full);
        const uint16_t low = NtvHostBytes::Get<uint16_t>(*sc, link.tag);
        const int16_t cmper = NtvHostBytes::Get<int16_t>(*sc, link.cmper);
        const uint32_t tag = low != 0 ? (0x6F740000u | low) : (full ? TAG_STAFF_FULL_POS : TAG_STAFF_ABBREV_POS);
        const std::optional<Bytes> pos = LoadRecord(m_doc, tag, {cmper != 0 ? cmper : staff, 0}, kV0C);
        if (pos && pos->size() >= sizeof(MyEDTNamePos) &&
            (NTV_HOST_GET(*pos, MyEDTNamePos, flags) & NAMEPOS_FLAG_OWN)) {
            out.position[0] = NTV_HOST_GET(*pos, MyEDTNamePos, horizontal);
            out.position[1] = NTV_HOST_GET(*pos, MyEDTNamePos, vertical);
        }
    }

    /* What a walk reads once of a staff list: its staves, their names where no style
     * changes them (null where one may), and its groups. */
    struct ListCache {
        // staves and names run in parallel: index i describes slot i + 1.
        std::vector<int16_t> staves;
        // These point into m_names. An unordered_map does not move its elements when it grows, and
        // nothing is erased, so they hold as long as the walker does.
        std::vector<const std::array<CachedName, 2> *> names;
        std::vector<CachedGroup> groups;
    };

    /* A staff without style assignments draws the same names on every system. */
    const std::array<CachedName, 2> *NamesOf(int16_t staff)
    {
        if (m_styled.count(staff))
            return nullptr;
        auto it = m_names.find(staff);
        if (it == m_names.end()) {
            it = m_names.emplace(staff, std::array<CachedName, 2>{}).first;
            // Measure 1 can stand for every measure, because no style assignment changes this
            // staff's names. Index 0 is the abbreviated name and 1 the full one, so a bool can
            // select between them.
            StaffName(staff, 1, false, it->second[0]);
            StaffName(staff, 1, true, it->second[1]);
        }
        return &it->second;
    }

    const ListCache &ListOf(int16_t number)
    {
        auto it = m_lists.find(number);
        if (it != m_lists.end())
            return it->second;
        // The entry is created first and filled in place, so a list without staves is remembered
        // too. The returned reference stays valid while other lists are added.
        ListCache &list = m_lists[number];
        for (int32_t slot = 1; slot < INT16_MAX; ++slot) {
            const int32_t staff = m_doc.SlotToInst(slot, number);
            // The first slot without a staff ends the list.
            if (staff == 0)
                break;
            list.staves.push_back(static_cast<int16_t>(staff));
            list.names.push_back(NamesOf(static_cast<int16_t>(staff)));
        }
        int16_t keys[3] = {number, INT16_MIN, INT16_MIN};
        EDTGroupSpec g{};
        // Next moves the keys on from record to record, and a first key other than this list's
        // number means its groups are finished.
        while (m_doc.Next(TAG_STAFF_GROUP, keys, &g, sizeof g, kV09) && keys[0] == number) {
            CachedGroup c;
            c.id = keys[1];
            for (int full = 0; full < 2; ++full) {
                CachedName &n = c.name[full];
                Named(BlockText(m_doc, static_cast<int16_t>(full ? g.fullName : g.abbrevName)), n);
                // Each of the two names has its own flag, so a group can place its full name
                // itself and still take the default for the abbreviated one.
                const uint16_t own = full ? GROUP_FLAG_OWN_FULL_POS : GROUP_FLAG_OWN_ABBREV_POS;
                n.position[0] = (g.flags20 & own) ? (full ? g.fullPos1 : g.abbrevPos1) : m_groupDefault[0];
                n.position[1] = (g.flags20 & own) ? (full ? g.fullPos2 : g.abbrevPos2) : m_groupDefault[1];
            }
            // The record names its first and last staff. They are turned into slots of this list
            // here, because the brackets are drawn by slot.
            c.firstSlot = static_cast<int16_t>(m_doc.InstToSlot(g.startStaff, number));
            c.lastSlot = static_cast<int16_t>(m_doc.InstToSlot(g.endStaff, number));
            list.groups.push_back(std::move(c));
            // Cleared so that nothing of this group can carry over into the next read.
            g = EDTGroupSpec{};
        }
        return list;
    }

    const NtvHostDocument &m_doc;
    NtvMeasureLabels m_labels;
    int16_t m_pageViewList = 0;
    int16_t m_staffDefault[2] = {0, 0};
    int16_t m_groupDefault[2] = {0, 0};
    std::unordered_set<int16_t> m_styled;
    std::unordered_map<int16_t, std::array<CachedName, 2>> m_names;
    std::unordered_map<int16_t, ListCache> m_lists;
};

std::string Measures(const NtvDrawnSystem &s)
{
    // end is exclusive, so 5 and 9 print as 5-8. A system of one measure or none prints its first
    // measure alone.
    const int last = s.end - 1;
    return last > s.firstMeasure ? std::to_string(s.firstMeasure) + "-" + std::to_string(last)
                                 : std::to_string(s.firstMeasure);
}


/* ---- the picture --------------------------------------------------------------- */

/* XML text: the five characters XML reserves escaped, control characters left out. */
std::string Escape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // The cast lets UTF-8 bytes from 0x80 on through; as negative chars they would be
            // dropped like control characters. Line breaks are dropped too.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                out += c;
        }
    }
    return out;
}

/* A stretch of a name in one font and size; text in UTF-8. */
struct Run {
    std::string text;
    std::string font;
    int size = 0;
    bool lineStart = false; /* a line break comes before it */
};

constexpr int kDefaultTextSize = 12;

/* The runs of a raw text: ^font and ^size start a new run, and so does a line break
 * (a carriage return, a line feed or both), which starts a line; ^flat and ^sharp draw
 * their signs, the other tags draw what the listing shows or nothing. */
std::vector<Run> Runs(const std::string &raw)
{
    std::vector<Run> runs(1);
    runs.back().size = kDefaultTextSize;
    const auto look = [&](std::string font, int size) {
        if (!runs.back().text.empty()) {
            runs.push_back(runs.back());
            runs.back().text.clear();
            runs.back().lineStart = false;
        }
        runs.back().font = std::move(font);
        runs.back().size = size;
    };
    ScanTags(
        raw,
        [&](std::string_view text) {
            for (size_t from = 0;;) {
                const size_t lineBreak = text.find_first_of("\r\n", from);
                runs.back().text += NtvCodePage::ToUtf8(text.substr(from, lineBreak - from));
                if (lineBreak == std::string_view::npos)
                    break;
                from = lineBreak + (text.substr(lineBreak, 2) == "\r\n" ? 2 : 1);
                runs.push_back(runs.back());
                runs.back().text.clear();
                runs.back().lineStart = true;
            }
        },
        [&](const std::string &name, std::string_view argument) {
            if (const char *c = TagCharacter(name, true)) {
                runs.back().text += c;
            } else if (name == "^font") {
                std::string font(argument.substr(0, argument.find(',')));
                font.erase(std::remove_if(font.begin(), font.end(), [](char c) { return c == '\'' || c == '"'; }),
                           font.end());
                look(NtvCodePage::ToUtf8(font), runs.back().size);
            } else if (name == "^size") {
                const int size = std::atoi(std::string(argument).c_str());
                if (size > 0 && size <= 400)
                    look(runs.back().font, size);
            }
        });
    return runs;
}

/* About how wide a character is drawn, in hundredths of its font size: by the shape of
 * the letter, as wide as a broad serif face draws it, so that a name fits the room it
 * is given in the usual faces. Characters beyond ASCII count as wide letters. */
constexpr std::array<uint8_t, 256> kCharacterWidths = [] {
    std::array<uint8_t, 256> widths{};
    for (size_t c = 0; c < widths.size(); ++c)
        widths[c] = c >= 0x80 ? 76 : c >= 'A' && c <= 'Z' ? 78 : 64;
    for (unsigned char c : std::string_view(" .,:;'|ijl"))
        widths[c] = 34;
    for (unsigned char c : std::string_view("!()[]-ft"))
        widths[c] = 42;
    for (unsigned char c : std::string_view("IJr"))
        widths[c] = 50;
    for (unsigned char c : std::string_view("mMW"))
        widths[c] = 100;
    widths['w'] = 88;
    return widths;
}();

/* How wide a face draws its letters against a broad serif face, in percent: the Times
 * faces (and the faces made to their measure) draw a fifth narrower. */
int FaceWidth(const std::string &font)
{
    if (font.empty())
        return 100;
    const auto names = [&](std::string_view face) {
        return std::search(font.begin(), font.end(), face.begin(), face.end(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               }) != font.end();
    };
    return names("times") || names("liberation serif") ? 80 : 100;
}

/* About how wide runs are drawn, in pixels: their widest line, at most a million. */
int Width(const std::vector<Run> &runs)
{
    int64_t width = 0, line = 0;
    for (const Run &r : runs) {
        if (r.lineStart) {
            width = std::max(width, line);
            line = 0;
        }
        int64_t hundredths = 0;
        for (char c : r.text) {
            const unsigned char u = static_cast<unsigned char>(c);
            if ((u & 0xC0) != 0x80) /* one per character, not per byte */
                hundredths += kCharacterWidths[u];
        }
        line += (hundredths * r.size * FaceWidth(r.font) + 9999) / 10000;
    }
    return static_cast<int>(std::min<int64_t>(std::max(width, line), 1000000));
}

std::string FontFamily(const std::string &font)
{
    // The name is escaped because it ends up inside an XML attribute. serif follows it as the
    // fallback for viewers that lack the font.
    return font.empty() ? std::string("serif") : "'" + Escape(font) + "', serif";
}

/* A group that gets a bracket, with the number of drawn groups that enclose it. */
struct Bracket {
    size_t group = 0; /* index in the system's groups */
    int depth = 0;
};

/* The groups of a system that can be drawn (their slots lie in the system), outer
 * before inner. */
std::vector<Bracket> Brackets(const NtvDrawnSystem &s)
{
    const int count = static_cast<int>(s.staves.size());
    std::vector<Bracket> order;
    for (size_t i = 0; i < s.groups.size(); ++i) {
        const NtvDrawnName &g = s.groups[i];
        if (g.firstSlot >= 1 && g.firstSlot <= g.lastSlot && g.lastSlot <= count)
            order.push_back({i, 0});
    }
    std::sort(order.begin(), order.end(), [&](const Bracket &a, const Bracket &b) {
        const NtvDrawnName &x = s.groups[a.group], &y = s.groups[b.group];
        return x.firstSlot != y.firstSlot ? x.firstSlot < y.firstSlot : x.lastSlot > y.lastSlot;
    });
    std::vector<int16_t> open; /* last slots of the enclosing groups */
    for (Bracket &b : order) {
        const NtvDrawnName &g = s.groups[b.group];
        while (!open.empty() && open.back() < g.firstSlot)
            open.pop_back();
        b.depth = static_cast<int>(open.size());
        open.push_back(g.lastSlot);
    }
    return order;
}

/* A name as it will be drawn: its runs, its width and where it goes. */
struct PlacedName {
    std::vector<Run> runs;
    int width = 0;
    int right = 0;    /* x of its right end, from the start of the staff lines */
    int baseline = 0; /* y of its first line, from the top of the system's first staff */
    std::vector<int> lineSteps; /* from each line's baseline to the next one's */
    int size = 0;               /* its largest size */
    bool drawn() const { return width > 0; }
};

/* Lays out the left side of one system, right to left: the staff names end a small gap
 * left of the staff lines (further left where their positions say so), the brackets
 * lie left of the longest staff name, inner groups' brackets further left, and the
 * group names left of every bracket, each also left of any group name already placed
 * beside it. A position moves a name left, never to the right of its place, so nothing
 * drawn there crosses anything else. Every x is counted from the start of the staff
 * lines. */
class SystemLayout {
public:
    static constexpr int kLineGap = 6, kStaffHeight = 4 * kLineGap, kStaffStep = 50;
    static constexpr int kNameGap = 6, kBracketGap = 4, kBracketWidth = 4, kSubBracketStep = 8;
    /* The farthest left anything is drawn: a thousand of the widest names. */
    static constexpr int kFarthestLeft = -1'000'000'000;

    explicit SystemLayout(const NtvDrawnSystem &s) : m_brackets(Brackets(s))
    {
        int namesLeft = -kNameGap;
        m_staves.reserve(s.staves.size());
        for (size_t i = 0; i < s.staves.size(); ++i) {
            const NtvDrawnName &n = s.staves[i];
            PlacedName &p = Place(n, StaffTop(static_cast<int>(i) + 1) + 2 * kLineGap, -kNameGap, m_staves);
            if (p.drawn())
                namesLeft = std::min(namesLeft, p.right - p.width);
        }
        m_spine = namesLeft - kBracketGap;
        m_leftmost = namesLeft;
        int depth = -1;
        for (const Bracket &b : m_brackets)
            depth = std::max(depth, b.depth);
        const int bracketsLeft = depth < 0 ? namesLeft : SubBracket(depth) - 1;
        m_leftmost = std::min(m_leftmost, bracketsLeft);

        /* Group names: the vertical extent of those placed, to keep the next clear. */
        struct Box {
            int top, bottom, left;
        };
        std::vector<Box> boxes;
        m_groupNames.reserve(m_brackets.size());
        for (const Bracket &b : m_brackets) {
            const NtvDrawnName &g = s.groups[b.group];
            const int y1 = StaffTop(g.firstSlot), y2 = StaffTop(g.lastSlot) + kStaffHeight;
            PlacedName &p = Place(g, (y1 + y2) / 2, bracketsLeft - kNameGap, m_groupNames);
            if (!p.drawn())
                continue;
            int height = 0;
            for (int step : p.lineSteps)
                height += step;
            const Box box{p.baseline - p.size, p.baseline + height + p.size / 3, 0};
            for (const Box &other : boxes)
                if (other.top < box.bottom && box.top < other.bottom)
                    p.right = std::min(p.right, other.left - kNameGap);
            // The left side ends at a bound, as a name's width does: past it names beside
            // each other overlap, and no number of them overflows a coordinate.
            p.right = std::max(p.right, kFarthestLeft + p.width);
            boxes.push_back({box.top, box.bottom, p.right - p.width});
            m_leftmost = std::min(m_leftmost, p.right - p.width);
        }
    }

    static int StaffTop(int slot) { return (slot - 1) * kStaffStep; }

    const std::vector<PlacedName> &Staves() const { return m_staves; }
    const std::vector<Bracket> &Groups() const { return m_brackets; }
    /* The name of each of Groups(), in the same order. */
    const std::vector<PlacedName> &GroupNames() const { return m_groupNames; }
    /* The right edge of the thick bracket of an outermost group. */
    int Spine() const { return m_spine; }
    /* The x of the thin bracket of a group inside depth others. */
    int SubBracket(int depth) const { return m_spine - kBracketWidth - depth * kSubBracketStep; }
    /* The leftmost point drawn, 0 or less. */
    int Leftmost() const { return m_leftmost; }

private:
    /* Places a name whose middle line is at middle: its right end at its position,
     * but no further right than limit; its lines, each as high as its largest size and
     * a fifth, centred on the middle line. */
    static PlacedName &Place(const NtvDrawnName &n, int middle, int limit, std::vector<PlacedName> &into)
    {
        PlacedName &p = into.emplace_back();
        p.runs = Runs(n.raw);
        p.width = Width(p.runs);
        p.right = std::min<int>(n.position[0], limit);
        int height = 0;
        for (const Run &r : p.runs) {
            p.size = std::max(p.size, r.size);
            if (r.lineStart) {
                p.lineSteps.push_back(r.size * 6 / 5);
                height += p.lineSteps.back();
            } else if (!p.lineSteps.empty() && r.size * 6 / 5 > p.lineSteps.back()) {
                height += r.size * 6 / 5 - p.lineSteps.back();
                p.lineSteps.back() = r.size * 6 / 5;
            }
        }
        p.baseline = middle + p.runs.front().size * 7 / 20 - n.position[1] - height / 2;
        return p;
    }

    std::vector<Bracket> m_brackets;
    std::vector<PlacedName> m_staves, m_groupNames;
    int m_spine = 0, m_leftmost = 0;
};

/* Lays out and writes the picture: panels of systems, one under the other. */
class SvgPainter {
public:
    explicit SvgPainter(std::ostream &out) : m_out(out) {}

    /* Sizing, before Begin: each title and system that will be drawn. */
    void SizeTitle() { m_height += kTitleHeight; }
    void SizeSystem(const NtvDrawnSystem &s)
    {
        m_height += SystemHeight(s);
        m_left = std::max(m_left, kMargin - SystemLayout(s).Leftmost());
    }

    // The header fixes the picture's size, so all sizing calls must come before this one. m_height
    // holds no margins, and they are added here.
    void Begin()
    {
        const int width = m_left + kStaffWidth + kMargin, height = m_height + 2 * kMargin;
        m_out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
              << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
              << "  <rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
        m_y = kMargin;
    }

    void Title(const std::string &title)
    {
        m_out << "  <text x=\"" << kMargin << "\" y=\"" << m_y + 20
              << "\" font-family=\"sans-serif\" font-size=\"17\" font-weight=\"bold\">" << Escape(title)
              << "</text>\n";
        // The same step that SizeTitle counted, which keeps the drawing within the height
        // announced.
        m_y += kTitleHeight;
    }

    void System(const NtvDrawnSystem &s);

    void End() { m_out << "</svg>\n"; }

private:
    static constexpr int kMargin = 20, kTitleHeight = 34, kCaptionHeight = 20, kNumbersHeight = 24;
    static constexpr int kStaffWidth = 680, kSystemGap = 36, kBracketTip = 8;
    static constexpr int kMinimumLeft = 120;
    static constexpr int kStaffHeight = SystemLayout::kStaffHeight, kLineGap = SystemLayout::kLineGap;

    static int SystemHeight(const NtvDrawnSystem &s)
    {
        const int count = static_cast<int>(s.staves.size());
        const int staves = count > 0 ? (count - 1) * SystemLayout::kStaffStep + kStaffHeight : 0;
        return kCaptionHeight + kNumbersHeight + staves + kSystemGap;
    }

    void Caption(const NtvDrawnSystem &s);
    void Name(const NtvDrawnName &n, const PlacedName &p, int left, int top, const char *kind);

    std::ostream &m_out;
    // The x of the staves' left edge, with names and brackets to its left.
    int m_left = kMinimumLeft;
    int m_height = 0;
    int m_y = 0;
};

void SvgPainter::Caption(const NtvDrawnSystem &s)
{
    std::string caption = "System " + std::to_string(s.number) + " \u00B7 measures " + std::to_string(s.firstMeasure);
    if (s.end - 1 > s.firstMeasure)
        caption += "\u2013" + std::to_string(s.end - 1);
    if (!s.measureLabels.empty()) {
        const std::string first = NtvCodePage::ToUtf8(s.measureLabels.front());
        const std::string last = NtvCodePage::ToUtf8(s.measureLabels.back());
        // The numbering is mentioned only where the labels at the ends differ from the measure
        // numbers. Measures 5 to 8 labelled 5 and 8 add nothing, while labels 1 and 4 add a
        // numbered range of 1 to 4.
        if (first != std::to_string(s.firstMeasure) || last != std::to_string(s.end - 1)) {
            caption += ", numbered " + (first == last ? first : first + "\u2013" + last);
            if (s.firstRegion != 0)
                caption += " by measure number region " + std::to_string(s.firstRegion);
        }
    }
    caption += " \u00B7 staff list " + std::to_string(s.list);
    m_out << "    <text x=\"" << kMargin << "\" y=\"" << m_y + 13
          << "\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#555\">" << Escape(caption) << "</text>\n";
}

void SvgPainter::Name(const NtvDrawnName &n, const PlacedName &p, int left, int top, const char *kind)
{
    if (!p.drawn())
        return;
    const Run &first = p.runs.front();
    m_out << "    <text x=\"" << left + p.right << "\" y=\"" << top + p.baseline
          << "\" text-anchor=\"end\" font-family=\"" << FontFamily(first.font) << "\" font-size=\"" << first.size
          << "\" " << kind << "=\"" << n.id << "\">";
    size_t line = 0;
    for (const Run &r : p.runs) {
        const bool look = &r == &first || (r.font == first.font && r.size == first.size);
        if (r.lineStart) {
            /* A new line: back to the right end, one line step down. */
            m_out << "<tspan x=\"" << left + p.right << "\" dy=\"" << p.lineSteps[line++] << "\"";
        } else if (look) {
            m_out << Escape(r.text);
            continue;
        } else {
            m_out << "<tspan";
        }
        if (!look)
            m_out << " font-family=\"" << FontFamily(r.font) << "\" font-size=\"" << r.size << "\"";
        m_out << ">" << Escape(r.text) << "</tspan>";
    }
    m_out << "</text>\n";
}

void SvgPainter::System(const NtvDrawnSystem &s)
{
    const SystemLayout layout(s);
    const int count = static_cast<int>(s.staves.size());
    const int left = m_left, right = m_left + kStaffWidth;
    m_out << "  <g class=\"system\" data-system=\"" << s.number << "\">\n";
    Caption(s);
    const int top = m_y + kCaptionHeight + kNumbersHeight;
    const auto staffTop = [&](int slot) { return top + SystemLayout::StaffTop(slot); };

    /* Staff lines, one path per staff. */
    if (count > 0) {
        m_out << "    <path fill=\"none\" stroke=\"black\" stroke-width=\"1\" shape-rendering=\"crispEdges\" d=\"";
        for (int slot = 1; slot <= count; ++slot)
            for (int l = 0; l < 5; ++l)
                m_out << "M" << left << " " << staffTop(slot) + l * kLineGap << "H" << right;
        m_out << "\"/>\n";
    }
    for (size_t i = 0; i < s.staves.size(); ++i)
        Name(s.staves[i], layout.Staves()[i], left, top, "data-staff");

    /* The groups, outer before inner. A staff joins the next one's barline when a group
     * holds both. */
    std::vector<int> joins(static_cast<size_t>(count) + 1, 0); /* running sum: slot joins slot + 1 */
    for (size_t i = 0; i < layout.Groups().size(); ++i) {
        const Bracket &b = layout.Groups()[i];
        const NtvDrawnName &g = s.groups[b.group];
        ++joins[static_cast<size_t>(g.firstSlot)];
        --joins[static_cast<size_t>(g.lastSlot)];

        const int y1 = staffTop(g.firstSlot), y2 = staffTop(g.lastSlot) + kStaffHeight;
        if (b.depth == 0) {
            /* A thick bracket whose ends curve out to the right. */
            const int x2 = left + layout.Spine(), x1 = x2 - SystemLayout::kBracketWidth, tip = x2 + kBracketTip;
            const auto end = [&](int y, int up) {
                m_out << "M" << x1 << " " << y << "C" << x1 + 1 << " " << y - 4 * up << " " << tip - 4 << " "
                      << y - 6 * up << " " << tip << " " << y - 7 * up << "C" << tip - 3 << " " << y - 4 * up
                      << " " << x2 + 1 << " " << y - 2 * up << " " << x2 << " " << y << "Z";
            };
            m_out << "    <path fill=\"black\" data-bracket=\"" << g.id << "\" d=\"M" << x1 << " " << y1 - 3 << "V"
                  << y2 + 3 << "H" << x2 << "V" << y1 - 3 << "Z";
            end(y1 - 3, 1);
            end(y2 + 3, -1);
            m_out << "\"/>\n";
        } else {
            /* A thin square bracket further left for a group inside another. */
            const int x = left + layout.SubBracket(b.depth);
            m_out << "    <path fill=\"none\" stroke=\"black\" stroke-width=\"1.5\" data-bracket=\"" << g.id
                  << "\" d=\"M" << x + 5 << " " << y1 << "H"
                  << x << "V" << y2 << "H" << x + 5 << "\"/>\n";
        }
        Name(g, layout.GroupNames()[i], left, top, "data-group");
    }
    for (int slot = 1; slot <= count; ++slot)
        joins[static_cast<size_t>(slot)] += joins[static_cast<size_t>(slot - 1)];

    if (count > 0) {
        /* The system's barline joins every staff; the others break between groups, and
         * each measure carries its number above the top staff. */
        const int measures = s.end > s.firstMeasure ? s.end - s.firstMeasure : 1;
        m_out << "    <path class=\"barlines\" fill=\"none\" stroke=\"black\" stroke-width=\"1.2\" shape-rendering=\"crispEdges\" d=\"";
        if (count > 1)
            m_out << "M" << left << " " << top << "V" << staffTop(count) + kStaffHeight;
        for (int m = 1; m <= measures; ++m) {
            const int x = left + kStaffWidth * m / measures;
            for (int slot = 1; slot <= count;) {
                int last = slot;
                while (last < count && joins[static_cast<size_t>(last)] > 0)
                    ++last;
                m_out << "M" << x << " " << staffTop(slot) << "V" << staffTop(last) + kStaffHeight;
                slot = last + 1;
            }
        }
        m_out << "\"/>\n";
        for (int m = 0; m < measures && m < static_cast<int>(s.measureLabels.size()); ++m)
            m_out << "    <text x=\"" << left + kStaffWidth * m / measures + 6 << "\" y=\"" << top - 8
                  << "\" font-family=\"serif\" font-size=\"13\" font-style=\"italic\" data-measure=\""
                  << s.firstMeasure + m << "\">" << Escape(NtvCodePage::ToUtf8(s.measureLabels[static_cast<size_t>(m)]))
                  << "</text>\n";
    }
    m_out << "  </g>\n";
    m_y += SystemHeight(s);
}
} // namespace

void NtvDrawing::ForEachSystem(const NtvHostDocument &doc, bool pageViewOfScore,
                               const std::function<bool(const NtvDrawnSystem &)> &visit)
{
    // One walker serves the whole pass, so its caches are shared by all systems and dropped at the
    // end.
    Walker walker(doc, pageViewOfScore);
    NtvDrawnSystem system;
    // Systems are numbered from 1 without gaps, so the first missing number ends the walk, as does
    // a visit that answers false. The wider counter stays clear of overflow at the int16_t limit.
    for (int32_t number = 1; number < INT16_MAX; ++number) {
        if (!walker.Read(static_cast<int16_t>(number), system) || !visit(system))
            break;
    }
}

std::vector<NtvDrawnSystem> NtvDrawing::Systems(const NtvHostDocument &doc, bool pageViewOfScore)
{
    std::vector<NtvDrawnSystem> systems;
    ForEachSystem(doc, pageViewOfScore, [&](const NtvDrawnSystem &s) {
        // A copy is needed, because the walk reuses its one object for the next system.
        systems.push_back(s);
        return true;
    });
    return systems;
}

void NtvDrawing::Text(const NtvDrawnSystem &s, std::ostream &out)
{
    /* The name column: quoted, in UTF-8, a line break shown as \r or \n so that every
     * name keeps to its line, padded to 28 bytes; a longer name widens its line. */
    const auto listed = [](const std::string &name) {
        std::string quoted = "\"";
        for (char c : NtvCodePage::ToUtf8(name)) {
            if (c == '\r')
                quoted += "\\r";
            else if (c == '\n')
                quoted += "\\n";
            else
                quoted += c;
        }
        quoted += '"';
        if (quoted.size() < 28)
            quoted.append(28 - quoted.size(), ' ');
        return quoted;
    };
    char head[32], tail[96];
    out << "System " << s.number << " (measures " << Measures(s) << ", staff list " << s.list << ")\n";
    for (const NtvDrawnName &n : s.staves) {
        std::snprintf(head, sizeof head, "  staff %-4d ", n.id);
        std::snprintf(tail, sizeof tail, " %-6s at %d,%d\n", n.full ? "full" : "abbr", n.position[0], n.position[1]);
        out << head << listed(n.name) << tail;
    }
    for (const NtvDrawnName &n : s.groups) {
        std::snprintf(head, sizeof head, "  group %-4d ", n.id);
        std::snprintf(tail, sizeof tail, " %-6s at %d,%d  slots %d-%d\n", n.full ? "full" : "abbr", n.position[0],
                      n.position[1], n.firstSlot, n.lastSlot);
        out << head << listed(n.name) << tail;
    }
}

std::string NtvDrawing::Text(const std::vector<NtvDrawnSystem> &systems)
{
    std::ostringstream out;
    for (const NtvDrawnSystem &s : systems)
        Text(s, out);
    return out.str();
}

void NtvDrawing::Svg(const std::vector<Panel> &panels, std::ostream &out)
{
    SvgPainter painter(out);
    // This pass must take in the same titles and systems as the drawing pass below, including the
    // rule that an empty title takes no space.
    for (const Panel &panel : panels) {
        if (!panel.title.empty())
            painter.SizeTitle();
        for (const NtvDrawnSystem &s : panel.systems)
            painter.SizeSystem(s);
    }
    painter.Begin();
    for (const Panel &panel : panels) {
        if (!panel.title.empty())
            painter.Title(panel.title);
        for (const NtvDrawnSystem &s : panel.systems)
            painter.System(s);
    }
    painter.End();
}

std::string NtvDrawing::Svg(const std::vector<Panel> &panels)
{
    std::ostringstream out;
    Svg(panels, out);
    return out.str();
}

void NtvDrawing::Svg(const NtvHostDocument &doc, bool pageViewOfScore, const std::string &title, std::ostream &out)
{
    SvgPainter painter(out);
    if (!title.empty())
        painter.SizeTitle();
    // The document is walked twice, to size and to draw, so only one system is held in memory at a
    // time. Both walks must see the same document, or the header's size will not fit what follows.
    ForEachSystem(doc, pageViewOfScore, [&](const NtvDrawnSystem &s) {
        painter.SizeSystem(s);
        return true;
    });
    painter.Begin();
    if (!title.empty())
        painter.Title(title);
    ForEachSystem(doc, pageViewOfScore, [&](const NtvDrawnSystem &s) {
        painter.System(s);
        // A failed stream stops the walk, sparing the rest of the reading and drawing.
        return static_cast<bool>(out);
    });
    painter.End();
}

std::string NtvDrawing::PlainText(const std::string &raw)
{
    std::string plain;
    // Remembers bit 0x80 of the last ^nfx, since only a change of that bit writes a bracket.
    // ^nfx(128)A^nfx(0) becomes <A>, and a repeated ^nfx(128) adds nothing.
    int nfx = 0;
    ScanTags(
        raw, [&](std::string_view text) { plain += text; },
        [&](const std::string &name, std::string_view argument) {
            // Tags that are neither a character nor ^nfx, such as ^font and ^size, vanish from the
            // plain text.
            if (const char *c = TagCharacter(name, false)) {
                plain += c;
            } else if (name == "^nfx") {
                const int bit = std::atoi(std::string(argument).c_str()) & 0x80;
                if (bit != nfx) {
                    plain += bit ? "<" : ">";
                    nfx = bit;
                }
            }
        });
    return plain;
}
