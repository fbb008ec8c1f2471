#include "host/NtvHostDialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/NtvHost.h"
#include "host/NtvTerminalQuestion.h"
#include "winapi/NtvWin.h"

#ifndef _WIN32
#include <sys/ioctl.h>
#include <unistd.h>
#define NTV_HOST_ISATTY(fd) isatty(fd)
#endif

namespace {

HWND Handle(NtvWindow window) { return static_cast<HWND>(window); }

/* A user's act on a dialog, as its messages tell it: a control's command (a button
 * pressed), or the close box (control 0). */
struct Cause {
    int32_t control = 0;
    std::string text; /* the control's text when it was used */
};

/* One dialog being shown. */
struct Running {
    NtvDialogProc proc = nullptr;
    void *userData = nullptr;
    int32_t resourceId = 0;
    HWND window = nullptr;
    bool ended = false;
    bool destroyed = false;
    /* The close box was used because nothing else was left to do. */
    bool closedUnattended = false;
    /* The responder has taken its first step. */
    bool started = false;
    /* What the module is handling now (a control's command or the close box), whoever
     * did it: the responder, or a person clicking the dialog itself; and what it was
     * handling when it ended the dialog. */
    std::optional<Cause> handling;
    std::optional<Cause> endedBy;
    NtvHostDialogRecord record;
};

/* Dialogs nest (a dialog may show another); the innermost is last. */
std::vector<Running *> g_running;

NtvHostDialog::Observer g_observer;

Running *Find(HWND window)
{
    for (auto it = g_running.rbegin(); it != g_running.rend(); ++it)
        if ((*it)->window == window)
            return *it;
    return nullptr;
}

std::string Text(HWND window, int item)
{
    char buffer[1024] = {0};
    if (item == 0)
        GetWindowTextA(window, buffer, sizeof buffer);
    else
        GetDlgItemTextA(window, item, buffer, sizeof buffer);
    return buffer;
}

void Perform(Running &run, const NtvHostAction &action)
{
    HWND window = run.window;
    switch (action.kind) {
    case NtvHostAction::Kind::Press:
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(action.value, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, action.value)));
        break;
    case NtvHostAction::Kind::Close:
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case NtvHostAction::Kind::Minimize:
        SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case NtvHostAction::Kind::Restore:
        SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    case NtvHostAction::Kind::Move:
        SetWindowPos(window, nullptr, action.x, action.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case NtvHostAction::Kind::Tick:
        SendMessageA(window, WM_TIMER, static_cast<WPARAM>(action.value), 0);
        break;
    }
}

/* The act a message carries to the module: a command of a control, or the close box
   (WM_CLOSE, or SC_CLOSE from the system menu); none for any other message. */
std::optional<Cause> CauseOf(HWND window, UINT message, WPARAM wParam)
{
    if (message == WM_COMMAND) {
        const int32_t control = LOWORD(wParam);
        return Cause{control, Text(window, control)};
    }
    if (message == WM_CLOSE || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE))
        return Cause{0, {}};
    return std::nullopt;
}

#ifndef _WIN32
bool Visible(HWND window, int item)
{
    HWND control = GetDlgItem(window, item);
    return control && IsWindowVisible(control);
}

/* The width of the terminal the question is asked on (its standard error, else its
 * standard input), else $COLUMNS, else 80 columns. */
size_t TerminalWidth()
{
    for (int fd : {2, 0}) {
        struct winsize size {};
        if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
            return size.ws_col;
    }
    if (const char *columns = std::getenv("COLUMNS")) {
        const long value = std::strtol(columns, nullptr, 10);
        if (value > 0 && value < 10000)
            return static_cast<size_t>(value);
    }
    return 80;
}

/* Asks on the terminal with the dialog's own texts; nullopt at the end of input. */
std::optional<NtvHostAction> AskTerminal(Running &run)
{
    HWND window = run.window;
    std::vector<NtvTerminalQuestion::Choice> choices;
    for (int id : {1, 2})
        if (Visible(window, id))
            choices.push_back({id, Text(window, id), false, false});
    if (GetDlgItem(window, 4))
        choices.push_back({4, Text(window, 4), true, IsDlgButtonChecked(window, 4) == BST_CHECKED});
    std::fputs(NtvTerminalQuestion::Prompt(Text(window, 0), Text(window, 3), choices, TerminalWidth()).c_str(), stderr);
    for (;;) {
        std::fprintf(stderr, "> ");
        std::fflush(stderr);
        std::string line;
        if (!std::getline(std::cin, line))
            return std::nullopt;
        std::string hint;
        if (const int32_t control = NtvTerminalQuestion::Answer(line, choices, hint))
            return NtvHostAction::Press(control);
        std::fprintf(stderr, "%s\n", hint.c_str());
    }
}
#endif

