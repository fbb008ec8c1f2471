/* The window, dialog and dialog-item functions of the Windows API over the stand-in desktop. */
#include <algorithm>
#include <cctype>
#include <cstring>

#include "winapi/NtvWin.h"
#include "winapi/NtvWinDesktop.h"
#include "winapi/NtvWinResources.h"

namespace {

NtvWinDesktop &Desktop() {
    return NtvWinDesktop::Get();
}

// Shared handle check: an unknown window sets the last error here, so callers only have to return
// their own failure value.
NtvWinDesktop::Window *FindOrFail(HWND window) {
    NtvWinDesktop::Window *found = Desktop().Find(window);
    if (!found)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return found;
}

// Cuts the text to fit with its terminator and answers the number of characters copied, the
// terminator not counted.
int CopyText(const std::string &text, LPSTR buffer, int bufferMax) {
    if (!buffer || bufferMax <= 0)
        return 0;
    size_t count = std::min(text.size(), static_cast<size_t>(bufferMax - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = 0;
    return static_cast<int>(count);
}

bool ClassMatches(const std::string &className, LPCSTR wanted) {
    if (!wanted)
        return true;
    // Equal lengths are required first, which also keeps wanted[i] in range in the loop below.
    if (className.size() != std::strlen(wanted))
        return false;
    // Class names compare without regard to case. The casts to unsigned char are needed because
    // tolower is undefined for negative char values.
    for (size_t i = 0; i < className.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(className[i])) != std::tolower(static_cast<unsigned char>(wanted[i])))
            return false;
    return true;
}

/* Dialog units to pixels with the fixed base units of the dialog font (6 x 13 px). */
int DluX(int x) {
    // A horizontal unit is a quarter of the base width: 10 units give 10 * 6 / 4 = 15 pixels.
    return MulDiv(x, 6, 4);
}
int DluY(int y) {
    // A vertical unit is an eighth of the base height: 16 units give 16 * 13 / 8 = 26 pixels.
    return MulDiv(y, 13, 8);
}

} // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menuOrId, HINSTANCE, LPVOID) {
    if (parent && !FindOrFail(parent))
        return nullptr;
    // A child's position is relative to its parent, so a child style without a parent is refused.
    if ((style & WS_CHILD) && !parent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT rect{x, y, x + width, y + height};
    // The menu argument is read as a control id for every window, top-level ones included.
    int id = static_cast<int>(reinterpret_cast<uintptr_t>(menuOrId));
    // A class given as an integer atom has no text to read, so it becomes an empty class name, as
    // a null one does.
    return Desktop().Create(className && !IS_INTRESOURCE(className) ? className : "", text ? text : "", style,
                            exStyle, rect, parent, id);
}

BOOL DestroyWindow(HWND window) {
    if (!FindOrFail(window))
        return FALSE;
    Desktop().Destroy(window);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    // Asks the desktop directly and not through FindOrFail, so testing a stale handle does not set
    // the last error here.
    return window && Desktop().Find(window) ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
    NtvWinDesktop::Window *found = FindOrFail(window);
    if (!found)
        return nullptr;
    return found->parent ? found->parent : found->owner;
}

HWND GetDlgItem(HWND dialog, int id) {
    NtvWinDesktop::Window *found = FindOrFail(dialog);
    if (!found)
        return nullptr;
    // Searches direct children only, in list order, so the first one wins when an id occurs twice.
    // Finding none answers null without setting an error here.
    for (HWND child : found->children)
        if (NtvWinDesktop::Window *c = Desktop().Find(child); c && c->id == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    NtvWinDesktop::Window *found = FindOrFail(window);
    return found ? found->id : 0;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!FindOrFail(window))
        return FALSE;
    // The text travels as a message instead of being written to the window here, so the answer
    // depends on how WM_SETTEXT is handled. Null is sent as an empty text.
    return Desktop().Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int bufferMax) {
    // Emptied before the window is checked, so the caller has a terminated string even when the
    // call fails.
    if (buffer && bufferMax > 0)
        buffer[0] = 0;
    if (!FindOrFail(window) || !buffer || bufferMax <= 0)
        return 0;
    return static_cast<int>(
        Desktop().Send(window, WM_GETTEXT, static_cast<WPARAM>(bufferMax), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND window) {
    if (!FindOrFail(window))
        return 0;
    return static_cast<int>(Desktop().Send(window, WM_GETTEXTLENGTH, 0, 0));
}

int GetClassNameA(HWND window, LPSTR buffer, int bufferMax) {
    NtvWinDesktop::Window *found = FindOrFail(window);
    return found ? CopyText(found->className, buffer, bufferMax) : 0;
}

BOOL ShowWindow(HWND window, int command) {
    NtvWinDesktop::Window *found = FindOrFail(window);
    if (!found)
        return FALSE;
    BOOL before = found->visible ? TRUE : FALSE;
    // Any command but SW_HIDE shows the window; its rectangle is not touched. Only the flag
    // changes, and GetWindowLongPtrA derives WS_VISIBLE from it.
    found->visible = command != SW_HIDE;
    return before;
}

BOOL IsWindowVisible(HWND window) {
    // One hidden ancestor is enough to make the window invisible. The walk follows parent and not
    // owner, so a hidden owner does not count.
    for (NtvWinDesktop::Window *w = Desktop().Find(window); w; w = w->parent ? Desktop().Find(w->parent) : nullptr)
        if (!w->visible)
            return FALSE;
    // The loop also falls through for an unknown handle, hence the second lookup to answer FALSE
    // for it.
    return window && Desktop().Find(window) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    NtvWinDesktop::Window *found = FindOrFail(window);
    if (!found || !rect)
        return FALSE;
    // A child's rectangle is stored relative to its parent's client area. With the parent's origin
    // at (100, 50), a child spanning 10 to 60 across is reported as 110 to 160. Without a parent
    // the rectangle is already in screen coordinates.
    POINT origin = found->parent ? Desktop().ClientOrigin(found->parent) : POINT{0, 0};
    *rect = RECT{found->rect.left + origin.x, found->rect.top + origin.y, found->rect.right + origin.x,
                 found->rect.bottom + origin.y};
    return TRUE;
}

// The client area has the full size of the window, with nothing taken off for a frame or caption,
// and starts at (0, 0).
BOOL GetClientRect(HWND window, LPRECT rect) {
    NtvWinDesktop::Window *found = FindOrFail(window);
    if (!found || !rect)
        return FALSE;
    *rect = RECT{0, 0, found->rect.right - found->rect.left, found->rect.bottom - found->rect.top};
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    NtvWinDesktop::Window *found = FindOrFail(window);
    if (!found)
        return FALSE;
    RECT &r = found->rect;
    if (!(flags & SWP_NOMOVE)) {
        // The size is measured before the rectangle is overwritten, so a move alone keeps it.
        LONG w = r.right - r.left, h = r.bottom - r.top;
        r = RECT{x, y, x + w, y + h};
    }
    if (!(flags & SWP_NOSIZE)) {
        // Runs after the move so that the far edges count from the new corner: x 10 and cx 50 end
        // at 60.
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    if (flags & SWP_SHOWWINDOW)
        found->visible = true;
    if (flags & SWP_HIDEWINDOW)
        found->visible = false;
    // Only dialogs are told of the change, and they get the resulting position and size even when
    // the flags suppressed either. The procedure may destroy the window while handling this, so
    // found must not be used after the Send.
    if (found->isDialog) {
        WINDOWPOS pos{window, insertAfter, static_cast<int>(r.left), static_cast<int>(r.top),
                      static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top), flags};
        Desktop().Send(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }
    return TRUE;
}

// Shifts points from one window's client coordinates to another's, a null window meaning the
// screen. Both handles are checked before any point changes.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    if ((from && !FindOrFail(from)) || (to && !FindOrFail(to)))
        return 0;
    POINT a = from ? Desktop().ClientOrigin(from) : POINT{0, 0};
    POINT b = to ? Desktop().ClientOrigin(to) : POINT{0, 0};
    // With from at (100, 50) and to null the shift is (100, 50), so the point (5, 5) becomes (105,
    // 55).
    LONG dx = a.x - b.x, dy = a.y - b.y;
    // A null points array is allowed; the call then only computes the shift.
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // A shift of zero returns 0 just as a failure does, so the error is cleared to let callers
    // tell the two apart.
    SetLastError(0);
    // Each half keeps the low 16 bits: a shift of -1 is stored as 0xFFFF and must be read back as
    // a signed short.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
    if (!FindOrFail(window) || !point)
        return FALSE;
    MapWindowPoints(nullptr, window, point, 1);
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
    if (!FindOrFail(window) || !point)
        return FALSE;
    MapWindowPoints(window, nullptr, point, 1);
    return TRUE;
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR text) {
    const std::vector<HWND> *list = &Desktop().TopLevel();
    if (parent) {
        NtvWinDesktop::Window *found = FindOrFail(parent);
        if (!found)
            return nullptr;
        list = &found->children;
    }
    // The search resumes behind childAfter, so passing the previous result back walks through all
    // matches. If childAfter is not in the list, the search never starts and the answer is null.
    bool started = childAfter == nullptr;
    for (HWND candidate : *list) {
        if (!started) {
            started = candidate == childAfter;
            continue;
        }
        NtvWinDesktop::Window *w = Desktop().Find(candidate);
        // A null class or text matches anything. Unlike the class, the text must match exactly,
        // case included.
        if (w && ClassMatches(w->className, className) && (!text || w->text == text))
            return candidate;
    }
    return nullptr;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    NtvWinDesktop::Window *found = FindOrFail(window);
    if (!found)
        return 0;
    switch (index) {
    case GWL_STYLE:
        // The visible flag decides, not the stored bit, because ShowWindow and SetWindowPos change
        // only the flag.
        return static_cast<LONG_PTR>(found->visible ? (found->style | WS_VISIBLE) : (found->style & ~WS_VISIBLE));
    case GWL_EXSTYLE:
        return found->exStyle;
    case GWLP_ID:
        return found->id;
    case GWLP_USERDATA:
        return found->userData;
    case DWLP_MSGRESULT:
        return found->isDialog ? found->msgResult : 0;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    NtvWinDesktop::Window *found = FindOrFail(window);
    if (!found)
        return 0;
    // Read before the switch changes anything. For an unknown index the getter also sets the
    // error, so the default case below has nothing to do.
    LONG_PTR before = GetWindowLongPtrA(window, index);
    switch (index) {
    case GWL_STYLE:
        found->style = static_cast<DWORD>(value);
        // Writing the style also shows or hides the window, which keeps the flag in step with the
        // WS_VISIBLE bit.
        found->visible = (found->style & WS_VISIBLE) != 0;
        break;
    case GWL_EXSTYLE:
        found->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_ID:
        found->id = static_cast<int>(value);
        break;
    case GWLP_USERDATA:
        found->userData = value;
        break;
    case DWLP_MSGRESULT:
        if (found->isDialog)
            found->msgResult = value;
        break;
    default:
        break;
    }
    return before;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Desktop().Send(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Desktop().Post(window, message, wParam, lParam) ? TRUE : FALSE;
}

// Runs a dialog from template to result in one call: it builds the hidden window and its controls,
// attaches the procedure, sends WM_INITDIALOG, shows the dialog and delivers messages until
// EndDialog has marked it as ended. Only integer template names can be found. A missing template,
// a bad parent or a dialog destroyed on the way answers -1.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    NtvWinDesktop &desktop = Desktop();
    const NtvWinResources::Dialog *dialogTemplate =
        IS_INTRESOURCE(templateName)
            ? NtvWinResources::Get().FindDialog(instance, static_cast<int>(reinterpret_cast<uintptr_t>(templateName)))
            : nullptr;
    if (!dialogTemplate) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    if (parent && !FindOrFail(parent))
        return -1;
    const NtvWinResources::Dialog tpl = *dialogTemplate; // the procedure may register resources meanwhile

    // The dialog: placed relative to its parent's client area unless DS_ABSALIGN.
    POINT origin = (parent && !(tpl.style & DS_ABSALIGN)) ? desktop.ClientOrigin(parent) : POINT{0, 0};
    // With the parent's origin at (100, 50), a template position of (10, 8) gives left 100 + 15 =
    // 115 and top 50 + 13 = 63.
    LONG left = origin.x + DluX(tpl.x), top = origin.y + DluY(tpl.y);
    RECT rect{left, top, left + DluX(tpl.cx), top + DluY(tpl.cy)};
    // WS_VISIBLE is held back so that the dialog stays hidden until WM_INITDIALOG has been
    // handled.
    HWND dialog = desktop.Create("#32770", tpl.caption, tpl.style & ~WS_VISIBLE & ~WS_CHILD, tpl.exStyle, rect, parent, 0);
    desktop.Find(dialog)->isDialog = true;
    HWND first = nullptr;
    for (const NtvWinResources::Control &c : tpl.controls) {
        // Position and size are converted separately, so a control 50 units wide gets 75 pixels
        // wherever it stands.
        RECT r{DluX(c.x), DluY(c.y), DluX(c.x) + DluX(c.cx), DluY(c.y) + DluY(c.cy)};
        HWND control = desktop.Create(c.className, c.text, c.style | WS_CHILD, c.exStyle, r, dialog, c.id);
        if (!first)
            first = control;
    }
    // Attached only once all controls exist, so that WM_INITDIALOG, the first message sent below,
    // can reach every item by id.
    desktop.Find(dialog)->proc = proc;

    desktop.Send(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The procedure may have ended or destroyed the dialog during WM_INITDIALOG; it is then never
    // shown.
    if (NtvWinDesktop::Window *w = desktop.Find(dialog); w && !w->ended) {
        w->visible = true;
        w->style |= WS_VISIBLE;
        WINDOWPOS pos{dialog, nullptr, static_cast<int>(w->rect.left), static_cast<int>(w->rect.top),
                      static_cast<int>(w->rect.right - w->rect.left), static_cast<int>(w->rect.bottom - w->rect.top),
                      SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER};
        desktop.Send(dialog, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }

    // The modal loop: the queue in order; when it is empty the idle handler, then the
    // close box once, then IDCANCEL. The idle handler is bounded so nothing hangs.
    bool closeBoxUsed = false;
    int idleRounds = 0;
    const int kMaxIdleRounds = 100000;
    for (;;) {
        // Looked up anew in each round, because any message delivered in the last one may have
        // destroyed the dialog. Ending is checked before the next message is taken, so later
        // messages stay queued.
        NtvWinDesktop::Window *w = desktop.Find(dialog);
        if (!w || w->ended)
            break;
        NtvWinDesktop::Message message;
        if (desktop.PopMessage(message)) {
            // A message whose window has gone since it was posted is dropped.
            if (message.window && desktop.Find(message.window))
                desktop.Send(message.window, message.message, message.wParam, message.lParam);
            continue;
        }
        // A round counts only if the handler says it posted something. At the limit the handler is
        // no longer asked, and control falls through to the close box.
        if (idleRounds < kMaxIdleRounds && desktop.RunIdleHandler(dialog)) {
            ++idleRounds;
            continue;
        }
        // After the close request the loop goes round again, so messages posted in response are
        // still delivered before the dialog is cancelled.
        if (!closeBoxUsed) {
            closeBoxUsed = true;
            desktop.Send(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            continue;
        }
        EndDialog(dialog, IDCANCEL);
    }
    NtvWinDesktop::Window *w = desktop.Find(dialog);
    if (!w)
        return -1; // the procedure destroyed its own dialog
    // Copied first, because Destroy ends the life of the window that holds it.
    INT_PTR result = w->result;
    desktop.Destroy(dialog);
    return result;
}

// Only marks the dialog and stores the result; DialogBoxParamA destroys the window later. The
// procedure can therefore still read its controls after this call.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    NtvWinDesktop::Window *found = FindOrFail(dialog);
    if (!found || !found->isDialog)
        return FALSE;
    found->ended = true;
    found->result = result; // a later call wins, as on Windows
    return TRUE;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    Desktop().Send(item, BM_SETCHECK, check, 0);
    // TRUE means that the item was found, not that the check state changed.
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    // A missing item answers 0, the same as an unchecked button.
    return item ? static_cast<UINT>(Desktop().Send(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int bufferMax) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // GetWindowTextA is not reached for a missing item, so the buffer has to be emptied here.
        if (buffer && bufferMax > 0)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, bufferMax));
}
