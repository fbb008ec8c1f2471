/* The host's windows and FX_Dialog with its responders. */
#include "NtvHostFixture.h"

#include <string>

#include "winapi/NtvWin.h"
#ifndef _WIN32
#include "winapi/NtvWinStandIn.h"
#endif

namespace {

TEST_F(HostFixture, PageViewCanBeFoundFromTheFrameWindow)
{
    uint32_t frame = 0;
    NtvHostRegion selection, document;
    FX_GetCurERegions(&frame, &selection, &document, 0x0E000000);
    HWND client = FindWindowExA(reinterpret_cast<HWND>(static_cast<uintptr_t>(frame)), nullptr, "MDIClient", nullptr);
    ASSERT_NE(client, nullptr);
    HWND active = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(static_cast<NtvWindow>(active), FX_GetCurrentWindow(0x0E000000));
    HWND pageView = GetDlgItem(GetDlgItem(active, 203), 1016);
    ASSERT_NE(pageView, nullptr);
    EXPECT_FALSE(IsWindowVisible(pageView));
    NtvHost::Get().SetPageView(true);
    EXPECT_TRUE(IsWindowVisible(pageView));
    NtvHost::Get().SetPageView(false);
    EXPECT_FALSE(IsWindowVisible(pageView));
}

#ifndef _WIN32

/* What the module's callback saw. */
struct Seen {
    std::vector<uint32_t> messages;
    bool userDataBeforeInit = false;
    bool destroyed = false;
    std::vector<uintptr_t> timers;
};
Seen g_seen;
int g_marker;

intptr_t NTV_CALL ModuleProc(NtvWindow window, uint32_t message, uintptr_t wParam, intptr_t, void *userData)
{
    g_seen.messages.push_back(message);
    if (message != WM_INITDIALOG && userData == nullptr && !g_seen.destroyed)
        g_seen.userDataBeforeInit = true;
    switch (message) {
    case WM_INITDIALOG:
        EXPECT_EQ(userData, &g_marker);
        FX_SetDlgString(window, 3, "Work on measure 5?", 0x0E000000);
        FX_SetDlgString(window, 1, "Yes", 0x0E000000);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == 1 || LOWORD(wParam) == 2)
            FX_EndDialog(window, 0x0E000000);
        if (LOWORD(wParam) == 4) /* not automatic: the dialog toggles it */
            FX_SetDlgItemVal(window, 4, 1, !FX_GetDlgItemVal(window, 4, 1, 0x0E000000), 0x0E000000);
        return 1;
    case WM_SYSCOMMAND:
        if (wParam == SC_CLOSE)
            FX_EndDialog(window, 0x0E000000);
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

class HostDialog : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        g_seen = Seen{};
        static const NtvWinControlTemplate controls[] = {
            {1, "Button", "OK", BS_DEFPUSHBUTTON | WS_VISIBLE, 0, 10, 60, 40, 14},
            {2, "Button", "Cancel", BS_PUSHBUTTON | WS_VISIBLE, 0, 60, 60, 40, 14},
            {3, "Static", "Not Initialized", SS_LEFT | WS_VISIBLE, 0, 10, 10, 190, 40},
            {4, "Button", "Do not show again.", BS_CHECKBOX | WS_VISIBLE, 0, 115, 63, 85, 8},
        };
        const NtvWinDialogTemplate dialog = {
            20001, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 20, 60, 210, 80, "Notavia",
            "MS Shell Dlg", 8, controls, 4};
        HINSTANCE instance = NtvWinRegisterModule("hostdialogtest");
        NtvWinRegisterDialog(instance, &dialog);
        NtvHost::Get().SetModuleInstance(instance);
    }
    const NtvHostDialogRecord &Show(const std::vector<NtvHostAction> &actions)
    {
        NtvHost::Get().QueueActions(actions);
        FX_Dialog(20001, ModuleProc, nullptr, 1, &g_marker, 0x0E000000);
        EXPECT_TRUE(g_seen.destroyed);
        EXPECT_EQ(g_seen.messages.back(), static_cast<uint32_t>(WM_DESTROY));
        EXPECT_EQ(NtvHost::Get().PendingActions(), 0u);
        return NtvHost::Get().DialogLog().back();
    }
};