/* What the responder does next. */
struct Step {
    enum class Kind { Act, Wait, End };
    Kind kind = Kind::Wait;
    NtvHostAction action;
};

/* The next step: a scripted action; else, when the host program asked for a person to
   answer, the real dialog on Windows (Wait: the person answers it) or the terminal on
   POSIX when stdin is one; else the close box, once; a dialog still open after that
   (the messages the close box posted have been handled by then) is ended by the host. */
Step NextStep(Running &run)
{
    NtvHost &host = NtvHost::Get();
    if (std::optional<NtvHostAction> action = host.TakeAction())
        return {Step::Kind::Act, *action};
    if (host.TerminalResponder()) {
#ifdef _WIN32
        return {Step::Kind::Wait, {}};
#else
        if (NTV_HOST_ISATTY(0)) {
            if (std::optional<NtvHostAction> asked = AskTerminal(run))
                return {Step::Kind::Act, *asked};
        }
#endif
    }
    if (run.closedUnattended)
        return {Step::Kind::End, {}};
    run.closedUnattended = true;
    return {Step::Kind::Act, NtvHostAction::CloseBox()};
}

INT_PTR CALLBACK HostDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Running *run = Find(window);
    if (!run && message == WM_INITDIALOG) {
        run = reinterpret_cast<Running *>(lParam);
        run->window = window;
    }
    if (!run) {
        /* Before WM_INITDIALOG: the innermost dialog being built, without user data. */
        if (g_running.empty() || g_running.back()->window)
            return FALSE;
        Running *building = g_running.back();
        return static_cast<INT_PTR>(building->proc(window, message, wParam, lParam, nullptr));
    }

    if (message == NtvHostDialog::kRespondMessage) {
        if (run->ended)
            return TRUE;
        if (!run->started) {
            run->started = true;
            /* Windows' modal loop shows the dialog once its queue is idle, which the
               responder's own messages would put off to the end: show it now, so every
               action is done on the dialog as a person sees it. */
            if (!(GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE))
                ShowWindow(window, SW_SHOWNORMAL);
            if (run->ended)
                return TRUE;
        }
        const Step step = NextStep(*run);
        switch (step.kind) {
        case Step::Kind::Wait:
            return TRUE; /* a person answers the dialog itself */
        case Step::Kind::End:
            run->ended = true;
            EndDialog(window, IDCANCEL);
            return TRUE;
        case Step::Kind::Act:
            break;
        }
        if (g_observer)
            g_observer(window, step.action);
        /* An observer may end the dialog itself; nothing is performed on it then. */
        if (!run->ended)
            Perform(*run, step.action);
        if (!run->ended)
            PostMessageA(window, NtvHostDialog::kRespondMessage, 0, 0);
        return TRUE;
    }

    if (message == WM_INITDIALOG) {
        const intptr_t result = run->proc(window, message, wParam, reinterpret_cast<intptr_t>(run->userData),
                                          run->userData);
        PostMessageA(window, NtvHostDialog::kRespondMessage, 0, 0);
        return static_cast<INT_PTR>(result);
    }

    if (message == WM_DESTROY) {
        run->record.caption = Text(window, 0);
        run->record.text = Text(window, 3);
        run->record.checked = GetDlgItem(window, 4) && IsDlgButtonChecked(window, 4) == BST_CHECKED;
        const intptr_t result = run->proc(window, message, wParam, lParam, run->userData);
        run->destroyed = true;
        return static_cast<INT_PTR>(result);
    }
    std::optional<Cause> cause = CauseOf(window, message, wParam);
    if (!cause)
        return static_cast<INT_PTR>(run->proc(window, message, wParam, lParam, run->userData));
    /* Messages nest (the close box sends WM_CLOSE, which may send a command): the
       innermost act is the one being handled, and the outer one again after it. */
    std::optional<Cause> outer = std::move(run->handling);
    run->handling = std::move(cause);
    const intptr_t result = run->proc(window, message, wParam, lParam, run->userData);
    run->handling = std::move(outer);
    return static_cast<INT_PTR>(result);
}

} // namespace

