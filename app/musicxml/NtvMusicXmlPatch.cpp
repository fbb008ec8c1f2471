#include "app/musicxml/NtvMusicXmlPatch.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>

#include "app/NtvAppError.h"
#include "app/musicxml/NtvMusicXmlText.h"

namespace {

constexpr size_t kNone = std::string::npos;

[[noreturn]] void Refuse(const std::string &message) { throw NtvAppError(message, NtvExitStatus::kBadInput); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool AllSpace(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), IsSpace);
}

/* One piece of markup of the text: a start tag (also an empty-element tag), an end
 * tag, or something skipped whole (comment, processing instruction, CDATA, DOCTYPE). */
struct Markup {
    enum Kind { Start, End, Other, Done } kind = Done;
    size_t begin = 0, end = 0; /* '<' and just after '>' */
    std::string_view name;
    bool empty = false; /* an empty-element tag, "/>" */
};

class Scanner {
public:
    Scanner(const std::string &text, const std::string &name) : m_text(text), m_name(name) {}

    Markup Next()
    {
        Markup m;
        const size_t lt = m_text.find('<', m_pos);
        if (lt == kNone)
            return m;
        m.begin = lt;
        if (At(lt, "<!--")) {
            m.kind = Markup::Other;
            m.end = Past(lt + 4, "-->");
        } else if (At(lt, "<![CDATA[")) {
            m.kind = Markup::Other;
            m.end = Past(lt + 9, "]]>");
        } else if (At(lt, "<?")) {
            m.kind = Markup::Other;
            m.end = Past(lt + 2, "?>");
        } else if (At(lt, "<!")) {
            m.kind = Markup::Other;
            m.end = Declaration(lt + 2);
        } else if (At(lt, "</")) {
            m.kind = Markup::End;
            m.name = Name(lt + 2);
            m.end = Past(lt + 2, ">");
        } else {
            m.kind = Markup::Start;
            m.name = Name(lt + 1);
            m.end = TagEnd(lt + 1 + m.name.size());
            m.empty = m.end >= 2 && m_text[m.end - 2] == '/';
        }
        m_pos = m.end;
        return m;
    }

    /* The value of the attribute attr of the start tag m (the predefined entities and
     * character references of an id are rare; they are decoded as plain ASCII only). */
    std::string Attribute(const Markup &m, std::string_view attr) const
    {
        size_t i = m.begin + 1 + m.name.size();
        while (i < m.end) {
            while (i < m.end && (IsSpace(m_text[i]) || m_text[i] == '/'))
                ++i;
            const size_t nameBegin = i;
            while (i < m.end && m_text[i] != '=' && !IsSpace(m_text[i]) && m_text[i] != '>')
                ++i;
            const std::string_view found(m_text.data() + nameBegin, i - nameBegin);
            while (i < m.end && IsSpace(m_text[i]))
                ++i;
            if (i >= m.end || m_text[i] != '=')
                return std::string();
            ++i;
            while (i < m.end && IsSpace(m_text[i]))
                ++i;
            if (i >= m.end)
                return std::string();
            const char quote = m_text[i];
            const size_t close = m_text.find(quote, i + 1);
            if (close == kNone || close >= m.end)
                return std::string();
            if (found == attr)
                return Decode(std::string_view(m_text.data() + i + 1, close - i - 1));
            i = close + 1;
        }
        return std::string();
    }

    /* Reads on from offset at. */
    void Seek(size_t at) { m_pos = at; }

    /* Just after the '>' of the start tag whose name ends before from, stepping over
     * quoted attribute values. */
    size_t TagEnd(size_t from) const
    {
        for (size_t i = from; i < m_text.size(); ++i) {
            if ((i = PastQuoted(i)) == kNone)
                break;
            if (m_text[i] == '>')
                return i + 1;
        }
        Refuse(Place(from) + ": the document ends inside a start tag");
    }

    /* "NAME:LINE:COLUMN" of an offset, for messages (counted only when one is made). */
    std::string Place(size_t offset) const
    {
        const size_t end = std::min(offset, m_text.size());
        const size_t line = static_cast<size_t>(std::count(m_text.begin(), m_text.begin() + static_cast<ptrdiff_t>(end), '\n')) + 1;
        const size_t start = m_text.rfind('\n', end == 0 ? 0 : end - 1);
        const size_t column = end - (start == kNone || end == 0 ? 0 : start + 1) + 1;
        return m_name + ":" + std::to_string(line) + ":" + std::to_string(column);
    }

private:
    bool At(size_t at, const char *s) const { return m_text.compare(at, std::strlen(s), s) == 0; }

