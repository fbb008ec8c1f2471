/*
 * Turns the outcome of one or several picks into a JSON report and into lines for the terminal.
 * Build makes the whole report of one pick, while Head makes one without systems that Write
 * completes by drawing and writing a system at a time. PickFields supplies the keys shared by both
 * report forms, and PickLines does the same for both forms of Summary. Host texts pass through
 * Shown, which converts them to UTF-8, before they are put in the output.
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
    // The text is 10 characters, so it fits the buffer with its end mark; 0x1A gives "0x0000001A".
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
    // For "Longtitle 2:1" the last space is at 9, so the label is "2:1" and its colon is at 1. A
    // description without a space is taken as the label whole.
    const size_t space = description.rfind(' ');
    const std::string label = description.substr(space == std::string::npos ? 0 : space + 1);
    const size_t colon = label.find(':');
    // Both sides of the colon must hold something, so ":1" and "2:" get no note.
    if (colon == std::string::npos || colon == 0 || colon + 1 == label.size())
        return {};
    // Only digits may stand beside the first colon, so "1:2:3" is refused at its second one. The
    // cast is needed because isdigit is undefined for negative char values.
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
    // The JSON library makes an object of a list of pairs that start with a string. The position
    // starts with a number, so it becomes a two-element array.
    return {{idKey, n.id}, {"name", Shown(n.name)}, {"full", n.full}, {"position", {n.position[0], n.position[1]}}};
}

json System(const NtvDrawnSystem &s)
{
    // Explicit arrays keep an empty list as [] in the report; a plain json value would print as
    // null.
    json staves = json::array(), groups = json::array();
    for (const NtvDrawnName &n : s.staves)
        staves.push_back(Name(n, "staff"));
    for (const NtvDrawnName &g : s.groups) {
        json entry = Name(g, "group");
        entry["first"] = g.firstSlot;
        entry["last"] = g.lastSlot;
        groups.push_back(entry);
    }
    return {{"number", s.number}, {"firstMeasure", s.firstMeasure}, {"end", s.end},
            {"list", s.list},     {"staves", staves},               {"groups", groups}};
}

json MenuItems(const NtvPickOutcome &outcome)
{
    json items = json::array();
    for (const NtvPickMenuItem &item : outcome.menu)
        items.push_back({{"index", item.index},
                         {"text", Shown(item.text)},
                         {"description", Shown(item.description)},
                         {"enabled", item.enabled}});
    return items;
}

/* What one pick did: the keys a report of one pick shares with each entry of picks. */
void PickFields(json &report, const NtvPickOutcome &outcome, const NtvHostRegion *selection)
{
    report["result"] = outcome.result;
    report["changed"] = outcome.changed;
    // The bare json() is null, which is how a pick without a selection is reported.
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
    // An empty answer means no remembered choice replied, and it is reported as null, not as an
    // empty text.
    report["remembered"] = outcome.rememberedAnswer.empty() ? json() : json(outcome.rememberedAnswer);
}

} // namespace

json NtvReport::Systems(const std::vector<NtvDrawnSystem> &systems)
{
    json out = json::array();
    for (const NtvDrawnSystem &s : systems)
        out.push_back(System(s));
    return out;
}

// Gives a single pick the flat form of Build and several picks the form with a picks array. The
// series must hold at least one pick, because the module version and the menu are taken from the
// first.
json NtvReport::Head(uint32_t hostVersion, const NtvPickSeries &series, const std::vector<NtvHostRegion> &selections)
{
    if (series.picks.size() == 1)
        return Build(hostVersion, series.picks.front(), selections.empty() ? nullptr : &selections.front(), {});
    const NtvPickOutcome &first = series.picks.front();
    json report;
    report["hostVersion"] = Hex(hostVersion);
    report["moduleVersion"] = Hex(first.moduleVersion);
    report["changed"] = series.Changed();
    report["menu"] = {{"index", first.menuIndex}, {"enabled", first.enabled}, {"items", MenuItems(first)}};
    json picks = json::array();
    for (size_t i = 0; i < series.picks.size(); ++i) {
        json pick;
        // Selections are matched to picks by index. When there are fewer selections than picks,
        // the later picks report null.
        PickFields(pick, series.picks[i], i < selections.size() ? &selections[i] : nullptr);
        pick["enabled"] = series.picks[i].enabled;
        picks.push_back(pick);
    }
    report["picks"] = picks;
    report["systems"] = json::array();
    return report;
}