int32_t NtvHostDialog::Run(void *instance, int32_t resourceId, NtvDialogProc proc, NtvWindow parent,
                           void *userData)
{
    if (!proc)
        return 0;
    Running run;
    run.proc = proc;
    run.userData = userData;
    run.resourceId = resourceId;
    run.record.resourceId = resourceId;
    g_running.push_back(&run);
    const INT_PTR result = DialogBoxParamA(static_cast<HINSTANCE>(instance), MAKEINTRESOURCEA(resourceId),
                                           Handle(parent), HostDialogProc, reinterpret_cast<LPARAM>(&run));
    g_running.pop_back();
    if (result == -1 && !run.window)
        return 0;
    run.record.result = static_cast<int32_t>(result);
    const std::optional<Cause> &by = run.endedBy;
    /* Ended by a control's command: that button. By the close box, by the host, or
       from outside any act of the user: closed. */
    run.record.closed = !by || by->control == 0;
    run.record.button = run.record.closed ? 0 : by->control;
    run.record.buttonText = run.record.closed ? std::string() : by->text;
    NtvHost::Get().LogDialog(run.record);
    return static_cast<int32_t>(result);
}

bool NtvHostDialog::DisplayAvailable()
{
#ifdef _WIN32
    /* Without a display (Wine with no X server, a service session) no window can be made. */
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr),
                                 nullptr);
    if (!probe)
        return false;
    DestroyWindow(probe);
    return true;
#else
    /* The stand-in's windows need no display. */
    return true;
#endif
}

NtvHostDialog::Observer NtvHostDialog::SetObserver(Observer observer)
{
    Observer previous = std::move(g_observer);
    g_observer = std::move(observer);
    return previous;
}

int32_t NtvHostDialog::End(NtvWindow window)
{
    Running *run = Find(Handle(window));
    if (run && !run->ended) {
        run->ended = true;
        run->endedBy = run->handling;
    }
    return EndDialog(Handle(window), IDOK) ? 1 : 0;
}

int32_t NtvHostDialog::ShowItem(NtvWindow window, int32_t item, int32_t show)
{
    HWND control = GetDlgItem(Handle(window), item);
    if (!control)
        return 0;
    ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    return 1;
}

int32_t NtvHostDialog::ItemValue(NtvWindow window, int32_t item, int32_t kind)
{
    if (kind != 1 || !GetDlgItem(Handle(window), item))
        return 0;
    return IsDlgButtonChecked(Handle(window), item) == BST_CHECKED ? 1 : 0;
}

int32_t NtvHostDialog::SetItemValue(NtvWindow window, int32_t item, int32_t kind, int32_t value)
{
    if (kind != 1 || !GetDlgItem(Handle(window), item))
        return 0;
    return CheckDlgButton(Handle(window), item, value ? BST_CHECKED : BST_UNCHECKED) ? 1 : 0;
}

int32_t NtvHostDialog::ItemText(NtvWindow window, int32_t item, char *buffer, int32_t length)
{
    if (!buffer || length < 1)
        return 0;
    buffer[0] = '\0';
    if (!GetDlgItem(Handle(window), item))
        return 0;
    GetDlgItemTextA(Handle(window), item, buffer, length);
    buffer[length - 1] = '\0';
    return 1;
}

int32_t NtvHostDialog::SetItemText(NtvWindow window, int32_t item, const char *text)
{
    if (!GetDlgItem(Handle(window), item))
        return 0;
    return SetDlgItemTextA(Handle(window), item, text ? text : "") ? 1 : 0;
}

int32_t NtvHostDialog::ItemNumber(NtvWindow window, int32_t item, double *value)
{
    if (!value)
        return 0;
    *value = 0;
    if (!GetDlgItem(Handle(window), item))
        return 0;
    const std::string text = Text(Handle(window), item);
    char *end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return 0;
    *value = number;
    return 1;
}

int32_t NtvHostDialog::KillTimer(NtvWindow window, int32_t timerId)
{
#ifdef _WIN32
    return ::KillTimer(Handle(window), static_cast<UINT_PTR>(timerId)) ? 1 : 0;
#else
    /* The stand-in has no timers: ticks come from the responder. */
    (void)window;
    (void)timerId;
    return 1;
#endif
}
