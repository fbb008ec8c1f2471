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
 */
#ifndef NTV_APP_NTVREPORT_H
#define NTV_APP_NTVREPORT_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/NtvPick.h"
#include "host/NtvDrawing.h"

class NtvReport {
public:
    static nlohmann::json Build(uint32_t hostVersion, const NtvPickOutcome &outcome, const NtvHostRegion *selection,
                                const std::vector<NtvDrawnSystem> &systems);
    /* The systems part alone. */
    static nlohmann::json Systems(const std::vector<NtvDrawnSystem> &systems);
    /* A few lines for the terminal: menu, pick, questions, alerts, edit, and one line
     * that says why when the pick changed nothing. */
    static std::string Summary(const NtvPickOutcome &outcome);
    /* The one line of why the pick changed nothing ("nothing changed: ..."), or how a
     * remembered choice answered the question; empty when there is nothing to say. */
    static std::string Why(const NtvPickOutcome &outcome);
};

#endif