// Writes the head up to its empty systems array, then streams the systems, so the whole list is
// never held as one JSON value. The layout depends on the indent of 2 used by both dump calls.
void NtvReport::Write(std::ostream &out, json head, const NtvHostDocument &document, bool pageViewOfScore,
                      const std::function<void(int16_t)> &written)
{
    // The keys are sorted and "systems" comes last, so its empty array ends the text and
    // the systems are written in its place, each indented as dump(2) indents it there.
    head["systems"] = json::array();
    std::string text = head.dump(2);
    const std::string empty = "[]\n}";
    // Cuts the closing "[]", newline and brace, 4 characters, so the text ends right after the
    // systems key and its colon.
    text.resize(text.size() - empty.size());
    out << text;
    bool any = false;
    NtvDrawing::ForEachSystem(document, pageViewOfScore, [&](const NtvDrawnSystem &s) {
        const std::string element = System(s).dump(2);
        // The first system opens the array and each later one is preceded by a comma. Both start 4
        // spaces in, the depth of an element inside the report's array.
        out << (any ? ",\n    " : "[\n    ");
        size_t from = 0;
        // Copies the element line by line and adds 4 spaces after each newline, because dump
        // indented it as if it stood at the left margin. The last line has no newline and is
        // written after the loop.
        for (size_t newline = element.find('\n'); newline != std::string::npos;
             from = newline + 1, newline = element.find('\n', from))
            out.write(element.data() + from, static_cast<std::streamsize>(newline + 1 - from)) << "    ";
        out.write(element.data() + from, static_cast<std::streamsize>(element.size() - from));
        any = true;
        if (written)
            written(s.number);
        // Tells ForEachSystem whether the stream still accepts output.
        return static_cast<bool>(out);
    });
    // With no system drawn the array was not opened, so the cut "[]" is put back before the
    // closing brace.
    out << (any ? "\n  ]\n}\n" : "[]\n}\n");
}

json NtvReport::Build(uint32_t hostVersion, const NtvPickOutcome &outcome, const NtvHostRegion *selection,
                      const std::vector<NtvDrawnSystem> &systems)
{
    json report;
    report["hostVersion"] = Hex(hostVersion);
    report["moduleVersion"] = Hex(outcome.moduleVersion);
    report["menu"] = {{"index", outcome.menuIndex}, {"enabled", outcome.enabled}, {"items", MenuItems(outcome)}};
    // Shared with the entries of a picks array, so a key added there appears in both report forms.
    PickFields(report, outcome, selection);
    report["systems"] = Systems(systems);
    return report;
}

namespace {

// Kept apart from PickLines so that a series can print the menu once, from its first pick.
std::string MenuLines(const NtvPickOutcome &outcome)
{
    std::string s;
    for (const NtvPickMenuItem &item : outcome.menu)
        s += "menu [" + std::to_string(item.index) + "] " + Shown(item.text) + (item.enabled ? " (enabled)" : " (disabled)") +
             "\n";
    return s;
}

std::string PickLines(const NtvPickOutcome &outcome)
{
    std::string s = "picked item " + std::to_string(outcome.menuIndex) + (outcome.enabled ? " (enabled)" : " (disabled)") +
                    ": result " + std::to_string(outcome.result) + "\n";
    for (const NtvHostDialogRecord &d : outcome.questions)
        s += "question: " + Shown(d.text) + "\n  answer: " + NtvPick::AnswerText(d) +
             (d.checked ? " (do not show again)" : "") + "\n";
    for (const NtvHostAlert &a : outcome.alerts)
        s += "alert: " + Shown(a.text) + "\n";
    if (outcome.editState == "none")
        s += "edit: none\n";
    else
        s += "edit: \"" + Shown(outcome.editDescription) + "\" " + outcome.editState +
             (outcome.leftOpen ? " (left open by the module, cancelled by the host)" : "") +
             LabelNote(outcome.editDescription) + "\n";
    // Why answers an empty text when there is nothing to explain, and then no blank line is added.
    if (const std::string why = NtvReport::Why(outcome); !why.empty())
        s += why + "\n";
    return s;
}

} // namespace

