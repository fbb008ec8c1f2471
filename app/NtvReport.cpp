/*
 * Turns the outcome of a pick into two forms: a JSON report (Build, with Systems for the drawn
 * part) and a few terminal lines (Summary, which ends with the reason from Why). Texts that come
 * from the host pass through Shown, so both forms are UTF-8. The functions keep no state and work
 * from their arguments alone.
 */
#include "app/NtvReport.h"

#include <cctype>
#include <cstdio>

#include "app/NtvAppError.h"
#include "host/NtvCodePage.h"

using json = nlohmann::json;

namespace {

std::string Hex(uint32_t value)
{
    char buffer[16];
    // Pads to eight digits, so 255 becomes "0x000000FF"; the ten characters and the closing null
    // fit the buffer.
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

/* A text of the host, for the report and the terminal. */
std::string Shown(const std::string &hostText) { return NtvCodePage::ToUtf8(hostText); }

/* The label of an edit description ("Longtitle 2:1") explained where it names a
 * measure number region ("2:1": number 1 in region 2); empty for a plain number. */
std::string LabelNote(const std::string &description)
{
    // With "Longtitle 2:1" the last space is at 9, the label is "2:1" and its colon is at 1, which
    // gives region 2 and number 1. Without a space the whole description is the label.
    const size_t space = description.rfind(' ');
    const std::string label = description.substr(space == std::string::npos ? 0 : space + 1);
    const size_t colon = label.find(':');
    // A colon at either end, as in ":1" or "2:", leaves one number missing, so there is no note.
    if (colon == std::string::npos || colon == 0 || colon + 1 == label.size())
        return {};
    // A second colon fails the digit test too, so "1:2:3" gets no note. The cast is needed because
    // isdigit is undefined for negative char values, which bytes above 127 can be.
    for (size_t i = 0; i < label.size(); ++i)
        if (i != colon && !std::isdigit(static_cast<unsigned char>(label[i])))
            return {};
    return " (" + label + " is the measure numbered " + label.substr(colon + 1) + " in measure number region " +
           label.substr(0, colon) + ")";
}

/* Where the remembered answer is kept and how to forget it. */
std::string Remembered(const NtvPickOutcome &outcome)
{
    return "the question was answered " + outcome.rememberedAnswer +
           " from a remembered choice (\"Do not show again.\"), kept in " + outcome.settingsPlace +
           " as the value \"" + NtvPick::kRememberedValue + "\" of [HKEY_CURRENT_USER\\" + NtvPick::kRememberedKey +
           "]; delete that value to be asked again";
}

json Name(const NtvDrawnName &n, const char *idKey)
{
    // A braced list becomes a JSON object when its elements are pairs that start with a string;
    // the two position numbers do not, so they become an array.
    return {{idKey, n.id}, {"name", Shown(n.name)}, {"full", n.full}, {"position", {n.position[0], n.position[1]}}};
}

} // namespace

json NtvReport::Systems(const std::vector<NtvDrawnSystem> &systems)
{
    // Starts as an array rather than a default json, so that no systems are reported as [] and not
    // as null. The same holds for staves and groups below, and for the lists in Build.
    json out = json::array();
    for (const NtvDrawnSystem &s : systems) {
        json staves = json::array(), groups = json::array();
        for (const NtvDrawnName &n : s.staves)
            staves.push_back(Name(n, "staff"));
        for (const NtvDrawnName &g : s.groups) {
            // A group has the fields of a staff entry plus the first and last slot it spans.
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
    report["changed"] = outcome.changed;
    json items = json::array();
    for (const NtvPickMenuItem &item : outcome.menu)
        items.push_back({{"index", item.index},
                         {"text", Shown(item.text)},
                         {"description", Shown(item.description)},
                         {"enabled", item.enabled}});
    report["menu"] = {{"index", outcome.menuIndex}, {"enabled", outcome.enabled}, {"items", items}};
    // A null selection pointer becomes JSON null; the pointer is not read in that case.
    report["selection"] = selection ? json{{"start", Point(selection->start)}, {"end", Point(selection->end)}} : json();
    report["edit"] = {
        {"description", Shown(outcome.editDescription)}, {"state", outcome.editState}, {"leftOpen", outcome.leftOpen}};
    json alerts = json::array();
    for (const NtvHostAlert &a : outcome.alerts)
        alerts.push_back({{"kind", a.kind}, {"text", Shown(a.text)}});
    report["alerts"] = alerts;
    json questions = json::array();
    for (const NtvHostDialogRecord &d : outcome.questions)
        questions.push_back({{"text", Shown(d.text)}, {"answer", NtvPick::AnswerText(d)}, {"dontShowAgain", d.checked}});
    report["questions"] = questions;
    // An empty string means no remembered choice answered, and is reported as null.
    report["remembered"] = outcome.rememberedAnswer.empty() ? json() : json(outcome.rememberedAnswer);
    report["systems"] = Systems(systems);
    return report;
}

std::string NtvReport::Summary(const NtvPickOutcome &outcome)
{
    std::string s;
    for (const NtvPickMenuItem &item : outcome.menu)
        s += "menu [" + std::to_string(item.index) + "] " + Shown(item.text) + (item.enabled ? " (enabled)" : " (disabled)") +
             "\n";
    // Prints the index that was asked for, even when the menu lists no such item; Why then
    // explains it.
    s += "picked item " + std::to_string(outcome.menuIndex) + (outcome.enabled ? " (enabled)" : " (disabled)") +
         ": result " + std::to_string(outcome.result) + "\n";
    for (const NtvHostDialogRecord &d : outcome.questions)
        s += "question: " + Shown(d.text) + "\n  answer: " + NtvPick::AnswerText(d) +
             (d.checked ? " (do not show again)" : "") + "\n";
    for (const NtvHostAlert &a : outcome.alerts)
        s += "alert: " + Shown(a.text) + "\n";
    // The state "none" has no description worth quoting, so the label note and the left-open
    // remark are skipped with it.
    if (outcome.editState == "none")
        s += "edit: none\n";
    else
        s += "edit: \"" + Shown(outcome.editDescription) + "\" " + outcome.editState +
             (outcome.leftOpen ? " (left open by the module, cancelled by the host)" : "") +
             LabelNote(outcome.editDescription) + "\n";
    // Why can also speak when the score did change, namely when a remembered choice answered the
    // question.
    if (const std::string why = Why(outcome); !why.empty())
        s += why + "\n";
    return s;
}

// The tests run in order of precedence and the first that applies gives the line. An alert
// therefore wins over a question, and a question over the state of the menu item.
std::string NtvReport::Why(const NtvPickOutcome &outcome)
{
    if (outcome.changed)
        return outcome.rememberedAnswer.empty() ? std::string() : Remembered(outcome);
    const std::string nothing = "nothing changed: ";
    if (!outcome.alerts.empty())
        return nothing + "the command reported \"" + Shown(outcome.alerts.front().text) + "\"";
    if (!outcome.questions.empty()) {
        // Only the last question counts here. A "yes" does not explain an unchanged score, so it
        // falls through to the tests below.
        const std::string answer = NtvPick::AnswerText(outcome.questions.back());
        if (answer == "close")
            return nothing + "the question was closed without an answer";
        if (answer != "yes")
            return nothing + "the question was answered " + answer;
    }
    // Reached when no alert was raised and no question ended in another answer than "yes"; the
    // line names the stored value so the user can delete it.
    if (!outcome.rememberedAnswer.empty())
        return nothing + Remembered(outcome);
    // The sign is tested before the cast, which would turn -1 into a huge number. With three
    // items, 0 to 2 pass and 3 is reported as not listed.
    if (outcome.menuIndex < 0 || static_cast<size_t>(outcome.menuIndex) >= outcome.menu.size())
        return nothing + "the module lists no menu item " + std::to_string(outcome.menuIndex);
    // The hint about --select is added only when the run had no selection.
    if (!outcome.enabled)
        return nothing + "menu item " + std::to_string(outcome.menuIndex) + " is disabled" +
               (outcome.hadSelection ? "" : " (it needs a selection: --select)");
    if (outcome.systemFirstMeasure == 1)
        return nothing + "measure 1 already shows full names (the first system always does)";
    // Last resort when no known cause fits: the raw result and edit state are given.
    return nothing + "the pick answered " + std::to_string(outcome.result) + " and its edit is " + outcome.editState;
}
