/*
 * Looks at a dialog's items through the window functions, the same under Windows and
 * the stand-in.
 */
#ifndef NTV_TESTS_SUPPORT_NTVDIALOGITEMS_H
#define NTV_TESTS_SUPPORT_NTVDIALOGITEMS_H

#include "winapi/NtvWin.h"

/** The item's own visibility: its WS_VISIBLE style, whether or not the dialog itself
 *  is shown yet (IsWindowVisible answers false for every item of a hidden dialog). */
inline bool NtvItemShown(HWND window, int item) {
    HWND control = GetDlgItem(window, item);
    return control && (GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

#endif