    /* At a quote that opens an attribute value, the offset of the quote that closes it
     * (kNone when the document ends first); any other offset as it is. */
    size_t PastQuoted(size_t at) const
    {
        const char c = m_text[at];
        return c == '"' || c == '\'' ? m_text.find(c, at + 1) : at;
    }

    size_t Past(size_t from, const char *close) const
    {
        const size_t at = m_text.find(close, from);
        if (at == kNone)
            Refuse(Place(from) + ": the document ends inside markup (expected \"" + close + "\")");
        return at + std::strlen(close);
    }

    std::string_view Name(size_t from) const
    {
        size_t i = from;
        while (i < m_text.size() && !IsSpace(m_text[i]) && m_text[i] != '>' && m_text[i] != '/')
            ++i;
        return std::string_view(m_text.data() + from, i - from);
    }

    /* Just after a <!...> declaration such as the DOCTYPE with its internal subset. */
    size_t Declaration(size_t from) const
    {
        int brackets = 0;
        for (size_t i = from; i < m_text.size(); ++i) {
            if ((i = PastQuoted(i)) == kNone)
                break;
            const char c = m_text[i];
            if (At(i, "<!--")) {
                i = Past(i + 4, "-->") - 1;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                return i + 1;
            }
        }
        Refuse(Place(from) + ": the document ends inside a declaration");
    }

