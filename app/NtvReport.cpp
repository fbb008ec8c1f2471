#include "app/NtvReport.h"

#include <cstdio>
#include <fstream>

#include "app/NtvAppError.h"

using json = nlohmann::json;

namespace {

std::string Hex(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(value));
    return buffer;
}

json Point(const NtvEndPoint &p)
{
    /* Packed fields are copied out before they are bound to references. */
    const int list = p.list, slot = p.slot, measure = p.measure;
    const int32_t position = p.position;
    return {{"list", list}, {"slot", slot}, {"measure", measure}, {"position", position}};
}

json Name(const NtvDrawnName &n, const char *idKey)
{
    return {{idKey, n.id}, {"name", n.name}, {"full", n.full}, {"position", {n.position[0], n.position[1]}}};
}

} // namespace

json NtvReport::Systems(const std::vector<NtvDrawnSystem> &systems)
{
    json out = json::array();
    for (const NtvDrawnSystem &s : systems) {
        json staves = json::array(), groups = json::array();
        for (const NtvDrawnName &n : s.staves)
            staves.push_back(Name(n, "staff"));
        for (const NtvDrawnName &g : s.groups) {
            json entry = Name(g, "group");
            entry["first"] = g.firstSlot;
            entry["last"] = g.lastSlot;
            groups.push_back(entry);
        }
        out.push_back({{"number", s.number},
                       {"firstMeasure", s.firstMeasure},
                       {"end", s.end},
                       {"list", s.list},
                       {"staves", staves},
                       {"groups", groups}});
    }
    return out;
}

json NtvReport::Build(uint32_t hostVersion, const NtvPickOutcome &outcome, const NtvHostRegion *selection,
                      const std::vector<NtvDrawnSystem> &systems)
{
    json report;
    report["hostVersion"] = Hex(hostVersion);
    report["moduleVersion"] = Hex(outcome.moduleVersion);
    report["result"] = outcome.result;
    json items = json::array();
    for (const NtvPickMenuItem &item : outcome.menu)
        items.push_back({{"index", item.index},
                         {"text", item.text},
                         {"description", item.description},
                         {"enabled", item.enabled}});
    report["menu"] = {{"index", outcome.menuIndex}, {"enabled", outcome.enabled}, {"items", items}};
    report["selection"] = selection ? json{{"start", Point(selection->start)}, {"end", Point(selection->end)}} : json();
    report["edit"] = {
        {"description", outcome.editDescription}, {"state", outcome.editState}, {"leftOpen", outcome.leftOpen}};
    json alerts = json::array();
    for (const NtvHostAlert &a : outcome.alerts)
        alerts.push_back({{"kind", a.kind}, {"text", a.text}});
    report["alerts"] = alerts;
    json questions = json::array();
    for (const NtvHostDialogRecord &d : outcome.questions)
        questions.push_back({{"text", d.text}, {"answer", NtvPick::AnswerText(d)}, {"dontShowAgain", d.checked}});
    report["questions"] = questions;
    report["systems"] = Systems(systems);
    return report;
}

void NtvReport::Write(const std::string &path, const json &report)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.dump(2) << "\n";
    out.flush();
    if (!out)
        throw NtvAppError("cannot write the report " + path);
}

std::string NtvReport::Summary(const NtvPickOutcome &outcome)
{
    std::string s;
    for (const NtvPickMenuItem &item : outcome.menu)
        s += "menu [" + std::to_string(item.index) + "] " + item.text + (item.enabled ? " (enabled)" : " (disabled)") +
             "\n";
    s += "picked item " + std::to_string(outcome.menuIndex) + (outcome.enabled ? " (enabled)" : " (disabled)") +
         ": result " + std::to_string(outcome.result) + "\n";
    for (const NtvHostDialogRecord &d : outcome.questions)
        s += "question: " + d.text + "\n  answer: " + NtvPick::AnswerText(d) +
             (d.checked ? " (do not show again)" : "") + "\n";
    for (const NtvHostAlert &a : outcome.alerts)
        s += "alert: " + a.text + "\n";
    if (outcome.editState == "none")
        s += "edit: none\n";
    else
        s += "edit: \"" + outcome.editDescription + "\" " + outcome.editState +
             (outcome.leftOpen ? " (left open by the module, cancelled by the host)" : "") + "\n";
    return s;
}
