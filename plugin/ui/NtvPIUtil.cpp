/*
 * Window, dialog-item and text utilities (see NtvPIUtil.h).
 */
#include "plugin/ui/NtvPIUtil.h"

#include <cstring>

#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/ui/NtvPIExDocWindow.h"
#include "sdk/NtvVersion.h"

namespace {

/* Controls of the host's document window: 1016 inside 203 is visible in page view. */
constexpr int kDocPageControl = 203;
constexpr int kDocPageViewItem = 1016;

/* The host's active document window when the host has no window-information call. */
HWND ActiveDocumentWindow() {
    if (NtvWindow current = NtvPIHost::FX_GetCurrentWindow(NTV_CALL_VERSION)) {
        return static_cast<HWND>(current);
    }
    uint32_t frame = 0;
    NtvHostRegion selection;
    NtvHostRegion document;
    std::memset(&selection, 0, sizeof selection);
    std::memset(&document, 0, sizeof document);
    NtvPIHost::FX_GetCurERegions(&frame, &selection, &document, NTV_CALL_VERSION);
    if (frame == 0) {
        return nullptr;
    }
    HWND frameWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(frame));
    HWND client = FindWindowExA(frameWindow, nullptr, "MDIClient", nullptr);
    if (!client) {
        return nullptr;
    }
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
}

} // namespace

// The flag in the host's window information wins. Only when that call fails is page view judged by
// whether control 1016 is visible, and a window missing on the way counts as 0.
int16_t TSFX_GetPageView() {
    NtvPIExDocWindow info;
    if (info.Fill()) {
        return info.PageView();
    }
    HWND document = ActiveDocumentWindow();
    if (!document) {
        return 0;
    }
    HWND pane = GetDlgItem(document, kDocPageControl);
    if (!pane) {
        return 0;
    }
    HWND pageItem = GetDlgItem(pane, kDocPageViewItem);
    return (pageItem && IsWindowVisible(pageItem)) ? 1 : 0;
}

char *LoadText(char *buffer, int16_t length, int32_t id) {
    if (!buffer || length < 1) {
        return buffer;
    }
    buffer[0] = 0;
    // A length of 1 has room for the NUL alone; stopping here avoids calling LoadStringA with a
    // limit of 0.
    if (length < 2) {
        return buffer;
    }
    int count = LoadStringA(NtvPIModule::Instance(), static_cast<UINT>(id), buffer, length - 1);
    if (count < 0) {
        count = 0;
    }
    // With length 1024 the limit passed is 1023, so at most 1022 characters plus a NUL come back,
    // which matches this bound. A missing string gives count 0 and an empty text.
    if (count > length - 2) {
        count = length - 2;
    }
    buffer[count] = 0;
    return buffer;
}

int32_t SetItemText(HWND window, int16_t item, const char *text) {
    return NtvPIHost::FX_SetDlgString(window, item, text ? text : "", NTV_CALL_VERSION);
}

char *GetItemText(HWND window, int16_t item, char *buffer, int16_t length) {
    if (!buffer || length < 1) {
        return buffer;
    }
    buffer[0] = 0;
    NtvPIHost::FX_GetDlgString(window, item, buffer, length, NTV_CALL_VERSION);
    buffer[length - 1] = 0;
    return buffer;
}

int32_t TextWidth(HWND window, const char *text) {
    HDC dc = GetDC(window);
    if (!dc) {
        return 0;
    }
    // This is the height of an 8 point font in pixels: at 96 dpi, 8 * 96 / 72 rounds to 11. The
    // minus sign asks for character height without the internal leading.
    const int height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SIZE extent;
    extent.cx = 0;
    extent.cy = 0;
    if (text) {
        const size_t length = std::strlen(text);
        GetTextExtentPoint32A(dc, text, static_cast<int>(length > 0x7FFFFFFF ? 0x7FFFFFFF : length), &extent);
    }
    if (font) {
        // A font must not be deleted while it is selected into a device context, so the previous
        // one goes back first. If CreateFontA failed, the text was measured in the context's own
        // font.
        SelectObject(dc, previous);
    }
    ReleaseDC(window, dc);
    if (font) {
        DeleteObject(font);
    }
    return extent.cx;
}