    static std::string Decode(std::string_view raw)
    {
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const size_t semi = raw.find(';', i);
            if (semi == std::string_view::npos) {
                out += raw.substr(i);
                break;
            }
            const std::string_view entity = raw.substr(i + 1, semi - i - 1);
            static const std::pair<std::string_view, char> named[] = {
                {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
            bool done = false;
            for (const auto &[n, c] : named)
                if (entity == n) {
                    out += c;
                    done = true;
                }
            if (!done && entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x';
                const long code = std::strtol(std::string(entity.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10);
                if (code > 0 && code < 0x80) {
                    out += static_cast<char>(code);
                    done = true;
                }
            }
            if (!done)
                out += raw.substr(i, semi - i + 1);
            i = semi;
        }
        return out;
    }

    const std::string &m_text;
    const std::string &m_name;
    size_t m_pos = 0;
};

bool EndsName(const std::string &text, size_t at)
{
    return at < text.size() && (IsSpace(text[at]) || text[at] == '>' || text[at] == '/');
}

/* The offset of what in text between from and to; kNone when it is not there. A
 * search for the whole word (two-way), far faster on markup than one for its '<'. */
size_t Find(const std::string &text, const char *what, size_t from, size_t to = kNone)
{
    to = std::min(to, text.size());
    if (from >= to)
        return kNone;
    const void *at = memmem(text.data() + from, to - from, what, std::strlen(what));
    return at ? static_cast<size_t>(static_cast<const char *>(at) - text.data()) : kNone;
}

/* The name of the tag at text[at] == '<' (after its '/' for an end tag). */
std::string_view TagName(const std::string &text, size_t at)
{
    size_t from = at + 1 + (at + 1 < text.size() && text[at + 1] == '/' ? 1 : 0), to = from;
    while (to < text.size() && !EndsName(text, to))
        ++to;
    return std::string_view(text.data() + from, to - from);
}

/* Whether the start tag at text[at] closes itself ("/>"); before the next '<', which no
 * attribute value holds. */
bool ClosesItself(const std::string &text, size_t at, size_t next)
{
    const size_t close = text.rfind('>', next == kNone ? text.size() : next);
    return close != std::string::npos && close > at && text[close - 1] == '/';
}

/* The offset of the end tag ("</measure") of a measure whose content starts at from,
 * stepping from '<' to '<'; the starts of its print and attributes children are added
 * to kept when given. kNone when the measure holds a comment, CDATA section or
 * processing instruction (in which markup is not markup), an end tag that closes no
 * element of its name, or has no end: it is then read in full, which refuses a measure
 * that is not XML. Measures do not nest, and "</measure-style>" and the like are not
 * its end. */
size_t MeasureEnd(const std::string &text, size_t from, std::vector<size_t> *kept = nullptr)
{
    const char *base = text.data(), *end = base + text.size();
    const auto after = [&](const char *p) {
        return p + 1 < end ? static_cast<const char *>(std::memchr(p + 1, '<', static_cast<size_t>(end - p - 1)))
                           : nullptr;
    };
    std::vector<std::string_view> open; // the measure's elements open at the step
    for (const char *p = from < text.size() ? static_cast<const char *>(std::memchr(base + from, '<', text.size() - from))
                                            : nullptr;
         p; p = after(p)) {
        const size_t at = static_cast<size_t>(p - base);
        const char next = p + 1 < end ? p[1] : '\0';
        if (next == '!' || next == '?')
            return kNone;
        if (next == '/') {
            if (open.empty())
                return text.compare(at, 9, "</measure") == 0 && EndsName(text, at + 9) ? at : kNone;
            if (TagName(text, at) != open.back())
                return kNone;
            open.pop_back();
            continue;
        }
        const char *following = after(p);
        if (!ClosesItself(text, at, following ? static_cast<size_t>(following - base) : kNone))
            open.push_back(TagName(text, at));
        if (kept && ((next == 'p' && text.compare(at, 6, "<print") == 0 && EndsName(text, at + 6)) ||
                     (next == 'a' && text.compare(at, 11, "<attributes") == 0 && EndsName(text, at + 11)))) {
            kept->push_back(at);
        }
    }
    return kNone;
}

/* A print element of a measure to change. */
struct Print {
    bool found = false;
    size_t startEnd = 0;         /* just after its start tag */
    bool empty = false;          /* <print .../> */
    size_t lastChildEnd = kNone; /* just after its last child element */
    std::string childIndent;     /* the whitespace before its last child */
    size_t displayBegin = kNone, displayEnd = kNone; /* its part-abbreviation-display */
};

/* A measure to change in one part. */
struct Measure {
    bool found = false;
    size_t tagEnd = 0; /* just after its start tag */
    bool empty = false;
    std::string childIndent; /* the whitespace before its first child */
    Print first, withDisplay;
};

/* Whether the XML declaration at the start of text names UTF-8 (or no encoding). */
bool DeclaresUtf8(const std::string &text, const std::string &name)
{
    if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
        Refuse(name + ": a UTF-16 document is not changed in place; save it as UTF-8");
    const size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (text.compare(start, 5, "<?xml") != 0)
        return true;
    const size_t close = text.find("?>", start);
    const size_t at = text.find("encoding", start);
    if (close == kNone || at == kNone || at > close)
        return true;
    const size_t quote = text.find_first_of("\"'", at);
    if (quote == kNone || quote > close)
        return true;
    const size_t end = text.find(text[quote], quote + 1);
    std::string encoding = text.substr(quote + 1, end == kNone ? 0 : end - quote - 1);
    for (char &c : encoding)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return encoding == "utf-8" || encoding == "utf8";
}

/* Text for the content or an attribute value of an element: markup characters, and a
 * carriage return (which a reader would turn into a line feed), as references; outside
 * UTF-8 every non-ASCII character as a character reference. */
std::string Escape(const std::string &s, bool utf8)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        case '\r': out += "&#13;"; continue;
        default: break;
        }
        if (c < 0x80 || utf8) {
            out += static_cast<char>(c);
            continue;
        }
        const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        unsigned long code = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n && i + k < s.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n - 1;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "&#x%lX;", code);
        out += buffer;
    }
    return out;
}

struct Splice {
    size_t begin, end;
    std::string text;
};

} // namespace

std::string NtvMusicXmlPatch::Display(const std::string &name, bool utf8)
{
    std::vector<std::string> ignored; // tags that MusicXML does not carry were reported on import
    const std::vector<NtvMusicXmlRun> runs = NtvMusicXmlText::FromScoreText(name, std::string(), ignored);
    if (runs.empty())
        return "<part-abbreviation-display/>";
    std::string out = "<part-abbreviation-display>";
    for (const NtvMusicXmlRun &run : runs) {
        if (!run.accidental.empty()) {
            out += "<accidental-text>" + Escape(run.accidental, utf8) + "</accidental-text>";
            continue;
        }
        out += "<display-text";
        if (!run.font.empty())
            out += " font-family=\"" + Escape(run.font, utf8) + "\"";
        if (!run.size.empty())
            out += " font-size=\"" + Escape(run.size, utf8) + "\"";
        out += ">" + Escape(run.text, utf8) + "</display-text>";
    }
    return out + "</part-abbreviation-display>";
}

/* Takes the element that the end tag m closes off open; refuses an end tag that closes
 * no element of its name. */
