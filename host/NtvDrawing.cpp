#include "host/NtvDrawing.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "host/NtvCodePage.h"
#include "host/NtvHostBytes.h"
#include "host/NtvHostDocument.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

using Bytes = NtvHostDocument::Bytes;

namespace {

constexpr auto Get16 = NtvHostBytes::Get16;

/* The record at these keys through the document's record call, in the layout the
 * version word names. */
std::optional<Bytes> LoadRecord(const NtvHostDocument &doc, uint32_t tag, std::initializer_list<int16_t> keyList,
                                int32_t version)
{
    int16_t keys[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (int16_t k : keyList)
        keys[i++] = k;
    int32_t size = 0;
    if (!doc.Load(tag, keys, nullptr, &size, version) || size <= 0)
        return std::nullopt;
    Bytes data(static_cast<size_t>(size));
    if (!doc.Load(tag, keys, data.data(), &size, version))
        return std::nullopt;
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
    const int16_t raw = Get16(*tb, 0);
    if (raw == 0 || raw == -1)
        return std::string();
    uint32_t rawTag = TAG_RAW_TEXT_BL;
    if (doc.HostVersion() >= NTV_VERSION_0900) {
        const uint16_t kind = static_cast<uint16_t>(Get16(*tb, 24));
        if (kind != 0)
            rawTag = TAG_RAW_TEXT_HIGH | kind;
    }
    const std::optional<Bytes> text = LoadRecord(doc, rawTag, {raw}, kV09);
    if (!text)
        return std::string();
    size_t n = 0;
    while (n < text->size() && (*text)[n] != 0)
        ++n;
    return std::string(text->begin(), text->begin() + static_cast<long>(n));
}

/* The default full staff-name position, or the default group-name position. */
void DefaultPosition(const NtvHostDocument &doc, uint32_t tag, int16_t out[2])
{
    const std::optional<Bytes> d = LoadRecord(doc, tag, {0}, kV0C);
    out[0] = d ? Get16(*d, 0) : 0;
    out[1] = d ? Get16(*d, 2) : 0;
}

void StaffName(const NtvHostDocument &doc, int16_t staff, int16_t measure, bool full, NtvDrawnName &out)
{
    out.id = staff;
    out.full = full;
    const std::optional<Bytes> sc = LoadRecord(doc, TAG_STAFF_AT_MEASURE, {staff, measure, 0, 0}, kV09);
    if (!sc) {
        DefaultPosition(doc, TAG_NAME_POS_DEFAULT, out.position);
        return;
    }
    out.name = NtvDrawing::PlainText(BlockText(doc, Get16(*sc, full ? 30 : 32)));
    const bool oldLayout = doc.HostVersion() < NTV_VERSION_0800;
    const size_t link = oldLayout ? (full ? 46 : 50) : (full ? 82 : 86);
    const uint16_t low = static_cast<uint16_t>(Get16(*sc, link));
    const int16_t cmper = Get16(*sc, link + 2);
    const uint32_t tag = low != 0 ? (0x6F740000u | low) : (full ? TAG_STAFF_FULL_POS : TAG_STAFF_ABBREV_POS);
    const std::optional<Bytes> pos = LoadRecord(doc, tag, {cmper != 0 ? cmper : staff, 0}, kV0C);
    if (pos && pos->size() >= sizeof(MyEDTNamePos) && (static_cast<uint16_t>(Get16(*pos, 10)) & NAMEPOS_FLAG_OWN)) {
        out.position[0] = Get16(*pos, 0);
        out.position[1] = Get16(*pos, 2);
    } else {
        DefaultPosition(doc, TAG_NAME_POS_DEFAULT, out.position);
    }
}

void Groups(const NtvHostDocument &doc, NtvDrawnSystem &system, bool full)
{
    int16_t keys[3] = {system.list, INT16_MIN, INT16_MIN};
    EDTGroupSpec g{};
    while (doc.Next(TAG_STAFF_GROUP, keys, &g, sizeof g, kV09) && keys[0] == system.list) {
        NtvDrawnName out;
        out.id = keys[1];
        out.full = full;
        out.name = NtvDrawing::PlainText(BlockText(doc, static_cast<int16_t>(full ? g.fullName : g.abbrevName)));
        const uint16_t own = full ? GROUP_FLAG_OWN_FULL_POS : GROUP_FLAG_OWN_ABBREV_POS;
        if (g.flags20 & own) {
            out.position[0] = full ? g.fullPos1 : g.abbrevPos1;
            out.position[1] = full ? g.fullPos2 : g.abbrevPos2;
        } else {
            DefaultPosition(doc, TAG_GROUP_POS_DEFAULT, out.position);
        }
        out.firstSlot = static_cast<int16_t>(doc.InstToSlot(g.startStaff, system.list));
        out.lastSlot = static_cast<int16_t>(doc.InstToSlot(g.endStaff, system.list));
        system.groups.push_back(out);
        g = EDTGroupSpec{};
    }
}

std::string Escape(const std::string &s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            /* Control characters are not allowed in XML text. */
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                out += c;
        }
    }
    return out;
}

