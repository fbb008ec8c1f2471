/*
 * The report of `notavia run`: what the pick did and what the host draws afterwards,
 * as JSON.
 *
 *   result     the pick's result
 *   menu       { index, enabled, items: [ { index, text, description, enabled } ] }
 *   selection  { start, end: { list, slot, measure, position } } or null
 *   edit       { description, state: ended | cancelled | undone | none, leftOpen }
 *   alerts     [ { kind, text } ]
 *   questions  [ { text, answer: yes | no | close | ..., dontShowAgain } ]
 *   systems    [ { number, firstMeasure, end, list,
 *                  staves: [ { staff, name, full, position: [h, v] } ],
 *                  groups: [ { group, name, full, position: [h, v], first, last } ] } ]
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
    /* Writes the JSON to path; throws NtvAppError when it cannot. */
    static void Write(const std::string &path, const nlohmann::json &report);
    /* A few lines for the terminal: menu, pick, edit, alerts, questions. */
    static std::string Summary(const NtvPickOutcome &outcome);
};

#endif
