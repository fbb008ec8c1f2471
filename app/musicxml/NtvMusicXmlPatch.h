/*
 * Changes the names a MusicXML document (score-partwise) displays from given measures
 * on, in the document's own text: every byte outside the touched print elements stays
 * as written (declaration, DOCTYPE, comments, character references, whitespace, the
 * music).
 *
 * A scanner walks the raw text once, element by element (comments, processing
 * instructions, CDATA sections and the DOCTYPE skipped whole), and notes for each part
 * (the part elements of the document element, by id) the measures asked for and their
 * print elements. Each part's part-abbreviation-display in such a print is replaced, or
 * added as the print's last child (its place in the schema's order); a measure without
 * a print gets one as its first child. Inserted names are written in the document's
 * declared encoding when it is UTF-8, else as character references.
 */
#ifndef NTV_APP_MUSICXML_NTVMUSICXMLPATCH_H
#define NTV_APP_MUSICXML_NTVMUSICXMLPATCH_H

#include <cstdint>
#include <string>
#include <vector>

class NtvMusicXmlPatch {
public:
    /* The names shown from one measure on: names[p] (a score-file text, UTF-8 with the
     * host's text tags) for the part of index p in the part list. */
    struct Edit {
        int32_t measure = 0; /* from 1: the measure's place in each part */
        std::vector<std::string> names;
    };

    /* text with each edit applied; partIds are the parts' ids in part-list order.
     * Throws NtvAppError (status 2, naming name) when a part or a measure to change is
     * not found in the text or the text ends inside markup. */
    static std::string Apply(const std::string &text, const std::vector<std::string> &partIds,
                             const std::vector<Edit> &edits, const std::string &name);

    /* text with the music of every measure (each child but print and attributes) left
     * out but for its line breaks and, before what is kept on the same line, a space a
     * character, so that what is left stands at the same lines and columns. A reader of the names and the layout reads
     * it in a fraction of the time and memory. Throws NtvAppError (status 2) on an end
     * tag that closes no open element of its name. */
    static std::string Outline(const std::string &text, const std::string &name);

    /* The part-abbreviation-display element of a score-file name: one display-text per
     * run (with its font and size), accidental-text for the signs; non-ASCII as
     * character references unless utf8. */
    static std::string Display(const std::string &name, bool utf8);
};

#endif