std::string Measures(const NtvDrawnSystem &s)
{
    const int last = s.end - 1;
    return last > s.firstMeasure ? std::to_string(s.firstMeasure) + "-" + std::to_string(last)
                                 : std::to_string(s.firstMeasure);
}

} // namespace

std::vector<NtvDrawnSystem> NtvDrawing::Systems(const NtvHostDocument &doc, bool pageViewOfScore)
{
    std::vector<NtvDrawnSystem> systems;
    int16_t pageViewList = 0;
    if (pageViewOfScore) {
        if (const std::optional<Bytes> prefs = LoadRecord(doc, TAG_MISC_DOC_PREFS, {0}, kV09))
            pageViewList = Get16(*prefs, 80);
    }
    for (int32_t number = 1; number < INT16_MAX; ++number) {
        const std::optional<Bytes> rec = LoadRecord(doc, TAG_STAFF_SYSTEM, {static_cast<int16_t>(number), 0}, kV09);
        if (!rec)
            break;
        NtvDrawnSystem s;
        s.number = static_cast<int16_t>(number);
        s.firstMeasure = Get16(*rec, 8);
        s.end = Get16(*rec, 12);
        const uint16_t flags = static_cast<uint16_t>(Get16(*rec, 10));
        s.list = (flags & SYSTEM_FLAG_OWN_LIST) ? s.number : pageViewList;

        bool full = number == 1;
        if (!full && doc.HostVersion() >= NTV_VERSION_2011) {
            if (const std::optional<Bytes> m = LoadRecord(doc, TAG_MEASURE, {s.firstMeasure, 0}, kV0A01)) {
                full = (static_cast<uint16_t>(Get16(*m, 8)) & MEAS_FLAG1_FULL_NAMES) &&
                       (static_cast<uint16_t>(Get16(*m, 10)) & MEAS_FLAG2_FULL_NAMES);
            }
        }
        for (int32_t slot = 1; slot < INT16_MAX; ++slot) {
            const int32_t staff = doc.SlotToInst(slot, s.list);
            if (staff == 0)
                break;
            NtvDrawnName name;
            StaffName(doc, static_cast<int16_t>(staff), s.firstMeasure, full, name);
            name.firstSlot = name.lastSlot = static_cast<int16_t>(slot);
            s.staves.push_back(name);
        }
        Groups(doc, s, full);
        systems.push_back(std::move(s));
    }
    return systems;
}

std::string NtvDrawing::Text(const std::vector<NtvDrawnSystem> &systems)
{
    std::ostringstream out;
    char line[512];
    for (const NtvDrawnSystem &s : systems) {
        out << "System " << s.number << " (measures " << Measures(s) << ", staff list " << s.list << ")\n";
        for (const NtvDrawnName &n : s.staves) {
            std::snprintf(line, sizeof line, "  staff %-4d %-28s %-6s at %d,%d\n", n.id,
                          ("\"" + NtvCodePage::ToUtf8(n.name) + "\"").c_str(), n.full ? "full" : "abbr",
                          n.position[0], n.position[1]);
            out << line;
        }
        for (const NtvDrawnName &n : s.groups) {
            std::snprintf(line, sizeof line, "  group %-4d %-28s %-6s at %d,%d  slots %d-%d\n", n.id,
                          ("\"" + NtvCodePage::ToUtf8(n.name) + "\"").c_str(), n.full ? "full" : "abbr",
                          n.position[0], n.position[1], n.firstSlot, n.lastSlot);
            out << line;
        }
    }
    return out.str();
}

