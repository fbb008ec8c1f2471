/*
 * The module's dialog templates, one source for both builds (see LongtitleStrings.h).
 *
 * The alert (20001): a modal pop-up with caption and system menu, 210 x 80 dialog units
 * at (20, 60), font "MS Shell Dlg" 8 pt, empty template caption; OK (or Yes), Cancel (or
 * No), the message, and the "Do not show again." check box, which is not automatic: the
 * alert toggles it itself.
 *
 * X(id, class, text, style, x, y, cx, cy) for each control.
 */
#ifndef NTV_PLUGIN_RESOURCES_LONGTITLEDIALOGS_H
#define NTV_PLUGIN_RESOURCES_LONGTITLEDIALOGS_H

#ifndef RC_INVOKED
#include "winapi/NtvWin.h"
#endif

#define LONGTITLE_ALERT_ID 20001
#define LONGTITLE_ALERT_STYLE (DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU)
#define LONGTITLE_ALERT_X 20
#define LONGTITLE_ALERT_Y 60
#define LONGTITLE_ALERT_CX 210
#define LONGTITLE_ALERT_CY 80
#define LONGTITLE_ALERT_CAPTION ""
#define LONGTITLE_ALERT_FONT "MS Shell Dlg"
#define LONGTITLE_ALERT_POINTS 8

#define LONGTITLE_ALERT_CONTROLS(X)                                                                      \
    X(1, "Button", "OK", BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 60, 40, 14)          \
    X(2, "Button", "Cancel", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 60, 60, 40, 14)         \
    X(3, "Static", "Not Initialized", SS_LEFT | WS_CHILD | WS_VISIBLE | WS_GROUP, 10, 10, 190, 40)       \
    X(4, "Button", "Do not show again.", BS_CHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 115, 63, 85, 8)

#endif