void CloseElement(const Scanner &scanner, std::vector<std::string_view> &open, const Markup &m)
{
    if (open.empty() || open.back() != m.name)
        Refuse(scanner.Place(m.begin) + ": the end tag </" + std::string(m.name) + "> closes no element of " +
               "its name");
    open.pop_back();
}

std::string NtvMusicXmlPatch::Apply(const std::string &text, const std::vector<std::string> &partIds,
                                    const std::vector<Edit> &edits, const std::string &name)
{
    if (edits.empty())
        return text;
    const bool utf8 = DeclaresUtf8(text, name);
    std::unordered_map<std::string, size_t> partIndex;
    for (size_t p = 0; p < partIds.size(); ++p)
        partIndex.emplace(partIds[p], p);
    std::map<int32_t, size_t> editAt; // measure -> edit (a later edit of a measure wins)
    for (size_t e = 0; e < edits.size(); ++e)
        editAt[edits[e].measure] = e;
    /* found[edit][part] */
    std::vector<std::vector<Measure>> found(edits.size(), std::vector<Measure>(partIds.size()));

    Scanner scanner(text, name);
    std::vector<std::string_view> open; // the names of the open elements
    size_t part = kNone;                // the part being read
    int32_t measureNumber = 0;
    Measure *measure = nullptr;         // the measure being read, when it is to change
    Print *print = nullptr;             // its print being read
    bool measureHasChild = false;
    size_t lastEnd = 0;                 // just after the markup before
    for (Markup m = scanner.Next(); m.kind != Markup::Done; lastEnd = m.end, m = scanner.Next()) {
        if (m.kind == Markup::Other)
            continue;
        if (m.kind == Markup::End) {
            CloseElement(scanner, open, m);
            if (open.size() == 4 && print) {
                print->lastChildEnd = m.end;
                if (m.name == "part-abbreviation-display" && print->displayBegin != kNone && print->displayEnd == kNone)
                    print->displayEnd = m.end;
            } else if (open.size() == 3 && print)
                print = nullptr;
            else if (open.size() == 2)
                measure = nullptr;
            else if (open.size() == 1)
                part = kNone;
            continue;
        }
        const size_t depth = open.size(); // of this element: 0 the document element
        if (depth == 1 && m.name == "part") {
            const auto it = partIndex.find(scanner.Attribute(m, "id"));
            part = it == partIndex.end() ? kNone : it->second;
            measureNumber = 0;
        } else if (depth == 2 && part != kNone && m.name == "measure") {
            const auto it = editAt.find(++measureNumber);
            if (it == editAt.end() && !m.empty) {
                // A measure not changed is stepped over to its end tag.
                const size_t close = MeasureEnd(text, m.end);
                if (close != kNone) {
                    open.push_back(m.name);
                    scanner.Seek(close);
                    continue;
                }
            }
            if (it != editAt.end()) {
                measure = &found[it->second][part];
                measure->found = true;
                measure->tagEnd = m.end;
                measure->empty = m.empty;
                measureHasChild = false;
            }
        } else if (depth == 3 && measure) {
            if (!measureHasChild) {
                const std::string_view before(text.data() + lastEnd, m.begin - lastEnd);
                if (AllSpace(before))
                    measure->childIndent = before;
                measureHasChild = true;
            }
            if (m.name == "print") {
                Print *target = !measure->first.found ? &measure->first
                                : !measure->withDisplay.found ? &measure->withDisplay
                                                              : nullptr;
                if (target) {
                    *target = Print{};
                    target->found = true;
                    target->startEnd = m.end;
                    target->empty = m.empty;
                }
                print = target;
            }
        } else if (depth == 4 && print) {
            const std::string_view before(text.data() + lastEnd, m.begin - lastEnd);
            print->childIndent = AllSpace(before) ? std::string(before) : std::string();
            if (m.name == "part-abbreviation-display" && print->displayBegin == kNone)
                print->displayBegin = m.begin;
        }
        if (!m.empty) {
            open.push_back(m.name);
            continue;
        }
        // An empty element ends here; one that held children ends at its end tag.
        if (depth == 4 && print)
            print->lastChildEnd = m.end;
        if (depth == 4 && print && print->displayBegin == m.begin && print->displayEnd == kNone)
            print->displayEnd = m.end;
        if (depth == 3 && m.name == "print")
            print = nullptr;
        if (depth == 2)
            measure = nullptr;
    }
    if (!open.empty())
        Refuse(name + ": the document ends inside <" + std::string(open.back()) + ">");

    std::vector<Splice> splices;
    for (size_t e = 0; e < edits.size(); ++e) {
        if (editAt[edits[e].measure] != e)
            continue;
        for (size_t p = 0; p < partIds.size(); ++p) {
            const Measure &at = found[e][p];
            if (!at.found)
                Refuse(name + ": part " + partIds[p] + " has no measure " + std::to_string(edits[e].measure) +
                       " to show its names from");
            const std::string display = Display(p < edits[e].names.size() ? edits[e].names[p] : std::string(), utf8);
            const Print &target = at.withDisplay.found && at.withDisplay.displayBegin != kNone ? at.withDisplay
                                                                                               : at.first;
            if (!target.found) {
                if (at.empty)
                    splices.push_back({at.tagEnd - 2, at.tagEnd, "><print>" + display + "</print></measure>"});
                else
                    splices.push_back({at.tagEnd, at.tagEnd, at.childIndent + "<print>" + display + "</print>"});
            } else if (target.displayBegin != kNone) {
                splices.push_back({target.displayBegin, target.displayEnd, display});
            } else if (target.empty) {
                splices.push_back({target.startEnd - 2, target.startEnd, ">" + display + "</print>"});
            } else if (target.lastChildEnd != kNone) {
                splices.push_back({target.lastChildEnd, target.lastChildEnd, target.childIndent + display});
            } else {
                splices.push_back({target.startEnd, target.startEnd, display});
            }
        }
    }
    std::sort(splices.begin(), splices.end(), [](const Splice &a, const Splice &b) { return a.begin < b.begin; });
    size_t grow = 0;
    for (const Splice &s : splices)
        grow += s.text.size();
    std::string out;
    out.reserve(text.size() + grow);
    size_t at = 0;
    for (const Splice &s : splices) {
        out.append(text, at, s.begin - at);
        out += s.text;
        at = s.end;
    }
    out.append(text, at, kNone);
    return out;
}