std::string NtvDrawing::Svg(const std::vector<Panel> &panels)
{
    /* Geometry in pixels. */
    const int width = 960, margin = 20, titleHeight = 36, systemGap = 40, labelHeight = 22;
    const int staffLeft = 340, staffRight = width - margin, lineGap = 6, staffStep = 48;
    const int staffNameRight = 320, bracketX = 330, groupNameRight = 150;

    std::ostringstream body;
    int y = margin;
    for (const Panel &panel : panels) {
        if (!panel.title.empty()) {
            body << "  <text x=\"" << margin << "\" y=\"" << y + 20
                 << "\" font-size=\"18\" font-weight=\"bold\">" << Escape(panel.title) << "</text>\n";
            y += titleHeight;
        }
        for (const NtvDrawnSystem &s : panel.systems) {
            body << "  <g class=\"system\" data-system=\"" << s.number << "\">\n";
            body << "    <text x=\"" << margin << "\" y=\"" << y + 14 << "\" font-size=\"12\" fill=\"#555\">System "
                 << s.number << " - measures " << Measures(s) << " - staff list " << s.list << "</text>\n";
            y += labelHeight;
            const int top = y + 10;
            const int count = static_cast<int>(s.staves.size());
            for (int i = 0; i < count; ++i) {
                const NtvDrawnName &n = s.staves[static_cast<size_t>(i)];
                const int staffTop = top + i * staffStep;
                for (int l = 0; l < 5; ++l)
                    body << "    <line x1=\"" << staffLeft << "\" y1=\"" << staffTop + l * lineGap << "\" x2=\""
                         << staffRight << "\" y2=\"" << staffTop + l * lineGap
                         << "\" stroke=\"black\" stroke-width=\"1\"/>\n";
                body << "    <text x=\"" << staffNameRight << "\" y=\"" << staffTop + 2 * lineGap + 4
                     << "\" font-family=\"serif\" font-size=\"13\" text-anchor=\"end\""
                     << (n.full ? "" : " font-style=\"italic\"") << " data-staff=\"" << n.id << "\">"
                     << Escape(n.name) << "</text>\n";
            }
            if (count > 0) {
                /* Barlines, with the number of each measure above it. */
                const int measures = s.end > s.firstMeasure ? s.end - s.firstMeasure : 1;
                const int bottom = top + (count - 1) * staffStep + 4 * lineGap;
                for (int m = 0; m <= measures; ++m) {
                    const int x = staffLeft + (staffRight - staffLeft) * m / measures;
                    body << "    <line x1=\"" << x << "\" y1=\"" << top << "\" x2=\"" << x << "\" y2=\"" << bottom
                         << "\" stroke=\"black\" stroke-width=\"1\"/>\n";
                    if (m < measures)
                        body << "    <text x=\"" << x + 3 << "\" y=\"" << top - 3
                             << "\" font-size=\"9\" fill=\"#555\">" << s.firstMeasure + m << "</text>\n";
                }
            }
            for (const NtvDrawnName &g : s.groups) {
                if (g.firstSlot < 1 || g.lastSlot < g.firstSlot || g.lastSlot > count)
                    continue;
                const int y1 = top + (g.firstSlot - 1) * staffStep;
                const int y2 = top + (g.lastSlot - 1) * staffStep + 4 * lineGap;
                body << "    <path d=\"M " << bracketX + 6 << " " << y1 - 4 << " L " << bracketX << " " << y1 - 4
                     << " L " << bracketX << " " << y2 + 4 << " L " << bracketX + 6 << " " << y2 + 4
                     << "\" fill=\"none\" stroke=\"black\" stroke-width=\"3\"/>\n";
                body << "    <text x=\"" << groupNameRight << "\" y=\"" << (y1 + y2) / 2 + 4
                     << "\" font-family=\"serif\" font-size=\"14\" font-weight=\"bold\" text-anchor=\"end\""
                     << (g.full ? "" : " font-style=\"italic\"") << " data-group=\"" << g.id << "\">"
                     << Escape(g.name) << "</text>\n";
            }
            body << "  </g>\n";
            y = top + (count > 0 ? (count - 1) * staffStep + 4 * lineGap : 0) + systemGap;
        }
    }
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << y + margin
        << "\" viewBox=\"0 0 " << width << " " << y + margin << "\">\n"
        << "  <rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << body.str() << "</svg>\n";
    return out.str();
}

std::string NtvDrawing::PlainText(const std::string &raw)
{
    std::string s = raw;
    int nfx = 0;
    size_t caret = s.find('^');
    while (caret != std::string::npos) {
        const size_t open = s.find('(', caret + 1);
        const size_t close = open == std::string::npos ? std::string::npos : s.find(')', open + 1);
        if (close == std::string::npos) {
            caret = s.find('^', caret + 1);
            continue;
        }
        std::string name = s.substr(caret, open - caret);
        for (char &c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string argument = s.substr(open + 1, close - open - 1);
        std::string replacement;
        if (name == "^sharp" || name == "^value" || name == "^control" || name == "^pass") {
            replacement = "#";
        } else if (name == "^flat") {
            replacement = "b";
        } else if (name == "^cprsym") {
            replacement = "@";
        } else if (name == "^nfx") {
            const int bit = std::atoi(argument.c_str()) & 0x80;
            if (bit != nfx) {
                replacement = bit ? "<" : ">";
                nfx = bit;
            }
        }
        s.replace(caret, close - caret + 1, replacement);
        caret = s.find('^', caret + replacement.size());
    }
    return s;
}
