#include "app/NtvPick.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cstddef>

#include "app/NtvAppError.h"
#include "app/NtvModuleLoader.h"
#include "app/NtvRegistrySession.h"
#include "host/NtvCodePage.h"
#include "host/NtvHostDialog.h"
#include "host/NtvHostDocument.h"
#include "sdk/NtvMenuItem.h"
#include "sdk/NtvRecords.h"
#include "winapi/NtvWin.h"
#include "winapi/NtvWinStandIn.h"

namespace {

/* The host lists at most this many items of one module. */
constexpr int32_t kMaxItems = 1000;

/* Saved setting number n of the command is kept as the value "TSSC" (21400 + n). */
constexpr int32_t kSavedSettingsBase = 21400;

/* The message id of the command's question: is the first measure of the system meant? */
constexpr int kQuestionId = 21402;

/* Alert controls: 1 is OK (Yes on a question), 2 Cancel (No), 4 the check box. */
constexpr int32_t kButtonYes = 1;
constexpr int32_t kButtonNo = 2;
constexpr int32_t kCheckBox = 4;

// A text that fills the whole field has no terminating zero, so the length is bounded by the
// field. The parameter is an array reference to keep sizeof the field's size and not a pointer's.
std::string Field(const char (&field)[NTV_MENU_TEXT_SIZE]) { return std::string(field, strnlen(field, sizeof field)); }

void SetTrace()
{
#ifdef _WIN32
    // The C runtime keeps its own copy of the environment beside the one of Win32, so both are
    // set. Run does this before it loads the module, which then finds the variable from its start.
    SetEnvironmentVariableA("NOTAVIA_TRACE", "1");
    _putenv("NOTAVIA_TRACE=1");
#else
    setenv("NOTAVIA_TRACE", "1", 1);
#endif
}

/* Holds Shift down (or lets it go) as the user would while picking. */
void SetShift(bool down)
{
#ifdef _WIN32
    // The whole key table is read, changed and written back, so other keys keep their state. The
    // high bit, 0x80, means down.
    BYTE keys[256];
    if (!GetKeyboardState(keys))
        std::memset(keys, 0, sizeof keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    keys[VK_LSHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
#else
    NtvWinSetShift(down);
#endif
}

/* The remembered answer of the question when the user hid it ("yes" or "no"), else "". */
std::string RememberedAnswer()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, NtvPick::kRememberedKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    // The record is two little-endian 16-bit numbers, the hidden flag and then the answer. Bytes
    // 01 00 06 00 give hidden 1 and answer 6, which is IDYES, so "yes". A value longer than 4
    // bytes makes the query fail and counts as nothing remembered.
    uint8_t record[4] = {0, 0, 0, 0};
    DWORD type = 0, size = sizeof record;
    const LSTATUS status = RegQueryValueExA(key, NtvPick::kRememberedValue, nullptr, &type, record, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || size < 2)
        return {};
    const int16_t hidden = static_cast<int16_t>(record[0] | record[1] << 8);
    const int16_t answer = size >= 4 ? static_cast<int16_t>(record[2] | record[3] << 8) : 0;
    // An answer stored without the flag does not count, because the question would still be shown.
    if (hidden != 1)
        return {};
    return answer == IDYES ? "yes" : "no";
}

/* The first measure of the system that holds measure (systems run on from measure 1
 * without gaps, so a search by number finds it); 0 when no system does. */
int16_t SystemStart(const NtvHostDocument &document, int16_t measure)
{
    // Systems are numbered from 1, and each record holds its first measure in bytes 8 and 9 and
    // the measure after its last in bytes 12 and 13. With systems 1 to 4, 5 to 8 and 9 to 12,
    // measure 6 tries system 2 first, finds 5 <= 6 < 9 and answers 5. Without systems the loop
    // never runs and the answer is 0.
    int16_t low = 1, high = document.SystemCount();
    while (low <= high) {
        const int16_t middle = static_cast<int16_t>(low + (high - low) / 2);
        const std::optional<std::vector<uint8_t>> system = document.RawGet(TAG_STAFF_SYSTEM, {middle, 0});
        if (!system || system->size() < 14)
            return 0;
        const int16_t first = static_cast<int16_t>((*system)[8] | (*system)[9] << 8);
        const int16_t end = static_cast<int16_t>((*system)[12] | (*system)[13] << 8);
        if (measure < first)
            high = static_cast<int16_t>(middle - 1);
        else if (measure >= end)
            low = static_cast<int16_t>(middle + 1);
        else
            return first;
    }
    return 0;
}

const char *EditState(NtvHostEditState state)
{
    switch (state) {
    case NtvHostEditState::Ended: return "ended";
    case NtvHostEditState::Cancelled: return "cancelled";
    case NtvHostEditState::Undone: return "undone";
    case NtvHostEditState::Open: return "open";
    default: return "none";
    }
}

} // namespace

const char *const NtvPick::kRememberedKey = "Software\\TSL\\Notavia Plugin Prefs\\Dont Show Again Alert";
const char *const NtvPick::kRememberedValue = "CKAT21402";

void NtvPick::CheckOptions(const NtvPickOptions &options)
{
    for (const auto &[name, k] : options.faults) {
        if (!NtvHost::FunctionByName(name))
            throw NtvAppError("--fault " + name + ":" + std::to_string(k) + ": the host has no function " + name,
                              NtvExitStatus::kBadInput);
    }
    for (const std::string &name : options.missing) {
        if (!NtvHost::FunctionByName(name))
            throw NtvAppError("--missing " + name + ": the host has no function " + name, NtvExitStatus::kBadInput);
    }
}

std::string NtvPick::AnswerText(const NtvHostDialogRecord &dialog)
{
    // The close box comes first because no button then stands for the answer. A dialog without
    // button text falls back to the control number: 2 gives "no", and 4 gives "4".
    if (dialog.closed)
        return "close";
    std::string text = dialog.buttonText;
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.empty())
        text = dialog.button == kButtonYes ? "yes" : dialog.button == kButtonNo ? "no" : std::to_string(dialog.button);
    return text;
}

