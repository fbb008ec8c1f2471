/*
 * Builds the readable score file as one JSON object whose keys keep the order they are set in,
 * from the parts, groups, times and systems the score holds. Staves, measure count and the first
 * time signature are written even for an empty score, which gets 0 measures and the default time.
 * Lists for differing times, systems, groups and full-name measures appear just when they have
 * entries.
 */
#include "app/musicxml/NtvMusicXmlScore.h"

nlohmann::ordered_json NtvMusicXmlScore::ToJson() const
{
    using json = nlohmann::ordered_json;
    json score = json::object();
    const int16_t measures = static_cast<int16_t>(m_times.size());
    score["measures"] = measures;
    const Time first = m_times.empty() ? Time{} : m_times.front();
    score["timeSignature"] = {first.beats, first.beatDuration};
    // Measures that differ from the first, as runs of equal neighbours.
    json others = json::array();
    // m counts from 1 and the vector from 0, so m_times[through] is the measure after through.
    // Times 4/4, 4/4, 3/4, 3/4, 4/4 give one run, measure 3 through 4.
    for (int16_t m = 1; m <= measures;) {
        const Time t = m_times[static_cast<size_t>(m - 1)];
        int16_t through = m;
        while (through < measures && m_times[static_cast<size_t>(through)] == t)
            ++through;
        if (!(t == first))
            others.push_back({{"measure", m}, {"through", through}, {"timeSignature", {t.beats, t.beatDuration}}});
        m = static_cast<int16_t>(through + 1);
    }
    if (!others.empty())
        score["timeSignatures"] = std::move(others);
    score["measuresPerSystem"] = kMeasuresPerSystem;
    if (!m_systemStarts.empty()) {
        json systems = json::array();
        for (size_t i = 0; i < m_systemStarts.size(); ++i) {
            // The end is exclusive: starts 1 and 5 in 8 measures give 1 to 5 and 5 to 9.
            const int end = i + 1 < m_systemStarts.size() ? m_systemStarts[i + 1] : measures + 1;
            systems.push_back({{"first", m_systemStarts[i]}, {"end", end}});
        }
        score["systems"] = std::move(systems);
    }
    json staves = json::array();
    int id = 0;
    for (const Part &part : m_parts) {
        if (part.staves < 2) {
            staves.push_back({{"id", ++id}, {"full", part.full}, {"abbrev", part.abbrev}});
            continue;
        }
        // The ids count on across parts, so they stay the staff numbers that the groups refer to.
        for (int16_t i = 0; i < part.staves; ++i)
            staves.push_back({{"id", ++id}, {"full", ""}, {"abbrev", ""}});
    }
    score["staves"] = std::move(staves);
    if (!m_groups.empty()) {
        json groups = json::array();
        for (const Group &g : m_groups)
            groups.push_back({{"first", g.first}, {"last", g.last}, {"full", g.full}, {"abbrev", g.abbrev}});
        score["groups"] = std::move(groups);
    }
    if (!m_fullNameMeasures.empty())
        score["fullNameMeasures"] = m_fullNameMeasures;
    return score;
}
