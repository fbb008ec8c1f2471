#include "app/musicxml/NtvMusicXmlWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <optional>

#include <pugixml.hpp>

#include "app/musicxml/NtvMusicXmlText.h"
#include "host/NtvCodePage.h"
#include "host/NtvHostBytes.h"
#include "host/NtvHostDocument.h"
#include "host/NtvHostRecords.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

namespace {

using Bytes = NtvHostDocument::Bytes;

/* The runs of a name as the children of a display element. */
void AppendRuns(pugi::xml_node display, const std::vector<NtvMusicXmlRun> &runs)
{
    for (const NtvMusicXmlRun &run : runs) {
        if (!run.accidental.empty()) {
            display.append_child("accidental-text").text().set(run.accidental.c_str());
            continue;
        }
        pugi::xml_node text = display.append_child("display-text");
        text.text().set(run.text.c_str());
        if (!run.font.empty())
            text.append_attribute("font-family").set_value(run.font.c_str());
        if (!run.size.empty())
            text.append_attribute("font-size").set_value(run.size.c_str());
    }
}

/* Appends the name elements of MusicXML for a host name: the plain element (its text,
 * with the font and size of a name in one font), and, when the font or size changes
 * within the name, the display element with one display-text per run. */
void AddName(pugi::xml_node parent, const char *plainName, const char *displayName, const std::string &raw,
             const std::string &where, std::vector<std::string> &warnings)
{
    const std::vector<NtvMusicXmlRun> runs = NtvMusicXmlText::FromScoreText(NtvCodePage::ToUtf8(raw), where, warnings);
    pugi::xml_node plain = parent.append_child(plainName);
    plain.text().set(NtvMusicXmlText::Plain(runs).c_str());
    bool uniform = true;
    for (const NtvMusicXmlRun &run : runs)
        if (run.accidental.empty() && (run.font != runs.front().font || run.size != runs.front().size))
            uniform = false;
    const NtvMusicXmlRun *first = nullptr;
    for (const NtvMusicXmlRun &run : runs)
        if (run.accidental.empty() && !first)
            first = &run;
    if (first && !first->font.empty())
        plain.append_attribute("font-family").set_value(first->font.c_str());
    if (first && !first->size.empty())
        plain.append_attribute("font-size").set_value(first->size.c_str());
    if (!uniform)
        AppendRuns(parent.append_child(displayName), runs);
}

/* The display element of a name shown from a system on: one display-text per run. */
void AddDisplay(pugi::xml_node print, const char *displayName, const std::string &raw, const std::string &where,
                std::vector<std::string> &warnings)
{
    AppendRuns(print.append_child(displayName),
               NtvMusicXmlText::FromScoreText(NtvCodePage::ToUtf8(raw), where, warnings));
}

struct Group {
    int16_t number;
    int first, last; /* part indexes */
    std::string full, abbrev;
};

std::vector<Group> Groups(const NtvHostDocument &doc, const std::vector<int> &partOfStaff)
{
    std::vector<Group> groups;
    int16_t keys[3] = {0, INT16_MIN, INT16_MIN};
    EDTGroupSpec g{};
    while (doc.Next(TAG_STAFF_GROUP, keys, &g, sizeof g, static_cast<int32_t>(NTV_VERSION_0900)) && keys[0] == 0) {
        const int first = g.startStaff > 0 ? partOfStaff[static_cast<size_t>(g.startStaff)] : -1;
        const int last = g.endStaff > 0 ? partOfStaff[static_cast<size_t>(g.endStaff)] : -1;
        if (first >= 0 && last >= first)
            groups.push_back({keys[1], first, last, doc.TextBlockText(static_cast<int16_t>(g.fullName)),
                              doc.TextBlockText(static_cast<int16_t>(g.abbrevName))});
        g = EDTGroupSpec{};
    }
    return groups;
}

/* The staff at a slot (from 1) of a system's list as drawn; 0 outside it. */
int16_t SlotStaff(const NtvDrawnSystem &system, int16_t slot)
{
    return slot >= 1 && static_cast<size_t>(slot) <= system.staves.size() ? system.staves[static_cast<size_t>(slot - 1)].id
                                                                           : int16_t{0};
}

/* The groups whose end (their first or their last part) is part p, in their order. */
std::vector<size_t> EndingAt(const std::vector<Group> &groups, int p, int Group::*end)
{
    std::vector<size_t> found;
    for (size_t g = 0; g < groups.size(); ++g)
        if (groups[g].*end == p)
            found.push_back(g);
    return found;
}

/* One part of the file: count staves of list 0 from index first; a part of several
 * staves is the group (an index in the groups) that shows its names. */
struct Part {
    size_t first = 0;
    size_t count = 1;
    int group = -1;
};

/* The parts of the staves of list 0. A group of two or more staves none of which has a
 * name of its own, and which no other group enters or crosses, is the host's picture of
 * one part of several staves (a piano): its staves become that part, with the group's
 * names. */
std::vector<Part> Parts(const std::vector<std::string> &fulls, const std::vector<std::string> &abbrevs,
                        const std::vector<Group> &groups)
{
    const size_t count = fulls.size();
    std::vector<bool> named(count, false);
    for (size_t i = 0; i < count; ++i)
        named[i] = !fulls[i].empty() || !abbrevs[i].empty();
    std::vector<int> groupAt(count, -1); /* the part's group that starts at a staff */
    std::vector<bool> taken(count, false);
    // Of groups over the same staves the last is the part's: a part's own group follows
    // the part groups that start with it.
    for (size_t g = groups.size(); g-- > 0;) {
        const int first = groups[g].first, last = groups[g].last;
        if (last <= first)
            continue;
        bool fits = true;
        for (int i = first; i <= last && fits; ++i)
            fits = !named[static_cast<size_t>(i)] && !taken[static_cast<size_t>(i)];
        for (size_t h = 0; h < groups.size() && fits; ++h) {
            const bool disjoint = groups[h].last < first || groups[h].first > last;
            const bool around = groups[h].first <= first && groups[h].last >= last;
            fits = h == g || disjoint || around;
        }
        if (!fits)
            continue;
        for (int i = first; i <= last; ++i)
            taken[static_cast<size_t>(i)] = true;
        groupAt[static_cast<size_t>(first)] = static_cast<int>(g);
    }
    std::vector<Part> parts;
    for (size_t i = 0; i < count;) {
        Part part;
        part.first = i;
        if (groupAt[i] >= 0) {
            part.group = groupAt[i];
            part.count = static_cast<size_t>(groups[static_cast<size_t>(part.group)].last - groups[static_cast<size_t>(part.group)].first + 1);
        }
        parts.push_back(part);
        i += part.count;
    }
    return parts;
}

/* What messages call a part: its staff, or its group. */
std::string PartWhere(const Part &part, const std::vector<int16_t> &staves, const std::vector<Group> &groups)
{
    return part.group >= 0 ? "group " + std::to_string(groups[static_cast<size_t>(part.group)].number)
                           : "staff " + std::to_string(staves[part.first]);
}

/* A time signature of the host (beats of a duration, quarter = 1024) in MusicXML's
 * terms: the shortest beat type that makes the beat a whole number of its notes. */
std::pair<long, long> TimeSignature(int16_t beats, int16_t duration)
{
    for (long type = 1; type <= 4096; type *= 2)
        if ((static_cast<long>(duration) * type) % 4096 == 0)
            return {static_cast<long>(beats) * (static_cast<long>(duration) * type / 4096), type};
    return {beats, 4};
}

/* Hands the document's text to a stream. A carriage return goes out as a character
 * reference: written as it is, an XML reader takes it for a line break and reads a line
 * feed. The writer's own layout has none, so every one is in a text or a value. */
class StreamWriter : public pugi::xml_writer {
public:
    explicit StreamWriter(std::ostream &out) : m_out(out) {}
    void write(const void *data, size_t size) override
    {
        const char *at = static_cast<const char *>(data), *end = at + size;
        while (at < end) {
            const char *cr = static_cast<const char *>(std::memchr(at, '\r', static_cast<size_t>(end - at)));
            const char *stop = cr ? cr : end;
            m_out.write(at, static_cast<std::streamsize>(stop - at));
            if (!cr)
                break;
            m_out << "&#13;";
            at = cr + 1;
        }
    }

private:
    std::ostream &m_out;
};

} // namespace