std::string NtvMusicXmlPatch::Outline(const std::string &text, const std::string &name)
{
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    // Blanks text up to offset to: line breaks kept, each character one space.
    // Blanks text up to offset to: its line breaks, then a space for each character
    // before to on its line, so that what follows keeps its line and column.
    const auto blank = [&](size_t to) {
        const char *begin = text.data() + copied, *end = text.data() + to;
        out.append(static_cast<size_t>(std::count(begin, end, '\n')), '\n');
        const void *lastBreak = memrchr(begin, '\n', static_cast<size_t>(end - begin));
        for (const char *c = lastBreak ? static_cast<const char *>(lastBreak) + 1 : begin; c < end; ++c)
            if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80)
                out += ' ';
        copied = to;
    };
    const auto keep = [&](size_t to) {
        out.append(text, copied, to - copied);
        copied = to;
    };
    Scanner scanner(text, name);
    std::vector<std::string_view> open;
    std::vector<size_t> kept; // the print and attributes elements of a measure
    for (Markup m = scanner.Next(); m.kind != Markup::Done; m = scanner.Next()) {
        if (m.kind == Markup::Other)
            continue;
        if (m.kind == Markup::End) {
            CloseElement(scanner, open, m);
            continue;
        }
        if (m.empty)
            continue;
        open.push_back(m.name);
        if (open.size() != 3 || m.name != "measure")
            continue;
        kept.clear();
        const size_t close = MeasureEnd(text, m.end, &kept);
        if (close == kNone)
            continue; // read in full
        // Keep the measure's print and attributes elements, blank the rest.
        keep(m.end);
        for (const size_t at : kept) {
            const bool print = text[at + 1] == 'p';
            if (at < copied)
                continue;
            size_t end = scanner.TagEnd(at + (print ? 6 : 11));
            if (text[end - 2] != '/') {
                const char *endTag = print ? "</print" : "</attributes";
                const size_t n = std::strlen(endTag);
                size_t found = Find(text, endTag, end, close);
                while (found != kNone && !EndsName(text, found + n))
                    found = Find(text, endTag, found + n, close);
                if (found == kNone)
                    Refuse(scanner.Place(at) + ": <" + std::string(print ? "print" : "attributes") +
                           "> is not closed within its measure");
                end = text.find('>', found) + 1;
            }
            blank(at);
            keep(end);
        }
        blank(close);
        scanner.Seek(close);
    }
    keep(text.size());
    return out;
}
