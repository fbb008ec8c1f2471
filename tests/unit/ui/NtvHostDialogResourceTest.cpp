/*
 * The host's dialog service over the module's own alert template, with plain callbacks:
 * the real DialogBoxParamA and modal loop on Windows, the stand-in's on POSIX. The
 * responder acts from posted messages inside the modal loop, and an unattended dialog
 * always ends, also when its callback ignores the close box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/NtvHostDialog.h"
#include "host/NtvHostExports.h"
#include "support/NtvPluginFixture.h"

namespace {

constexpr int32_t kTemplate = 20001;
constexpr int32_t kVersion = 0x0E000000;

/* What the callback saw, and how it behaves. */
struct Seen {
    std::vector<uint32_t> messages;
    bool userDataBeforeInit = false; /* a message before WM_INITDIALOG carried user data */
    bool userDataAfterInit = true;   /* every message from WM_INITDIALOG on carried it */
    bool initialized = false;
    bool destroyed = false;
    std::vector<uintptr_t> timers;
    bool ignoreClosing = false; /* neither the close box nor Cancel ends the dialog */
};
Seen g_seen;
int g_marker;

intptr_t NTV_CALL Callback(NtvWindow window, uint32_t message, uintptr_t wParam, intptr_t, void *userData)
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

class HostDialogResource : public NtvPluginFixture {
protected:
    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        g_seen = Seen{};
    }
    void TearDown() override
    {
        NtvHostDialog::SetObserver({});
        Host().Reset();
        NtvPluginFixture::TearDown();
    }
    /* Shows the template with these actions; FX_Dialog has returned when this does. */
    const NtvHostDialogRecord &Show(const std::vector<NtvHostAction> &actions)
    {
        Host().QueueActions(actions);
        FX_Dialog(kTemplate, Callback, nullptr, 1, &g_marker, kVersion);
        EXPECT_TRUE(g_seen.destroyed) << "WM_DESTROY reaches the callback before FX_Dialog returns";
        EXPECT_EQ(Host().PendingActions(), 0u);
        return Host().DialogLog().back();
    }
    size_t Count(uint32_t message) const
    {
        return static_cast<size_t>(std::count(g_seen.messages.begin(), g_seen.messages.end(), message));
    }
};

TEST_F(HostDialogResource, TheResponderAnswersAndTheLogTellsHow)
{
    struct Case {
        const char *what;
        std::vector<NtvHostAction> actions;
        bool ignoreClosing;
        bool closed;
        int32_t button;
        const char *buttonText;
        bool checked;
    } cases[] = {
        {"yes", {NtvHostAction::Press(1)}, false, false, 1, "Yes", false},
        {"tick the box, then cancel", {NtvHostAction::Press(4), NtvHostAction::Press(2)}, false, false, 2, "Cancel",
         true},
        {"tick twice, then yes", {NtvHostAction::Press(4), NtvHostAction::Press(4), NtvHostAction::Press(1)}, false,
         false, 1, "Yes", false},
        {"close box", {NtvHostAction::CloseBox()}, false, true, 0, "", false},
        {"nothing scripted: the close box", {}, false, true, 0, "", false},
        {"the close box is ignored: the host ends it", {NtvHostAction::Press(4)}, true, true, 0, "", true},
    };
    for (const Case &c : cases) {
        g_seen = Seen{};
        g_seen.ignoreClosing = c.ignoreClosing;
        const NtvHostDialogRecord &r = Show(c.actions);
        EXPECT_EQ(r.resourceId, kTemplate) << c.what;
        EXPECT_EQ(r.closed, c.closed) << c.what;
        EXPECT_EQ(r.button, c.button) << c.what;
        EXPECT_EQ(r.buttonText, c.buttonText) << c.what;
        EXPECT_EQ(r.checked, c.checked) << c.what;
        EXPECT_EQ(r.text, "Work on measure 5?") << c.what;
        EXPECT_EQ(r.caption, "") << c.what << ": the template's caption";
        EXPECT_FALSE(g_seen.userDataBeforeInit) << c.what;
        EXPECT_TRUE(g_seen.userDataAfterInit) << c.what;
    }
    EXPECT_EQ(Host().DialogLog().back().result, IDCANCEL);
    EXPECT_EQ(Host().DialogLog().size(), std::size(cases));
}

TEST_F(HostDialogResource, MovesAndTicksReachTheCallbackInsideTheModalLoop)
{
    std::vector<RECT> where;
    std::vector<bool> exists;
    NtvHostDialog::SetObserver([&](NtvWindow window, const NtvHostAction &) {
        RECT rect{0, 0, 0, 0};
        GetWindowRect(static_cast<HWND>(window), &rect);
        where.push_back(rect);
        exists.push_back(IsWindow(static_cast<HWND>(window)) != FALSE);
    });
    Show({NtvHostAction::Move(130, 140), NtvHostAction::Tick(7), NtvHostAction::Press(1)});
    ASSERT_EQ(where.size(), 3u);
    EXPECT_EQ(std::count(exists.begin(), exists.end(), true), 3);
    EXPECT_EQ(where[1].left, 130) << "moved before the second action";
    EXPECT_EQ(where[1].top, 140);
    EXPECT_GE(Count(WM_WINDOWPOSCHANGED), 2u) << "the first showing, then the move";
    EXPECT_EQ(g_seen.timers, std::vector<uintptr_t>{7});
    const auto init = std::find(g_seen.messages.begin(), g_seen.messages.end(), static_cast<uint32_t>(WM_INITDIALOG));
    const auto shown =
        std::find(g_seen.messages.begin(), g_seen.messages.end(), static_cast<uint32_t>(WM_WINDOWPOSCHANGED));
    EXPECT_LT(init, shown) << "WM_INITDIALOG comes before the first showing";
}

HWND g_probed;

/* Works the item functions at WM_INITDIALOG, then ends the dialog. */
intptr_t NTV_CALL ItemProbe(NtvWindow window, uint32_t message, uintptr_t, intptr_t, void *)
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

TEST_F(HostDialogResource, ItemFunctionsReadAndWriteTheRealControls)
{
    g_probed = nullptr;
    FX_Dialog(kTemplate, ItemProbe, nullptr, 1, nullptr, kVersion);
    EXPECT_NE(g_probed, nullptr);
    EXPECT_FALSE(IsWindow(g_probed));
    EXPECT_TRUE(Host().DialogLog().back().checked);
}

TEST_F(HostDialogResource, AMissingTemplateShowsNothing)
{
    EXPECT_EQ(FX_Dialog(4321, Callback, nullptr, 1, &g_marker, kVersion), 0);
    EXPECT_TRUE(Host().DialogLog().empty());
    EXPECT_FALSE(g_seen.initialized);
}

} // namespace
