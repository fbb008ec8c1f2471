/*
 * Writes a host document as MusicXML (score-partwise): the staves of list 0 as parts
 * with their names (unnamed staves under a group of their own, as the host shows a
 * piano, as one part of that many staves with the group's names), the other groups of
 * list 0 as part groups, the measures with their time
 * signatures and a whole-measure rest each, and the systems as the host draws them.
 *
 * Every system starts with print new-system="yes". A system after the first on which
 * the host draws something other than the abbreviations (the full names after a pick)
 * carries, in each part, part-abbreviation-display with the name drawn there; the next
 * system that draws the abbreviations again restores them the same way. MusicXML has
 * no way to change a group's name in mid-score: where the host draws other group
 * names than the abbreviations, a warning says so.
 */
#ifndef NTV_APP_MUSICXML_NTVMUSICXMLWRITER_H
#define NTV_APP_MUSICXML_NTVMUSICXMLWRITER_H

#include <ostream>
#include <string>
#include <vector>

#include "host/NtvDrawing.h"

class NtvHostDocument;

class NtvMusicXmlWriter {
public:
    /* Writes doc, whose systems as drawn are systems, to out; what MusicXML cannot
     * carry adds a line to warnings. */
    static void Write(const NtvHostDocument &doc, const std::vector<NtvDrawnSystem> &systems, std::ostream &out,
                      std::vector<std::string> &warnings);
};

#endif
