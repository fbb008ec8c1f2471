/*
 * A score read from MusicXML, in the terms of the host's readable score file: the
 * parts as the staves of list 0 (staff numbers 1, 2, ... in order; a part of several
 * staves as that many, unnamed, under a group of its names), the part groups as groups
 * of list 0, each measure's time signature, the systems, and the measures
 * whose systems draw the full names. Names are score-file texts (UTF-8 with the
 * host's text tags). Warnings list what the host cannot carry.
 */
#ifndef NTV_APP_MUSICXML_NTVMUSICXMLSCORE_H
#define NTV_APP_MUSICXML_NTVMUSICXMLSCORE_H

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class NtvMusicXmlScore {
public:
    struct Part {
        std::string id; /* the MusicXML part id */
        std::string full;
        std::string abbrev;
        int16_t staves = 1; /* a part of several staves has them as staves without names under its group */
    };
    struct Group {
        int16_t first = 0; /* staff numbers, from 1 */
        int16_t last = 0;
        std::string full;
        std::string abbrev;
    };
    struct Time {
        int16_t beats = 4;
        int16_t beatDuration = 1024; /* quarter = 1024 */
        bool operator==(const Time &) const = default;
    };

    std::vector<Part> m_parts;
    std::vector<Group> m_groups;
    std::vector<Time> m_times;           /* one per measure */
    std::vector<int16_t> m_systemStarts; /* first measures of the systems, from 1; empty: the layout rule */
    std::vector<int16_t> m_fullNameMeasures;
    std::vector<std::string> m_warnings;

    /* Measures per system of the layout rule, used when the file gives no systems. */
    static constexpr int16_t kMeasuresPerSystem = 4;

    /* The readable score file of this score. */
    nlohmann::ordered_json ToJson() const;
};

#endif