int32_t ItemTextWidth(HWND window, int16_t item) {
    char text[255];
    GetItemText(window, item, text, sizeof text);
    return TextWidth(window, text);
}

void ShowItem(HWND window, int16_t item, int32_t stringId, int16_t hide) {
    if (NtvPIModule::HostVersion() < NTV_VERSION_0C00) {
        if (HWND control = GetDlgItem(window, item)) {
            ShowWindow(control, hide ? SW_HIDE : SW_SHOW);
        }
    } else {
        NtvPIHost::FX_ShowHideDlgItem(window, item, hide == 0 ? 1 : 0, NTV_CALL_VERSION);
    }
    if (stringId >= 0) {
        char text[256];
        LoadText(text, sizeof text, stringId);
        SetItemText(window, item, text);
    }
}

void ItemRect(HWND window, int16_t item, RECT *rect) {
    HWND control = GetDlgItem(window, item);
    if (!control || !rect) {
        return;
    }
    RECT r;
    std::memset(&r, 0, sizeof r);
    if (!GetWindowRect(control, &r)) {
        return;
    }
    // The two corners of the rectangle are converted as two points, from screen coordinates to the
    // window's client coordinates. On an earlier failure the caller's rectangle is left untouched,
    // which is why SizeItem zeroes its own first.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
    *rect = r;
}

void SizeItem(HWND window, int16_t item, int32_t height, int32_t width) {
    if (height < 0 && width < 0) {
        return;
    }
    RECT r;
    std::memset(&r, 0, sizeof r);
    ItemRect(window, item, &r);
    // A negative size means keep: height -1 and width 150 on a control of 200 by 16 give 150 by
    // 16.
    if (height < 0) {
        height = r.bottom - r.top;
    }
    if (width < 0) {
        width = r.right - r.left;
    }
    if (HWND control = GetDlgItem(window, item)) {
        SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int16_t ShiftKeyDown() {
    // GetKeyState sets the top bit while the key is down, which makes the 16-bit result negative;
    // the low toggle bit does not affect the test.
    return GetKeyState(VK_SHIFT) < 0 ? 1 : 0;
}

char *TSFX_GetWindowText(HWND window, char *buffer, int32_t length) {
    if (!buffer || length < 1) {
        return buffer;
    }
    buffer[0] = 0;
    if (length >= 2) {
        // The count passed includes the NUL, so a buffer of 10 receives at most 8 characters.
        GetWindowTextA(window, buffer, length - 1);
    }
    buffer[length - 1] = 0;
    return buffer;
}

BOOL TSFX_SetWindowText(HWND window, const char *text) {
    return SetWindowTextA(window, text ? text : "");
}

int16_t DigitValue(int32_t *value, char character, int16_t base, char start, int16_t zeroBased)
{
    int32_t v = int32_t(static_cast<signed char>(character)) - int32_t(static_cast<signed char>(start));
    if (v < 0 || v >= base)
        return 0;
    if (!zeroBased)
        ++v;
    if (value)
        *value = v;
    return 1;
}

int16_t ParseDigits(int32_t *value, const char *text, int32_t length, int16_t base, char start, int16_t zeroBased)
{
    if (!text && length > 0)
        return 0;
    constexpr int64_t kLimit = INT32_MAX;
    int64_t total = 0;
    int64_t power = 1; /* capped just above kLimit: any further nonzero digit overflows */
    bool negative = false;
    for (int32_t i = length - 1; i >= 0; --i) {
        const char c = text[i];
        if (c == '+')
            continue;
        if (c == '-') {
            negative = !negative;
            continue;
        }
        int32_t digit = 0;
        if (!DigitValue(&digit, c, base, start, zeroBased))
            return 0;
        if (digit != 0) {
            if (power > kLimit || int64_t(digit) * power > kLimit - total)
                return 0;
            total += int64_t(digit) * power;
        }
        if (power <= kLimit)
            power *= base;
        if (power > kLimit)
            power = kLimit + 1;
    }
    if (value)
        *value = static_cast<int32_t>(negative ? -total : total);
    return 1;
}
