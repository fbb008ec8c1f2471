/*
 * Models windows, posted messages, device contexts and fonts inside the process, all held by one
 * shared object reached through Get. Handles are plain numbers counted up in steps of four and
 * used as map keys, so code looks them up and must expect null for an unknown one. Send runs a
 * window's procedure at once and falls back to DefaultProcessing, while Post appends to a queue
 * that PopMessage empties in order. A procedure may destroy windows, so a Window pointer held
 * across such a call has to be looked up again.
 */
#include "winapi/NtvWinDesktop.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "winapi/NtvWinRegistry.h"

namespace {

uintptr_t Key(const void *handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

// Window class names ignore case on Windows, so "mdiclient" matches "MDIClient". Comparing the
// lengths first keeps name[i] inside the string.
bool ClassIs(const std::string &className, const char *name) {
    if (className.size() != std::strlen(name))
        return false;
    for (size_t i = 0; i < className.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(className[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

/* The stock font of a fresh device context: the system font, 16 px high. */
const uintptr_t kStockFont = 0x40000;

} // namespace

NtvWinDesktop &NtvWinDesktop::Get() {
    // Never destroyed: code that runs during static destruction (a host's windows going
    // at exit) still finds the stand-in whole.
    static NtvWinDesktop *const desktop = new NtvWinDesktop;
    return *desktop;
}

NtvWinDesktop::Window *NtvWinDesktop::Find(HWND window) {
    auto it = m_windows.find(Key(window));
    return it == m_windows.end() ? nullptr : &it->second;
}

HWND NtvWinDesktop::Create(const std::string &className, const std::string &text, DWORD style, DWORD exStyle,
                           RECT rect, HWND parent, int id) {
    // The counter is not rewound by Reset, so a handle kept from before a reset does not come to
    // mean a newer window.
    HWND handle = reinterpret_cast<HWND>(m_nextWindow);
    m_nextWindow += 4;
    Window window;
    window.handle = handle;
    window.className = className;
    window.text = text;
    window.style = style;
    window.exStyle = exStyle;
    window.rect = rect;
    window.visible = (style & WS_VISIBLE) != 0;
    // Without WS_CHILD the parent argument becomes the owner and the id is dropped. A WS_CHILD
    // window with a null parent also lands in the top-level list.
    if ((style & WS_CHILD) && parent) {
        window.parent = parent;
        window.id = id;
        Find(parent)->children.push_back(handle);
    } else {
        window.owner = parent;
        m_topLevel.push_back(handle);
    }
    // Adding to a std::map leaves its other nodes in place, so Window pointers held for other
    // windows stay valid.
    m_windows.emplace(Key(handle), std::move(window));
    return handle;
}

void NtvWinDesktop::Destroy(HWND handle) {
    Window *window = Find(handle);
    if (!window)
        return;
    if (window->proc) {
        // The procedure hears of the end first, while its controls still exist.
        DLGPROC proc = window->proc;
        proc(handle, WM_DESTROY, 0, 0);
        // The procedure may have destroyed this very window while handling the message.
        window = Find(handle);
        if (!window)
            return;
        // Messages sent during the rest of the teardown then get default processing and no longer
        // reach the procedure.
        window->proc = nullptr;
    }
    // A copy, because each child's Destroy erases that child from the original list.
    std::vector<HWND> children = window->children;
    for (HWND child : children)
        Destroy(child);
    // Owned top-level windows go with their owner, as on Windows.
    std::vector<HWND> owned;
    // Collected first, since Destroy changes m_topLevel and would upset this loop.
    for (HWND top : m_topLevel)
        if (Window *w = Find(top); w && w->owner == handle)
            owned.push_back(top);
    for (HWND w : owned)
        Destroy(w);
    // Procedures of the children and owned windows have run since the last lookup.
    window = Find(handle);
    if (!window)
        return;
    if (window->parent) {
        if (Window *parent = Find(window->parent)) {
            auto &siblings = parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
        }
    } else {
        m_topLevel.erase(std::remove(m_topLevel.begin(), m_topLevel.end(), handle), m_topLevel.end());
    }
    // No MDI client may go on naming the dead window as its active one.
    for (auto &[key, other] : m_windows)
        if (other.mdiActive == handle)
            other.mdiActive = nullptr;
    // Posted messages for the window die with it, so PopMessage does not hand out a dead handle.
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [&](const Message &m) { return m.window == handle; }),
                  m_queue.end());
    m_windows.erase(Key(handle));
}

POINT NtvWinDesktop::ClientOrigin(HWND handle) {
    POINT origin{0, 0};
    // Adds up the offsets from the window to its top-level ancestor: a child at (10, 20) in a
    // window at (100, 50) gives (110, 70). An unknown handle gives (0, 0).
    for (Window *window = Find(handle); window; window = window->parent ? Find(window->parent) : nullptr) {
        origin.x += window->rect.left;
        origin.y += window->rect.top;
    }
    return origin;
}

LRESULT NtvWinDesktop::Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *window = Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (window->proc) {
        INT_PTR handled = window->proc(handle, message, wParam, lParam);
        // For this message the procedure's return value is itself the answer, so msgResult and the
        // default processing are bypassed.
        if (message == WM_INITDIALOG)
            return handled;
        window = Find(handle);
        // Nonzero means handled, with the real result left in msgResult. That field is gone if the
        // procedure destroyed the window.
        if (handled)
            return window ? window->msgResult : 0;
        if (!window)
            return 0;
    }
    return DefaultProcessing(handle, message, wParam, lParam);
}

LRESULT NtvWinDesktop::DefaultProcessing(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    // Send has just confirmed the handle, so this is not null.
    Window *window = Find(handle);
    switch (message) {
    case WM_SETTEXT:
        window->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
        return TRUE;
    case WM_GETTEXT: {
        char *buffer = reinterpret_cast<char *>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // wParam counts the terminator too: with 4, "Hello" is copied as "Hel" and 3 is returned.
        size_t count = std::min(window->text.size(), static_cast<size_t>(wParam - 1));
        std::memcpy(buffer, window->text.data(), count);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->text.size());
    case BM_GETCHECK:
        return window->check;
    case BM_SETCHECK:
        window->check = static_cast<UINT>(wParam);
        return 0;
    case BM_CLICK: {
        // A click: automatic check boxes toggle themselves; the parent hears BN_CLICKED.
        if ((window->style & 0x0F) == BS_AUTOCHECKBOX)
            window->check = window->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        if (window->parent)
            return Send(window->parent, WM_COMMAND, MAKEWPARAM(window->id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(handle));
        return 0;
    }
    case WM_MDIGETACTIVE:
        if (!ClassIs(window->className, "MDIClient"))
            return 0;
        if (lParam)
            *reinterpret_cast<BOOL *>(lParam) = FALSE;
        return reinterpret_cast<LRESULT>(window->mdiActive);
    // The low four bits of wParam are used by the system, so they are masked off before comparing
    // with SC_CLOSE.
    case WM_SYSCOMMAND:
        // The close box of a window asks it to close.
        if (window->isDialog && (wParam & 0xFFF0) == SC_CLOSE)
            return Send(handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        // A dialog that does not handle WM_CLOSE gets its Cancel command, as on Windows.
        if (window->isDialog) {
            HWND cancel = nullptr;
            // The loop does not stop at a match, so the last child with the id wins. With none,
            // the command is still posted, with a null control.
            for (HWND child : window->children)
                if (Window *c = Find(child); c && c->id == IDCANCEL)
                    cancel = child;
            Post(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        }
        return 0;
    default:
        return 0;
    }
}

bool NtvWinDesktop::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted: the message then belongs to no window.
    if (window && !Find(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    m_queue.push_back(Message{window, message, wParam, lParam});
    return true;
}

bool NtvWinDesktop::PopMessage(Message &message) {
    if (m_queue.empty())
        return false;
    message = m_queue.front();
    m_queue.pop_front();
    return true;
}

void NtvWinDesktop::SetIdleHandler(NtvWinIdleHandler handler, void *user) {
    m_idle = handler;
    m_idleUser = user;
}

bool NtvWinDesktop::RunIdleHandler(HWND dialog) {
    if (!m_idle)
        return false;
    // The handler runs first, as it may fill the queue. If it returns false, the result is false
    // even with messages waiting.
    return m_idle(dialog, m_idleUser) && !m_queue.empty();
}

HDC NtvWinDesktop::CreateDc(HWND) {
    HDC dc = reinterpret_cast<HDC>(m_nextDc);
    m_nextDc += 4;
    m_dcs[Key(dc)] = reinterpret_cast<HGDIOBJ>(kStockFont);
    return dc;
}

bool NtvWinDesktop::ReleaseDc(HDC dc) {
    return m_dcs.erase(Key(dc)) > 0;
}

// Returns the slot itself, so that SelectObject can swap the font in place.
HGDIOBJ *NtvWinDesktop::DcFont(HDC dc) {
    auto it = m_dcs.find(Key(dc));
    return it == m_dcs.end() ? nullptr : &it->second;
}

HFONT NtvWinDesktop::CreateFont(const Font &font) {
    HFONT handle = reinterpret_cast<HFONT>(m_nextFont);
    m_nextFont += 4;
    m_fonts[Key(handle)] = font;
    return handle;
}

const NtvWinDesktop::Font *NtvWinDesktop::FindFont(HGDIOBJ object) {
    static const Font stock{16, FW_NORMAL, "System"};
    if (Key(object) == kStockFont)
        return &stock;
    auto it = m_fonts.find(Key(object));
    return it == m_fonts.end() ? nullptr : &it->second;
}

bool NtvWinDesktop::DeleteFont(HGDIOBJ object) {
    if (Key(object) == kStockFont)
        return true;
    // A device context may still have the font selected. FindFont then returns null for it, and
    // GetTextExtentPoint32A uses its default height.
    return m_fonts.erase(Key(object)) > 0;
}

HGDIOBJ NtvWinDesktop::StockFont() {
    return reinterpret_cast<HGDIOBJ>(kStockFont);
}

// Windows are dropped without WM_DESTROY, so no procedure runs here.
void NtvWinDesktop::Reset() {
    m_windows.clear();
    m_topLevel.clear();
    m_queue.clear();
    m_idle = nullptr;
    m_idleUser = nullptr;
    m_dcs.clear();
    m_fonts.clear();
    screenWidth = 1920;
    screenHeight = 1080;
    monitors = 1;
    virtualScreen = RECT{0, 0, 1920, 1080};
    std::fill(std::begin(keys), std::end(keys), false);
}