void NtvMusicXmlWriter::Write(const NtvHostDocument &doc, const std::vector<NtvDrawnSystem> &systems, std::ostream &out,
                              std::vector<std::string> &warnings)
{
    const std::vector<int16_t> staves = doc.StaffList(0);
    std::vector<int> partOfStaff(32768, -1);
    for (size_t i = 0; i < staves.size(); ++i)
        if (staves[i] > 0)
            partOfStaff[static_cast<size_t>(staves[i])] = static_cast<int>(i);
    const std::vector<Group> groups = Groups(doc, partOfStaff);

    pugi::xml_document xml;
    pugi::xml_node decl = xml.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("UTF-8");
    xml.append_child(pugi::node_doctype)
        .set_value("score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                   "\"http://www.musicxml.org/dtds/partwise.dtd\"");
    pugi::xml_node score = xml.append_child("score-partwise");
    score.append_attribute("version").set_value("4.0");
    pugi::xml_node encoding = score.append_child("identification").append_child("encoding");
    encoding.append_child("software").text().set("notavia");
    pugi::xml_node supports = encoding.append_child("supports");
    supports.append_attribute("element").set_value("print");
    supports.append_attribute("attribute").set_value("new-system");
    supports.append_attribute("type").set_value("yes");
    supports.append_attribute("value").set_value("yes");

    // The parts: each staff of list 0 is one, but for the staves of a part of several
    // staves, which the host shows as unnamed staves under a group with the part's names.
    std::vector<std::string> staffFulls, staffAbbrevs;
    for (int16_t staff : staves) {
        staffFulls.push_back(doc.StaffNameAt(staff, 1, true));
        staffAbbrevs.push_back(doc.StaffNameAt(staff, 1, false));
    }
    const std::vector<Part> parts = Parts(staffFulls, staffAbbrevs, groups);
    std::vector<int> partOfIndex(staves.size(), -1);
    std::vector<bool> groupIsPart(groups.size(), false);
    for (size_t u = 0; u < parts.size(); ++u) {
        for (size_t i = parts[u].first; i < parts[u].first + parts[u].count; ++i)
            partOfIndex[i] = static_cast<int>(u);
        if (parts[u].group >= 0)
            groupIsPart[static_cast<size_t>(parts[u].group)] = true;
    }
    // The part groups, over parts.
    std::vector<Group> partGroups;
    for (size_t g = 0; g < groups.size(); ++g)
        if (!groupIsPart[g])
            partGroups.push_back({groups[g].number, partOfIndex[static_cast<size_t>(groups[g].first)],
                                  partOfIndex[static_cast<size_t>(groups[g].last)], groups[g].full, groups[g].abbrev});
    std::vector<std::string> fulls, abbrevs;
    for (const Part &part : parts) {
        if (part.group >= 0) {
            fulls.push_back(groups[static_cast<size_t>(part.group)].full);
            abbrevs.push_back(groups[static_cast<size_t>(part.group)].abbrev);
        } else {
            fulls.push_back(staffFulls[part.first]);
            abbrevs.push_back(staffAbbrevs[part.first]);
        }
    }

    // The part list: groups start before their first part, in the host's order (which a
    // reader takes as theirs), and stop after their last part, the later started first;
    // each open group holds the lowest free number.
    pugi::xml_node list = score.append_child("part-list");
    std::vector<int> numberOf(partGroups.size(), 0);
    std::vector<bool> used(partGroups.size() + 2, false);
    std::vector<std::string> partIds;
    for (size_t p = 0; p < parts.size(); ++p) {
        for (size_t g : EndingAt(partGroups, static_cast<int>(p), &Group::first)) {
            int n = 1;
            while (used[static_cast<size_t>(n)])
                ++n;
            used[static_cast<size_t>(n)] = true;
            numberOf[g] = n;
            pugi::xml_node start = list.append_child("part-group");
            start.append_attribute("type").set_value("start");
            start.append_attribute("number").set_value(n);
            const std::string where = "group " + std::to_string(partGroups[g].number);
            if (!partGroups[g].full.empty())
                AddName(start, "group-name", "group-name-display", partGroups[g].full, where, warnings);
            if (!partGroups[g].abbrev.empty())
                AddName(start, "group-abbreviation", "group-abbreviation-display", partGroups[g].abbrev, where,
                        warnings);
        }
        partIds.push_back("P" + std::to_string(p + 1));
        pugi::xml_node part = list.append_child("score-part");
        part.append_attribute("id").set_value(partIds.back().c_str());
        const std::string where = PartWhere(parts[p], staves, groups);
        AddName(part, "part-name", "part-name-display", fulls[p], where, warnings);
        AddName(part, "part-abbreviation", "part-abbreviation-display", abbrevs[p], where, warnings);
        const std::vector<size_t> stopping = EndingAt(partGroups, static_cast<int>(p), &Group::last);
        for (auto it = stopping.rbegin(); it != stopping.rend(); ++it) {
            const size_t g = *it;
            pugi::xml_node stop = list.append_child("part-group");
            stop.append_attribute("type").set_value("stop");
            stop.append_attribute("number").set_value(numberOf[g]);
            used[static_cast<size_t>(numberOf[g])] = false;
        }
    }

    // What each system draws beside each part: a name other than the abbreviation on a
    // system after the first is shown through part-abbreviation-display, and so is the
    // abbreviation on the system after such a one. A part of several staves shows what
    // its group draws.
    const int16_t measures = doc.MeasureCount();
    std::vector<int16_t> systemAt(static_cast<size_t>(measures) + 2, 0); /* system index + 1 at its first measure */
    for (size_t s = 0; s < systems.size(); ++s)
        if (systems[s].firstMeasure >= 1 && systems[s].firstMeasure <= measures)
            systemAt[static_cast<size_t>(systems[s].firstMeasure)] = static_cast<int16_t>(s + 1);
    /* shows[s][p]: the raw name part p shows from system s on, when it is not its abbreviation */
    std::vector<std::vector<std::optional<std::string>>> shows(systems.size(),
                                                                std::vector<std::optional<std::string>>(parts.size()));
    for (size_t s = 1; s < systems.size(); ++s) {
        const NtvDrawnSystem &system = systems[s];
        // The group of list 0 that each drawn group is: the one over the same staves (a
        // system's own list numbers its copies of list 0's groups afresh), else the one
        // of the same number.
        std::vector<int> groupOf(system.groups.size(), -1);
        for (size_t d = 0; d < system.groups.size(); ++d) {
            const NtvDrawnName &group = system.groups[d];
            const int16_t firstStaff = SlotStaff(system, group.firstSlot), lastStaff = SlotStaff(system, group.lastSlot);
            auto same = std::find_if(groups.begin(), groups.end(), [&](const Group &g) {
                return firstStaff > 0 && lastStaff > 0 && g.first == partOfStaff[static_cast<size_t>(firstStaff)] &&
                       g.last == partOfStaff[static_cast<size_t>(lastStaff)];
            });
            if (same == groups.end())
                same = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.number == group.id; });
            if (same != groups.end())
                groupOf[d] = static_cast<int>(same - groups.begin());
        }
        // What the system draws for each part: a staff's name, or a part's group name.
        std::vector<const NtvDrawnName *> drawnOf(parts.size(), nullptr);
        // The host draws the full names either through the full-name slot or, on hosts
        // before the full-names bits, through styles that put each full name in the
        // abbreviated slot. Either way a system that draws every part's full name shows
        // it for every part, also where the full name is the abbreviation (or both are
        // blank), so that a reader sees the full names drawn there as a whole.
        bool allFull = !system.staves.empty(), other = false;
        for (const NtvDrawnName &drawn : system.staves) {
            const int i = drawn.id > 0 ? partOfStaff[static_cast<size_t>(drawn.id)] : -1;
            if (i < 0) {
                allFull = false;
                continue;
            }
            const int p = partOfIndex[static_cast<size_t>(i)];
            if (parts[static_cast<size_t>(p)].group < 0)
                drawnOf[static_cast<size_t>(p)] = &drawn;
        }
        for (size_t d = 0; d < system.groups.size(); ++d)
            for (size_t p = 0; p < parts.size(); ++p)
                if (groupOf[d] >= 0 && parts[p].group == groupOf[d])
                    drawnOf[p] = &system.groups[d];
        for (size_t p = 0; p < parts.size(); ++p) {
            const NtvDrawnName *drawn = drawnOf[p];
            if (!drawn)
                continue;
            if (drawn->raw != fulls[p])
                allFull = false;
            if (drawn->full || drawn->raw != abbrevs[p]) {
                shows[s][p] = drawn->raw;
                other = true;
            }
        }
        if (allFull && other)
            for (size_t p = 0; p < parts.size(); ++p)
                if (drawnOf[p])
                    shows[s][p] = drawnOf[p]->raw;
        for (size_t d = 0; d < system.groups.size(); ++d) {
            if (groupOf[d] >= 0 && groupIsPart[static_cast<size_t>(groupOf[d])])
                continue;
            const std::string abbrev =
                groupOf[d] < 0 ? std::string() : NtvDrawing::PlainText(groups[static_cast<size_t>(groupOf[d])].abbrev);
            if (system.groups[d].name != abbrev) {
                warnings.push_back("system " + std::to_string(system.number) + " (measure " +
                                   std::to_string(system.firstMeasure) + "): the host draws other group names than "
                                   "their abbreviations there; MusicXML cannot change a group's name in mid-score, so "
                                   "the file shows the abbreviations");
                break;
            }
        }
    }

    // Divisions per quarter: the fewest that make every measure a whole number of them.
    std::vector<std::pair<int16_t, int16_t>> times(static_cast<size_t>(measures) + 1);
    long common = 1024;
    for (int16_t m = 1; m <= measures; ++m) {
        const std::optional<Bytes> record = doc.RawGet(TAG_MEASURE, {m, 0});
        const int16_t beats = record ? NTV_HOST_GET(*record, NtvHostMeasureSpec, beats) : 4;
        const int16_t duration = record ? NTV_HOST_GET(*record, NtvHostMeasureSpec, beatDuration) : 1024;
        times[static_cast<size_t>(m)] = {beats, duration};
        common = std::gcd(common, static_cast<long>(beats) * duration);
    }
    if (common <= 0)
        common = 1024;
    const long divisions = 1024 / common;

    for (size_t p = 0; p < parts.size(); ++p) {
        pugi::xml_node part = score.append_child("part");
        part.append_attribute("id").set_value(partIds[p].c_str());
        const std::string where = PartWhere(parts[p], staves, groups);
        for (int16_t m = 1; m <= measures; ++m) {
            pugi::xml_node measure = part.append_child("measure");
            measure.append_attribute("number").set_value(m);
            if (const int16_t at = systemAt[static_cast<size_t>(m)]) {
                const size_t s = static_cast<size_t>(at - 1);
                pugi::xml_node print = measure.append_child("print");
                print.append_attribute("new-system").set_value("yes");
                if (s > 0) {
                    const std::optional<std::string> &now = shows[s][p];
                    const std::optional<std::string> &before = shows[s - 1][p];
                    if (now)
                        AddDisplay(print, "part-abbreviation-display", *now, where, warnings);
                    else if (before)
                        AddDisplay(print, "part-abbreviation-display", abbrevs[p], where, warnings);
                }
            }
            const auto [beats, duration] = times[static_cast<size_t>(m)];
            if (m == 1 || times[static_cast<size_t>(m)] != times[static_cast<size_t>(m - 1)]) {
                pugi::xml_node attributes = measure.append_child("attributes");
                if (m == 1)
                    attributes.append_child("divisions").text().set(divisions);
                const auto [number, type] = TimeSignature(beats, duration);
                pugi::xml_node time = attributes.append_child("time");
                time.append_child("beats").text().set(number);
                time.append_child("beat-type").text().set(type);
                if (m == 1 && parts[p].count > 1)
                    attributes.append_child("staves").text().set(static_cast<unsigned>(parts[p].count));
            }
            // A whole-measure rest on each staff of the part, each staff after the first
            // reached by going back to the measure's start.
            const long length = static_cast<long>(beats) * duration / common;
            for (size_t staff = 1; length > 0 && staff <= parts[p].count; ++staff) {
                if (staff > 1)
                    measure.append_child("backup").append_child("duration").text().set(length);
                pugi::xml_node note = measure.append_child("note");
                note.append_child("rest").append_attribute("measure").set_value("yes");
                note.append_child("duration").text().set(length);
                if (parts[p].count > 1)
                    note.append_child("staff").text().set(static_cast<unsigned>(staff));
            }
        }
    }
    StreamWriter writer(out);
    xml.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
}
