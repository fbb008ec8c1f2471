/*
 * The report of `notavia run`: what the pick did and what the host draws afterwards,
 * as JSON. The host's texts are decoded from its code page, so the report is UTF-8.
 *
 *   result     the pick's result
 *   changed    the pick changed the score
 *   menu       { index, enabled, items: [ { index, text, description, enabled } ] }
 *   selection  { start, end: { list, slot, measure, position } } or null
 *   edit       { description, state: ended | cancelled | undone | none, leftOpen }
 *   alerts     [ { kind, text } ]
 *   questions  [ { text, answer: yes | no | close | ..., dontShowAgain } ]
 *   remembered the answer a remembered choice gave to the question (yes or no), or null
 *   systems    [ { number, firstMeasure, end, list,
 *                  staves: [ { staff, name, full, position: [h, v] } ],
 *                  groups: [ { group, name, full, position: [h, v], first, last } ] } ]
 *              (only when the systems were drawn)
 *
 * A run of several picks reports hostVersion, moduleVersion, changed (by any pick), menu
 * and systems as above, and under picks one entry per pick in order:
 *   { selection, result, changed, enabled, edit, alerts, questions, remembered }.
 */
#ifndef NTV_APP_NTVREPORT_H
#define NTV_APP_NTVREPORT_H

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/NtvPick.h"
#include "host/NtvDrawing.h"

class NtvHostDocument;

class NtvReport {
public:
    static nlohmann::json Build(uint32_t hostVersion, const NtvPickOutcome &outcome, const NtvHostRegion *selection,
                                const std::vector<NtvDrawnSystem> &systems);
    /* The report of a run of one or several picks, without its systems (an empty array);
     * selections as picked, none for a pick without a selection. */
    static nlohmann::json Head(uint32_t hostVersion, const NtvPickSeries &series,
                               const std::vector<NtvHostRegion> &selections);
    /* Writes the report head with every system of document in place of its empty systems,
     * a system at a time, as head.dump(2) would write them all; written is told the number
     * of each system written. */
    static void Write(std::ostream &out, nlohmann::json head, const NtvHostDocument &document, bool pageViewOfScore,
                      const std::function<void(int16_t)> &written = {});
    /* The systems part alone. */
    static nlohmann::json Systems(const std::vector<NtvDrawnSystem> &systems);
    /* A few lines for the terminal: menu, pick, questions, alerts, edit, and one line
     * that says why when the pick changed nothing. */
    static std::string Summary(const NtvPickOutcome &outcome);
    /* The same for several picks: the menu once, then each pick under its --select text. */
    static std::string Summary(const NtvPickSeries &series, const std::vector<std::string> &selections);
    /* The one line of why the pick changed nothing ("nothing changed: ..."), or how a
     * remembered choice answered the question; empty when there is nothing to say. */
    static std::string Why(const NtvPickOutcome &outcome);
};

#endif
