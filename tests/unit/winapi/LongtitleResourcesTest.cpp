// The module's resources as the Windows API serves them: from the compiled .rc linked into
// the program on Windows, from the stand-in's registration on POSIX.
#include <gtest/gtest.h>

#include <string>

#include "plugin/resources/LongtitleResourceIds.h"
#include "plugin/resources/LongtitleResources.h"
#include "winapi/NtvWin.h"
#ifndef _WIN32
#include "winapi/NtvWinStandIn.h"
#endif

namespace {

// Reads the string table and the alert template back through the ordinary resource calls and
// compares them with exact values. Both tests get their module handle from Instance, which on
// POSIX registers the module and its resources on each call. The dialog test passes a Seen to
// Inspect, which fills it during start-up and ends the dialog at once, so the comparison happens
// after the dialog is gone.
HINSTANCE Instance() {
#ifdef _WIN32
    return GetModuleHandleA(nullptr);
#else
    HINSTANCE instance = NtvWinRegisterModule("longtitle");
    LongtitleRegisterResources(instance);
    return instance;
#endif
}

std::string Load(UINT id) {
    char buffer[512];
    int count = LoadStringA(Instance(), id, buffer, sizeof buffer);
    // Built from the returned count, which is 0 for an unknown id, so the buffer is not read when
    // nothing was loaded.
    return std::string(buffer, count > 0 ? count : 0);
}

TEST(LongtitleResources, StringTableHoldsEveryTextExactly) {
    EXPECT_EQ(Load(IDS_ALERT_YES), "Yes");
    EXPECT_EQ(Load(IDS_ALERT_NO), "No");
    EXPECT_EQ(Load(20005), "Applies previously saved settings from %s.");
    EXPECT_EQ(Load(21400), "Longtitle");
    EXPECT_EQ(Load(21401), "$$$Longtitle$$$ ") << "the trailing space belongs to the style name prefix";
    EXPECT_EQ(Load(21402), "The first measure you selected is not at the beginning of a system. Do you wish to "
                           "process the first measure of this system?");
    EXPECT_EQ(Load(29999), "Internal Application Error at %s->%s");
    EXPECT_EQ(Load(29998), "%s->Unable to load Score Data. EXTAG is '%c%c%c%c'.");
    EXPECT_EQ(Load(29985), "Cannot process notes that are invisible. To avoid this, turn off the Ignore bit (Quick "
                           "Entry 'O') and/or remove Alternate Notation.");
    // The ids in this range must have no gap, including those whose text is not compared above.
    for (UINT id = 29985; id <= 29999; ++id)
        EXPECT_FALSE(Load(id).empty()) << id;
    EXPECT_EQ(Load(20003), "");
}

#ifndef _WIN32

struct Seen {
    std::string caption;
    std::string controls;
};

INT_PTR CALLBACK Inspect(HWND window, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG)
        return FALSE;
    // The pointer given to DialogBoxParamA arrives in lParam with WM_INITDIALOG only.
    Seen &seen = *reinterpret_cast<Seen *>(lParam);
    char text[64];
    GetWindowTextA(window, text, sizeof text);
    seen.caption = text;
    for (int id = IDC_ALERT_OK; id <= IDC_ALERT_DONT_SHOW; ++id) {
        HWND item = GetDlgItem(window, id);
        char cls[16];
        GetClassNameA(item, cls, sizeof cls);
        GetWindowTextA(item, text, sizeof text);
        LONG_PTR style = GetWindowLongPtrA(item, GWL_STYLE);
        // For a button the low four style bits are its type, so 1 is the default push button.
        seen.controls += std::to_string(id) + ":" + cls + ":" + text + ":" + std::to_string(style & 0x0F) +
                         ((style & WS_VISIBLE) ? ":visible" : ":hidden") + " ";
    }
    EndDialog(window, IDOK);
    return TRUE;
}

TEST(LongtitleResources, AlertTemplateHasItsFourControls) {
    // Instance() is called after the reset, so the module is registered anew.
    NtvWinReset();
    Seen seen;
    EXPECT_EQ(DialogBoxParamA(Instance(), MAKEINTRESOURCEA(IDD_ALERT), nullptr, Inspect, reinterpret_cast<LPARAM>(&seen)),
              IDOK);
    EXPECT_EQ(seen.caption, "");
    // The check box is a plain BS_CHECKBOX (2): the alert toggles it itself.
    EXPECT_EQ(seen.controls, "1:Button:OK:1:visible 2:Button:Cancel:0:visible 3:Static:Not Initialized:0:visible "
                             "4:Button:Do not show again.:2:visible ");
}

#endif

} // namespace