TEST_F(HostDialog, TheResponderAnswersAndTheLogTellsHow)
{
    struct Case {
        const char *what;
        std::vector<NtvHostAction> actions;
        bool closed;
        int32_t button;
        const char *buttonText;
        bool checked;
    } cases[] = {
        {"yes", {NtvHostAction::Press(1)}, false, 1, "Yes", false},
        {"tick the box, then cancel", {NtvHostAction::Press(4), NtvHostAction::Press(2)}, false, 2, "Cancel", true},
        {"tick twice", {NtvHostAction::Press(4), NtvHostAction::Press(4), NtvHostAction::Press(1)}, false, 1, "Yes", false},
        {"close box", {NtvHostAction::CloseBox()}, true, 0, "", false},
        {"nothing scripted: the close box", {}, true, 0, "", false},
    };
    for (const Case &c : cases) {
        g_seen = Seen{};
        const NtvHostDialogRecord &r = Show(c.actions);
        EXPECT_EQ(r.closed, c.closed) << c.what;
        EXPECT_EQ(r.button, c.button) << c.what;
        EXPECT_EQ(r.buttonText, c.buttonText) << c.what;
        EXPECT_EQ(r.checked, c.checked) << c.what;
        EXPECT_EQ(r.text, "Work on measure 5?") << c.what;
        EXPECT_EQ(r.caption, "Notavia") << c.what;
        EXPECT_FALSE(g_seen.userDataBeforeInit) << c.what;
    }
    EXPECT_EQ(NtvHost::Get().DialogLog().size(), 5u);
}

TEST_F(HostDialog, MovesMinimizeAndTicksReachTheCallback)
{
    Show({NtvHostAction::Move(30, 40), NtvHostAction::Minimize(), NtvHostAction::Restore(), NtvHostAction::Tick(7),
          NtvHostAction::Press(1)});
    auto count = [](uint32_t m) { return std::count(g_seen.messages.begin(), g_seen.messages.end(), m); };
    EXPECT_GE(count(WM_WINDOWPOSCHANGED), 2); /* the first showing, then the move */
    EXPECT_EQ(count(WM_SYSCOMMAND), 2);
    EXPECT_EQ(g_seen.timers, std::vector<uintptr_t>{7});
}

TEST_F(HostDialog, ItemFunctionsReadAndWriteTheControls)
{
    HWND dialog = nullptr;
    static HWND *s_dialog;
    s_dialog = &dialog;
    static NtvDialogProc probe = [](NtvWindow window, uint32_t message, uintptr_t, intptr_t, void *) -> intptr_t {
        if (message == WM_INITDIALOG) {
            *s_dialog = static_cast<HWND>(window);
            FX_SetDlgString(window, 3, "12.5", 0x0E000000);
            double value = 0;
            EXPECT_EQ(FX_GetDlgItemUser(window, 3, 0, &value, 0x0E000000), 1);
            EXPECT_DOUBLE_EQ(value, 12.5);
            char text[8];
            EXPECT_EQ(FX_GetDlgString(window, 3, text, sizeof text, 0x0E000000), 1);
            EXPECT_STREQ(text, "12.5");
            /* The dialog itself is shown only after WM_INITDIALOG: look at the item's own style. */
            auto shown = [&] {
                return (GetWindowLongPtrA(GetDlgItem(static_cast<HWND>(window), 2), GWL_STYLE) & WS_VISIBLE) != 0;
            };
            FX_ShowHideDlgItem(window, 2, 0, 0x0E000000);
            EXPECT_FALSE(shown());
            FX_ShowHideDlgItem(window, 2, 1, 0x0E000000);
            EXPECT_TRUE(shown());
            EXPECT_EQ(FX_SetDlgItemVal(window, 4, 1, 1, 0x0E000000), 1);
            EXPECT_EQ(FX_GetDlgItemVal(window, 4, 1, 0x0E000000), 1);
            EXPECT_EQ(FX_SetDlgItemVal(window, 99, 1, 1, 0x0E000000), 0);
            FX_EndDialog(window, 0x0E000000);
        }
        return 0;
    };
    FX_Dialog(20001, probe, nullptr, 1, nullptr, 0x0E000000);
    EXPECT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(NtvHost::Get().DialogLog().back().checked);
}

#endif

} // namespace
