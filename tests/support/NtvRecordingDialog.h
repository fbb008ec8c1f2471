/*
 * Dialog callbacks handed to the host's FX_Dialog by the suites that test its dialog
 * service, over a template with the alert's items: 1 and 2 the buttons, 3 the message,
 * 4 the check box.
 *
 * Callback records every message and whether it carried the user data (none before
 * WM_INITDIALOG, &g_marker from then on); at WM_INITDIALOG it sets the message and
 * names button 1 "Yes"; buttons 1 and 2 and the close box end the dialog unless
 * g_seen.ignoreClosing; it toggles box 4 itself (a plain check box) and notes timer ids.
 * ItemProbe works the item functions at WM_INITDIALOG and ends the dialog.
 *
 *   recording::g_seen = {};
 *   const NtvHostDialogRecord &shown = recording::Show(20001, {NtvHostAction::Press(1)});
 */
#ifndef NTV_TESTS_SUPPORT_NTVRECORDINGDIALOG_H
#define NTV_TESTS_SUPPORT_NTVRECORDINGDIALOG_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/NtvHost.h"
#include "host/NtvHostExports.h"
#include "winapi/NtvWin.h"

namespace recording {

/** The host version the callbacks pass to the FX_ functions. */
inline constexpr int32_t kVersion = 0x0E000000;

/** What Callback saw, and how it behaves. */
struct Seen {
    std::vector<uint32_t> messages;
    bool userDataBeforeInit = false; /* a message before WM_INITDIALOG carried user data */
    bool userDataAfterInit = true;   /* every message from WM_INITDIALOG on carried &g_marker */
    bool initialized = false;
    bool destroyed = false;
    std::vector<uintptr_t> timers;
    bool ignoreClosing = false; /* neither the close box nor Cancel ends the dialog */
};
inline Seen g_seen;
/** The user data to show the dialog with. */
inline int g_marker;

inline intptr_t NTV_CALL Callback(NtvWindow window, uint32_t message, uintptr_t wParam, intptr_t, void *userData)
{
    g_seen.messages.push_back(message);
    if (message == WM_INITDIALOG)
        g_seen.initialized = true;
    if (!g_seen.initialized && userData)
        g_seen.userDataBeforeInit = true;
    if (g_seen.initialized && userData != &g_marker)
        g_seen.userDataAfterInit = false;
    switch (message) {
    case WM_INITDIALOG:
        FX_SetDlgString(window, 3, "Work on measure 5?", kVersion);
        FX_SetDlgString(window, 1, "Yes", kVersion);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == 1 || (LOWORD(wParam) == 2 && !g_seen.ignoreClosing))
            FX_EndDialog(window, kVersion);
        if (LOWORD(wParam) == 4) /* not automatic: the callback toggles it */
            FX_SetDlgItemVal(window, 4, 1, !FX_GetDlgItemVal(window, 4, 1, kVersion), kVersion);
        return 1;
    case WM_SYSCOMMAND:
        if (wParam == SC_CLOSE && !g_seen.ignoreClosing)
            FX_EndDialog(window, kVersion);
        return 0;
    case WM_TIMER:
        g_seen.timers.push_back(wParam);
        return 1;
    case WM_DESTROY:
        g_seen.destroyed = true;
        return 1;
    }
    return 0;
}

/** Shows the template through Callback with &g_marker and these responder actions;
 *  FX_Dialog has returned when this does. The log's record of the showing. */
inline const NtvHostDialogRecord &Show(int32_t resourceId, const std::vector<NtvHostAction> &actions)
{
    NtvHost::Get().QueueActions(actions);
    FX_Dialog(resourceId, Callback, nullptr, 1, &g_marker, kVersion);
    EXPECT_TRUE(g_seen.destroyed) << "WM_DESTROY reaches the callback before FX_Dialog returns";
    EXPECT_EQ(NtvHost::Get().PendingActions(), 0u);
    return NtvHost::Get().DialogLog().back();
}

/** The dialog ItemProbe last saw. */
inline HWND g_probed;

/** Works the item functions at WM_INITDIALOG, then ends the dialog. */
inline intptr_t NTV_CALL ItemProbe(NtvWindow window, uint32_t message, uintptr_t, intptr_t, void *)
{
    if (message != WM_INITDIALOG)
        return 0;
    HWND dialog = static_cast<HWND>(window);
    g_probed = dialog;
    FX_SetDlgString(window, 3, "12.5", kVersion);
    double value = 0;
    EXPECT_EQ(FX_GetDlgItemUser(window, 3, 0, &value, kVersion), 1);
    EXPECT_DOUBLE_EQ(value, 12.5);
    char text[8];
    EXPECT_EQ(FX_GetDlgString(window, 3, text, sizeof text, kVersion), 1);
    EXPECT_STREQ(text, "12.5");
    char small[3];
    EXPECT_EQ(FX_GetDlgString(window, 3, small, sizeof small, kVersion), 1);
    EXPECT_STREQ(small, "12");
    EXPECT_EQ(FX_GetDlgString(window, 99, text, sizeof text, kVersion), 0);
    /* The dialog is shown only after WM_INITDIALOG: look at the item's own style. */
    auto shown = [&] { return (GetWindowLongPtrA(GetDlgItem(dialog, 2), GWL_STYLE) & WS_VISIBLE) != 0; };
    FX_ShowHideDlgItem(window, 2, 0, kVersion);
    EXPECT_FALSE(shown());
    FX_ShowHideDlgItem(window, 2, 1, kVersion);
    EXPECT_TRUE(shown());
    EXPECT_EQ(FX_SetDlgItemVal(window, 4, 1, 1, kVersion), 1);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 4), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(FX_GetDlgItemVal(window, 4, 1, kVersion), 1);
    EXPECT_EQ(FX_SetDlgItemVal(window, 99, 1, 1, kVersion), 0);
    FX_EndDialog(window, kVersion);
    return 0;
}

} // namespace recording

#endif
