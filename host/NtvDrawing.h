/*
 * What the host draws: for each system of a document, the staves of the staff list
 * it shows with the name drawn beside each, and the groups of that list with theirs.
 *
 * Everything is computed from the document's records, read through the record calls
 * as the module would read them, never from what a module did:
 *  - a system's list is its own (flag 0x4000: the list numbered as the system), else
 *    in page view of the score the list that pfMS names (offset 80), else list 0;
 *  - each staff is read as in effect at the system's first measure (the SOSC record,
 *    staff styles applied);
 *  - the full name is drawn on system 1, and, on hosts of version 0x10000000 and
 *    later, on a system whose first measure carries both full-names bits; every
 *    other system draws the abbreviated name;
 *  - a staff name is drawn at its position record when that record exists and has
 *    the own-position bit, else at the document default pfND; a group's full name at
 *    its own values with bit 0x2000 of its word at 20, its abbreviated name with bit
 *    0x4000, else at the default pfGD;
 *  - each measure carries the label its measure number region gives it.
 * The name listed is the plain text of the raw text (text tags replaced); the picture
 * draws the raw text itself, in the fonts and sizes its tags set.
 *
 * A walk costs, per system, its staves plus its groups plus its measures: staff lists,
 * the names of staves that no style changes, the groups of each list and the measure
 * number regions are read once per walk, and group slots come from the document's
 * slot index. A walk hands out one system at a time, so nothing grows with the score
 * but the output.
 *
 * The picture's geometry, in pixels, which are the units of the position values too:
 * a name's first value moves its right end from the start of the staff lines (negative
 * is to the left), its second moves it up from the staff's middle line (a group name:
 * from the middle of the group's staves). Right to left from the staff lines lie the
 * staff names, the group brackets (a group inside another further left) and the group
 * names: a staff name ends at least a small gap left of the staff lines, a group name
 * a gap left of every bracket and of any group name beside it, so that a position moves
 * a name further left but never into what lies to its right; the left margin fits the
 * widest name. A name with line breaks draws a line for each, centred on its place.
 */
#ifndef NTV_HOST_NTVDRAWING_H
#define NTV_HOST_NTVDRAWING_H

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class NtvHostDocument;

/* One staff or group name as drawn. */
struct NtvDrawnName {
    int16_t id = 0;        /* staff number, or group number */
    std::string name;      /* plain text drawn; empty when the slot holds no text */
    std::string raw;       /* the raw text with its text tags, host bytes */
    bool full = false;     /* the full-name slot is drawn (else the abbreviated one) */
    int16_t position[2] = {0, 0};
    int16_t firstSlot = 0; /* groups: slots of the first and last staff in the list */
    int16_t lastSlot = 0;
};

/* One system as drawn. */
struct NtvDrawnSystem {
    int16_t number = 0;
    int16_t firstMeasure = 0;
    int16_t end = 0; /* exclusive */
    int16_t list = 0;
    std::vector<NtvDrawnName> staves;
    std::vector<NtvDrawnName> groups;
    /* The label of each measure from firstMeasure to end - 1 (host bytes). */
    std::vector<std::string> measureLabels;
    /* The measure number region that holds the first measure; 0 when none does. */
    int16_t firstRegion = 0;
};

class NtvDrawing {
public:
    /* Hands every system of the document to visit, in order, until visit answers
     * false. The system handed over is reused for the next one: copy what you keep.
     * pageViewOfScore: the host shows page view of the score (not a part). */
    static void ForEachSystem(const NtvHostDocument &doc, bool pageViewOfScore,
                              const std::function<bool(const NtvDrawnSystem &)> &visit);
    /* Every system of the document, in order. */
    static std::vector<NtvDrawnSystem> Systems(const NtvHostDocument &doc, bool pageViewOfScore);

    /* A listing of the systems, one line per staff and group, a line break in a name
     * shown as \r or \n; UTF-8. */
    static void Text(const NtvDrawnSystem &system, std::ostream &out);
    static std::string Text(const std::vector<NtvDrawnSystem> &systems);

    /* An SVG picture: each system's staves with the names drawn, the measures with
     * their labels and the group brackets with the group names; one titled panel per
     * entry of panels. Titles are UTF-8. */
    struct Panel {
        std::string title;
        std::vector<NtvDrawnSystem> systems;
    };
    static void Svg(const std::vector<Panel> &panels, std::ostream &out);
    static std::string Svg(const std::vector<Panel> &panels);
    /* The picture of every system of a document under one title, streamed: the
     * document is walked twice (the picture's size, then the drawing). */
    static void Svg(const NtvHostDocument &doc, bool pageViewOfScore, const std::string &title, std::ostream &out);

    /* The plain text of a raw text: text tags ^name(argument) replaced (^flat by b,
     * ^sharp and the like by #, ^nfx by < or > where the effect changes, the others
     * removed); a caret without a complete tag is kept as it stands. */
    static std::string PlainText(const std::string &raw);
};

#endif
