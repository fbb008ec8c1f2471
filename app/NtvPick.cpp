#include "app/NtvPick.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/NtvAppError.h"
#include "app/NtvModuleLoader.h"
#include "app/NtvRegistrySession.h"
#include "host/NtvHostDialog.h"
#include "sdk/NtvMenuItem.h"
#include "winapi/NtvWin.h"
#include "winapi/NtvWinStandIn.h"

namespace {

/* The host lists at most this many items of one module. */
constexpr int32_t kMaxItems = 1000;

/* Alert controls: 1 is OK (Yes on a question), 2 Cancel (No), 4 the check box. */
constexpr int32_t kButtonYes = 1;
constexpr int32_t kButtonNo = 2;
constexpr int32_t kCheckBox = 4;

std::string Field(const char (&field)[NTV_MENU_TEXT_SIZE]) { return std::string(field, strnlen(field, sizeof field)); }

void SetTrace()
{
#ifdef _WIN32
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

void NtvPick::CheckOptions(const NtvPickOptions &options)
{
    for (const auto &[name, k] : options.faults) {
        if (!NtvHost::FunctionByName(name))
            throw NtvAppError("--fault " + name + ":" + std::to_string(k) + ": the host has no function " + name, 2);
    }
    for (const std::string &name : options.missing) {
        if (!NtvHost::FunctionByName(name))
            throw NtvAppError("--missing " + name + ": the host has no function " + name, 2);
    }
}

std::string NtvPick::AnswerText(const NtvHostDialogRecord &dialog)
{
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
            throw NtvAppError("the module lists more than " + std::to_string(kMaxItems) + " menu items", 4);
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

NtvPickOutcome NtvPick::Run(NtvHost &host, const NtvPickOptions &options)
{
    CheckOptions(options);
    NtvPickOutcome outcome;
    if (options.trace)
        SetTrace();

    /* What the user does with the question, in order. */
    if (options.dontShowAgain)
        host.QueueAction(NtvHostAction::Press(kCheckBox));
    switch (options.answer) {
    case NtvPickOptions::Answer::Yes: host.QueueAction(NtvHostAction::Press(kButtonYes)); break;
    case NtvPickOptions::Answer::No: host.QueueAction(NtvHostAction::Press(kButtonNo)); break;
    case NtvPickOptions::Answer::Close: host.QueueAction(NtvHostAction::CloseBox()); break;
    case NtvPickOptions::Answer::Ask: host.SetTerminalResponder(true); break;
    }

    NtvRegistrySession session(options.registry);
    NtvModuleLoader module;
    module.Load();
    host.SetModuleInstance(module.Instance());

    /* Hidden before the module binds anything. */
    for (const std::string &name : options.missing)
        host.HideFunction(name);

    outcome.moduleVersion = module.Version(options.hostVersion);
    if (!module.Init(host.FrameWindow(), &outcome.hostFlags))
        throw NtvAppError("NotaviaExtensionInit answered 0", 4);
    outcome.menu = ListMenu(module, host);
    outcome.menuIndex = options.menuIndex;
    outcome.enabled = module.GetMenuStatus(options.menuIndex) != 0;

    uint32_t frame = 0;
    NtvHostRegion selection{}, document{};
    outcome.hadSelection = host.GetRegions(&frame, &selection, &document) != 0;
    /* The k-th call is counted from the pick on, not from the menu listing. */
    for (const auto &[name, k] : options.faults)
        host.FailCall(name, host.CallCount(name) + k);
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
                          3);
    if (host.EditOpen()) {
        outcome.leftOpen = true;
        host.CancelEdit();
    }
    if (options.undo && host.LastEditState() == NtvHostEditState::Ended)
        host.Undo();
    module.Terminate(0);
    session.Finish();

    outcome.editDescription = host.LastEditName();
    outcome.editState = EditState(host.LastEditState());
    outcome.alerts = host.Alerts();
    outcome.questions = host.DialogLog();
    return outcome;
}