std::vector<NtvPickMenuItem> NtvPick::ListMenu(NtvModuleLoader &module, NtvHost &host)
{
    std::vector<NtvPickMenuItem> menu;
    for (int32_t index = 0;; ++index) {
        if (index >= kMaxItems)
            throw NtvAppError("the module lists more than " + std::to_string(kMaxItems) + " menu items",
                              NtvExitStatus::kCannotHere);
        NtvMenuItem item;
        std::memset(&item, 0, sizeof item);
        if (!module.Enumerate(host.FrameWindow(), index, &item))
            break;
        NtvPickMenuItem entry;
        entry.index = index;
        entry.text = Field(item.text);
        entry.description = Field(item.description);
        entry.enabled = module.GetMenuStatus(index) != 0;
        menu.push_back(entry);
    }
    return menu;
}

namespace {

/* Puts the user's actions for one question in the host's queue, in order; what an earlier
 * pick left unused is dropped. */
void QueueAnswer(NtvHost &host, const NtvPickOptions &options)
{
    while (host.TakeAction()) {
    }
    if (options.dontShowAgain)
        host.QueueAction(NtvHostAction::Press(kCheckBox));
    switch (options.answer) {
    case NtvPickOptions::Answer::Yes: host.QueueAction(NtvHostAction::Press(kButtonYes)); break;
    case NtvPickOptions::Answer::No: host.QueueAction(NtvHostAction::Press(kButtonNo)); break;
    case NtvPickOptions::Answer::Close: host.QueueAction(NtvHostAction::CloseBox()); break;
    case NtvPickOptions::Answer::Ask: host.SetTerminalResponder(true); break;
    }
}

/* "0 \"Longtitle\", 1 \"Mine\"": the items listed, for a usage error. */
std::string ListedItems(const std::vector<NtvPickMenuItem> &menu)
{
    std::string text;
    for (const NtvPickMenuItem &item : menu)
        text += (text.empty() ? "" : ", ") + std::to_string(item.index) + " \"" + NtvCodePage::ToUtf8(item.text) + "\"";
    return text;
}

/* A value of the module's saved settings is stored for menu index, readable or not: the
 * host listed such an item while the setting was whole, so a pick of it reaches the
 * module, which reports what became of it. */
bool SavedSettingStored(int32_t index)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TSL\\Notavia Plugin Prefs\\Save Settings", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    const std::string value = "TSSC" + std::to_string(kSavedSettingsBase + index);
    DWORD type = 0, size = 0;
    const LSTATUS status = RegQueryValueExA(key, value.c_str(), nullptr, &type, nullptr, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
}

/* One pick of the loaded module with the document's current selection. */
NtvPickOutcome PickOnce(NtvHost &host, NtvModuleLoader &module, const NtvPickOptions &options,
                        const std::vector<NtvPickMenuItem> &menu, bool first, size_t alertsBefore)
{
    NtvPickOutcome outcome;
    QueueAnswer(host, options);
    const std::string remembered = RememberedAnswer();
    outcome.menu = menu;
    outcome.menuIndex = options.menuIndex;
    outcome.enabled = module.GetMenuStatus(options.menuIndex) != 0;

    uint32_t frame = 0;
    NtvHostRegion selection{}, document{};
    outcome.hadSelection = host.GetRegions(&frame, &selection, &document) != 0;
    if (outcome.hadSelection && host.CurrentDocument()) {
        outcome.selectedMeasure = selection.start.measure;
        outcome.systemFirstMeasure = SystemStart(*host.CurrentDocument(), selection.start.measure);
    }
    /* The k-th call is counted from the first pick on, not from the menu listing. */
    if (first) {
        for (const auto &[name, k] : options.faults)
            host.FailCall(name, host.CallCount(name) + k);
    }
    host.ForgetLastEdit();
    const size_t questionsBefore = host.DialogLog().size();
    if (options.shift)
        SetShift(true);
    const int32_t dialogsBefore = host.CallCount("FX_Dialog");
    outcome.result = module.Invoke(host.FrameWindow(), options.menuIndex, outcome.hadSelection ? &selection : nullptr,
                                   &document);
    if (options.shift)
        SetShift(false);
    /* A question nobody could see is no answer: the run stops, its outputs unwritten. */
    if (host.CallCount("FX_Dialog") > dialogsBefore && !NtvHostDialog::DisplayAvailable())
        throw NtvAppError("no display is available to show the module's question (on Windows a question needs a "
                          "desktop; under Wine, run inside xvfb-run -a)",
                          NtvExitStatus::kCannotHere);
    if (host.EditOpen()) {
        outcome.leftOpen = true;
        host.CancelEdit();
    }
    outcome.editDescription = host.LastEditName();
    outcome.editState = EditState(host.LastEditState());
    outcome.alerts.assign(host.Alerts().begin() + static_cast<std::ptrdiff_t>(alertsBefore), host.Alerts().end());
    outcome.questions.assign(host.DialogLog().begin() + static_cast<std::ptrdiff_t>(questionsBefore),
                             host.DialogLog().end());
    const bool ended = host.LastEditState() == NtvHostEditState::Ended;
    outcome.changed = ended && host.LastStepChangesRecords();
    outcome.unchangedEdit = ended && !outcome.changed;
    // The question is due where the selection starts inside a system; when the pick
    // showed none, the remembered choice answered it.
    const bool questionDue = outcome.enabled && outcome.systemFirstMeasure != 0 &&
                             outcome.systemFirstMeasure != outcome.selectedMeasure;
    if (questionDue && outcome.questions.empty() && outcome.alerts.empty())
        outcome.rememberedAnswer = remembered;
    return outcome;
}

/* Loads the module and makes one pick per entry of selections (null: one pick with the
 * document's selection as it is). */
NtvPickSeries Series(NtvHost &host, const NtvPickOptions &options, const std::vector<NtvHostRegion> *selections)
{
    NtvPick::CheckOptions(options);
    NtvPickSeries series;
    if (options.trace)
        SetTrace();

    // The menu is listed with the first selection made, as the user opens the menu.
    if (selections && host.CurrentDocument())
        host.CurrentDocument()->SetSelection(selections->front());
    NtvRegistrySession session(options.registry);
    NtvModuleLoader module;
    module.Load();
    host.SetModuleInstance(module.Instance());

    /* Hidden before the module binds anything. */
    for (const std::string &name : options.missing)
        host.HideFunction(name);

    const uint32_t moduleVersion = module.Version(options.hostVersion);
    uint32_t hostFlags = 0;
    if (!module.Init(host.FrameWindow(), &hostFlags))
        throw NtvAppError("the module's NotaviaExtensionInit answered 0", NtvExitStatus::kCannotHere);
    const std::vector<NtvPickMenuItem> menu = NtvPick::ListMenu(module, host);
    // The host offers only the items the module lists; an item whose saved setting is
    // stored but no longer readable was listed while it was, and still reaches the module.
    if (options.menuIndex < 0 ||
        (static_cast<size_t>(options.menuIndex) >= menu.size() && !SavedSettingStored(options.menuIndex)))
        throw NtvAppError("--menu " + std::to_string(options.menuIndex) + ": the module lists no item " +
                              std::to_string(options.menuIndex) + "; its items are " + ListedItems(menu),
                          NtvExitStatus::kBadInput);

    const size_t count = selections ? selections->size() : 1;
    for (size_t i = 0; i < count; ++i) {
        if (selections && host.CurrentDocument())
            host.CurrentDocument()->SetSelection((*selections)[i]);
        // The first pick reports what the module said while its menu was listed, too.
        NtvPickOutcome outcome = PickOnce(host, module, options, menu, i == 0, i == 0 ? 0 : host.Alerts().size());
        outcome.moduleVersion = moduleVersion;
        outcome.hostFlags = hostFlags;
        outcome.settingsPlace = session.Place();
        series.picks.push_back(std::move(outcome));
    }
    NtvPickOutcome &last = series.picks.back();
    if (options.undo && last.editState == "ended" && host.Undo())
        last.editState = EditState(host.LastEditState());
    module.Terminate(0);
    series.registryText = session.Finish();
    last.registryText = series.registryText;
    return series;
}

} // namespace

bool NtvPickSeries::Changed() const
{
    for (const NtvPickOutcome &pick : picks)
        if (pick.changed)
            return true;
    return false;
}

NtvPickOutcome NtvPick::Run(NtvHost &host, const NtvPickOptions &options)
{
    return std::move(Series(host, options, nullptr).picks.back());
}

NtvPickSeries NtvPick::RunEach(NtvHost &host, const NtvPickOptions &options,
                               const std::vector<NtvHostRegion> &selections)
{
    return Series(host, options, selections.empty() ? nullptr : &selections);
}
