/*
 * The desktop of the stand-in: its windows (class, text, rectangle, visibility, control
 * id, parent and children, check state; dialogs with their procedure and modal state),
 * the queue of posted messages, the screens, the device contexts and fonts, and the
 * keyboard. One thread only.
 *
 * Rectangles: a top-level window's is in screen coordinates, a child's relative to its
 * parent's client area. The stand-in has no window frames, so a window's client area is
 * its whole rectangle.
 */
#ifndef NTV_WINAPI_NTVWINDESKTOP_H
#define NTV_WINAPI_NTVWINDESKTOP_H

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "winapi/NtvWinStandIn.h"

class NtvWinDesktop {
public:
    struct Window {
        HWND handle = nullptr;
        std::string className;
        std::string text;
        DWORD style = 0;
        DWORD exStyle = 0;
        int id = 0;
        HWND parent = nullptr; // a child's parent; null for a top-level window
        HWND owner = nullptr;  // a top-level window's owner (a dialog's parent window)
        std::vector<HWND> children;
        RECT rect{};
        bool visible = false;
        UINT check = BST_UNCHECKED;
        LONG_PTR userData = 0;
        LONG_PTR msgResult = 0;
        DLGPROC proc = nullptr; // dialogs only
        bool isDialog = false;
        bool ended = false;
        INT_PTR result = 0;
        HWND mdiActive = nullptr; // "MDIClient" windows
    };
    struct Message {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    struct Font {
        int height = 0;
        int weight = 0;
        std::string face;
    };

    static NtvWinDesktop &Get();

    /* Windows. */
    Window *Find(HWND window);
    HWND Create(const std::string &className, const std::string &text, DWORD style, DWORD exStyle, RECT rect,
                HWND parent, int id);
    void Destroy(HWND window);
    const std::vector<HWND> &TopLevel() const { return m_topLevel; }
    /** Screen position of the client area's top-left corner. */
    POINT ClientOrigin(HWND window);
    LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool PopMessage(Message &message);
    size_t Pending() const { return m_queue.size(); }
    void SetIdleHandler(NtvWinIdleHandler handler, void *user);
    /** Lets the idle handler post; true when the queue then holds something. */
    bool RunIdleHandler(HWND dialog);

    /* Screens. */
    int screenWidth = 1920, screenHeight = 1080;
    int monitors = 1;
    RECT virtualScreen{0, 0, 1920, 1080}; // left, top, right, bottom

    /* Keyboard: down state per virtual key. */
    bool keys[256] = {};

    /* Device contexts and fonts. */
    HDC CreateDc(HWND window);
    bool ReleaseDc(HDC dc);
    HGDIOBJ *DcFont(HDC dc);
    HFONT CreateFont(const Font &font);
    const Font *FindFont(HGDIOBJ object);
    bool DeleteFont(HGDIOBJ object);
    HGDIOBJ StockFont();

    void Reset();

private:
    NtvWinDesktop() = default;
    LRESULT DefaultProcessing(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::map<uintptr_t, Window> m_windows;
    std::vector<HWND> m_topLevel;
    uintptr_t m_nextWindow = 0x20004;
    std::deque<Message> m_queue;
    NtvWinIdleHandler m_idle = nullptr;
    void *m_idleUser = nullptr;
    std::map<uintptr_t, HGDIOBJ> m_dcs; // dc -> selected font
    uintptr_t m_nextDc = 0x30004;
    std::map<uintptr_t, Font> m_fonts;
    uintptr_t m_nextFont = 0x40004;
};

#endif
