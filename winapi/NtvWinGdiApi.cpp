/* Screen metrics, device contexts, fonts and text extents, the keyboard and the last
   error of the Windows API, with the fixed values of the stand-in (docs/winapi.md). */
#include <cstdlib>

#include "winapi/NtvWin.h"
#include "winapi/NtvWinDesktop.h"

namespace {

thread_local DWORD t_lastError = 0;

/* Cell height of a font: a negative height is the em height, the cell being 13/11 of it
   (13 px for the 11 px em of an 8-point font at 96 dpi); a positive height is the cell
   height; 0 is the default of 13 px. */
int CellHeight(int height) {
    if (height < 0)
        return MulDiv(-height, 13, 11);
    return height > 0 ? height : 13;
}

} // namespace

DWORD GetLastError(void) {
    return t_lastError;
}

void SetLastError(DWORD code) {
    t_lastError = code;
}

int GetSystemMetrics(int index) {
    const NtvWinDesktop &d = NtvWinDesktop::Get();
    switch (index) {
    case SM_CXSCREEN:
        return d.screenWidth;
    case SM_CYSCREEN:
        return d.screenHeight;
    case SM_CMONITORS:
        return d.monitors;
    case SM_XVIRTUALSCREEN:
        return d.virtualScreen.left;
    case SM_YVIRTUALSCREEN:
        return d.virtualScreen.top;
    case SM_CXVIRTUALSCREEN:
        return d.virtualScreen.right - d.virtualScreen.left;
    case SM_CYVIRTUALSCREEN:
        return d.virtualScreen.bottom - d.virtualScreen.top;
    default:
        return 0;
    }
}

HDC GetDC(HWND window) {
    if (window && !NtvWinDesktop::Get().Find(window))
        return nullptr;
    return NtvWinDesktop::Get().CreateDc(window);
}

int ReleaseDC(HWND, HDC dc) {
    return NtvWinDesktop::Get().ReleaseDc(dc) ? 1 : 0;
}

int GetDeviceCaps(HDC dc, int index) {
    if (!NtvWinDesktop::Get().DcFont(dc))
        return 0;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case HORZRES:
        return NtvWinDesktop::Get().screenWidth;
    case VERTRES:
        return NtvWinDesktop::Get().screenHeight;
    default:
        return 0;
    }
}

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    long long n = static_cast<long long>(a) * b;
    long long q = n / c, r = n % c;
    if (2 * std::llabs(r) >= std::llabs(static_cast<long long>(c)))
        q += ((n < 0) != (c < 0)) ? -1 : 1;
    if (q > 0x7FFFFFFFLL || q < -0x80000000LL)
        return -1;
    return static_cast<int>(q);
}

HFONT CreateFontA(int height, int, int, int, int weight, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  LPCSTR face) {
    return NtvWinDesktop::Get().CreateFont(NtvWinDesktop::Font{height, weight, face ? face : ""});
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    NtvWinDesktop &d = NtvWinDesktop::Get();
    HGDIOBJ *selected = d.DcFont(dc);
    if (!selected || !d.FindFont(object))
        return nullptr;
    HGDIOBJ before = *selected;
    *selected = object;
    return before;
}

BOOL DeleteObject(HGDIOBJ object) {
    return NtvWinDesktop::Get().DeleteFont(object) ? TRUE : FALSE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR, int count, LPSIZE size) {
    NtvWinDesktop &d = NtvWinDesktop::Get();
    HGDIOBJ *selected = d.DcFont(dc);
    if (!selected || !size || count < 0)
        return FALSE;
    const NtvWinDesktop::Font *font = d.FindFont(*selected);
    int cell = CellHeight(font ? font->height : 0);
    // Every character is as wide: 6 px in a 13 px cell, in proportion for other sizes.
    size->cx = count * MulDiv(cell, 6, 13);
    size->cy = cell;
    return TRUE;
}

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    return NtvWinDesktop::Get().keys[virtualKey] ? static_cast<SHORT>(-128) : 0;
}