std::string NtvReport::Summary(const NtvPickOutcome &outcome) { return MenuLines(outcome) + PickLines(outcome); }

std::string NtvReport::Summary(const NtvPickSeries &series, const std::vector<std::string> &selections)
{
    // A single pick is shown without the "pick 1 of 1" heading and without the closing count.
    if (series.picks.size() == 1)
        return Summary(series.picks.front());
    std::string s = MenuLines(series.picks.front());
    size_t changed = 0;
    for (size_t i = 0; i < series.picks.size(); ++i) {
        s += "pick " + std::to_string(i + 1) + " of " + std::to_string(series.picks.size()) +
             (i < selections.size() ? ": --select " + selections[i] : std::string()) + "\n" +
             PickLines(series.picks[i]);
        // Counts changed picks for the last line: three picks of which one changed the score give
        // "1 of 3 picks changed the score".
        changed += series.picks[i].changed ? 1 : 0;
    }
    s += std::to_string(changed) + " of " + std::to_string(series.picks.size()) + " picks changed the score\n";
    return s;
}

// The first reason that fits is returned, so the order of the tests is the order of precedence.
// What the command itself reported comes before guesses from the menu and the measure, and the
// last return catches what is left.
std::string NtvReport::Why(const NtvPickOutcome &outcome)
{
    // A changed score needs no reason, but a remembered answer is still mentioned, since the user
    // saw no question.
    if (outcome.changed)
        return outcome.rememberedAnswer.empty() ? std::string() : Remembered(outcome);
    const std::string nothing = "nothing changed: ";
    if (outcome.unchangedEdit)
        return nothing + "the edit \"" + Shown(outcome.editDescription) +
               "\" left every record as it was (the system already shows the full names)";
    if (!outcome.alerts.empty())
        return nothing + "the command reported \"" + Shown(outcome.alerts.front().text) + "\"";
    if (!outcome.questions.empty()) {
        // The last question decides. A "yes" explains nothing, so it falls through to the tests
        // below.
        const std::string answer = NtvPick::AnswerText(outcome.questions.back());
        if (answer == "close")
            return nothing + "the question was closed without an answer";
        if (answer != "yes")
            return nothing + "the question was answered " + answer;
    }
    if (!outcome.rememberedAnswer.empty())
        return nothing + Remembered(outcome);
    // Tested before enabled, so an index the menu lacks is not called disabled. With 4 items, 3 is
    // the highest index that passes.
    if (outcome.menuIndex < 0 || static_cast<size_t>(outcome.menuIndex) >= outcome.menu.size())
        return nothing + "the module lists no menu item " + std::to_string(outcome.menuIndex);
    // The hint about --select is given only when the pick had no selection; with one, the item is
    // disabled for another reason.
    if (!outcome.enabled)
        return nothing + "menu item " + std::to_string(outcome.menuIndex) + " is disabled" +
               (outcome.hadSelection ? "" : " (it needs a selection: --select)");
    if (outcome.systemFirstMeasure == 1)
        return nothing + "measure 1 already shows full names (the first system always does)";
    return nothing + "the pick answered " + std::to_string(outcome.result) + " and its edit is " + outcome.editState;
}
