/* The host's windows and FX_Dialog with its responders. */
#include "tests/unit/host/NtvHostFixture.h"

#include <string>

#include "host/NtvTerminalQuestion.h"
#include "winapi/NtvWin.h"
#ifndef _WIN32
#include "tests/support/NtvRecordingDialog.h"
#include "winapi/NtvWinStandIn.h"
#endif

namespace {

// Walks from the frame window down to the page view, runs a scripted modal dialog, and checks how
// the terminal question breaks its lines. The dialog tests are built only off Windows: SetUp
// registers template 20001 under a module instance and hands that instance to the host, then Show
// plays a list of actions and returns the log record. What the dialog's callback received is
// collected in the shared g_seen, which has to be cleared before each run that is judged by it.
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

using recording::g_probed;
using recording::g_seen;
using recording::Seen;

class HostDialog : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // g_seen outlives a single test, so messages from an earlier dialog would otherwise be
        // counted here.
        g_seen = Seen{};
        // Static, so the pointer the template keeps to this array stays valid after SetUp returns.
        // The ids 1 to 4 are what NtvHostAction::Press takes in the tests.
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
    // Plays the actions on template 20001. The last message seen must be WM_DESTROY, which shows
    // that the window was torn down however the script ended.
    const NtvHostDialogRecord &Show(const std::vector<NtvHostAction> &actions)
    {
        const NtvHostDialogRecord &shown = recording::Show(20001, actions);
        EXPECT_EQ(g_seen.messages.back(), static_cast<uint32_t>(WM_DESTROY));
        return shown;
    }
};

TEST_F(HostDialog, TheResponderAnswersAndTheLogTellsHow)
{
    // The expected "Yes" and "Work on measure 5?" differ from the template's "OK" and "Not
    // Initialized", so the log has to hold the texts as changed at run time. Pressing 4 toggles
    // the check box: once leaves it checked, twice unchecked. A close by the close box reports
    // button 0 with empty text.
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
        // The two userData flags checked below would otherwise carry over from the case before.
        g_seen = Seen{};
        const NtvHostDialogRecord &r = Show(c.actions);
        EXPECT_EQ(r.closed, c.closed) << c.what;
        EXPECT_EQ(r.button, c.button) << c.what;
        EXPECT_EQ(r.buttonText, c.buttonText) << c.what;
        EXPECT_EQ(r.checked, c.checked) << c.what;
        EXPECT_EQ(r.text, "Work on measure 5?") << c.what;
        EXPECT_EQ(r.caption, "Notavia") << c.what;
        EXPECT_FALSE(g_seen.userDataBeforeInit) << c.what;
        EXPECT_TRUE(g_seen.userDataAfterInit) << c.what;
    }
    EXPECT_EQ(NtvHost::Get().DialogLog().size(), 5u);
}

TEST_F(HostDialog, MovesMinimizeAndTicksReachTheCallback)
{
    Show({NtvHostAction::Move(30, 40), NtvHostAction::Minimize(), NtvHostAction::Restore(), NtvHostAction::Tick(7),
          NtvHostAction::Press(1)});
    auto count = [](uint32_t m) { return std::count(g_seen.messages.begin(), g_seen.messages.end(), m); };
    EXPECT_GE(count(WM_WINDOWPOSCHANGED), 2); /* the first showing, then the move */
    // One for Minimize and one for Restore.
    EXPECT_EQ(count(WM_SYSCOMMAND), 2);
    EXPECT_EQ(g_seen.timers, std::vector<uintptr_t>{7});
}

TEST_F(HostDialog, ItemFunctionsReadAndWriteTheControls)
{
    // Cleared first, so a non-null value afterwards must come from this run.
    g_probed = nullptr;
    FX_Dialog(20001, recording::ItemProbe, nullptr, 1, nullptr, 0x0E000000);
    EXPECT_NE(g_probed, nullptr);
    // The window handle noted during the dialog is dead once FX_Dialog has returned.
    EXPECT_FALSE(IsWindow(g_probed));
    EXPECT_TRUE(NtvHost::Get().DialogLog().back().checked);
}

#endif

// The terminal question's text is broken at spaces into lines narrower than the terminal,
// counting characters, not bytes; a word wider than the line stands alone; the message's
// own line breaks stay.
TEST(NtvTerminalQuestionWrap, BreaksAtSpacesWithinTheWidth)
{
    struct Case {
        const char *text;
        size_t width;
        const char *wrapped;
    };
    // "The first measure you" has 21 characters; with " selected" it would have 30, which is not
    // below the width of 30, so the line breaks there. Two "Flûte" make 11 characters but 13 bytes
    // in UTF-8: at width 12 they share a line only because characters are counted.
    const Case cases[] = {
        {"The first measure you selected is not at the beginning of a system.", 30,
         "The first measure you\nselected is not at the\nbeginning of a system."},
        {"Fl\u00fbte Fl\u00fbte Fl\u00fbte", 12, "Fl\u00fbte Fl\u00fbte\nFl\u00fbte"},
        {"a Internationalisation b", 8, "a\nInternationalisation\nb"},
        {"one two\nthree", 80, "one two\nthree"},
        {"short", 80, "short"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NtvTerminalQuestion::Wrap(c.text, c.width), c.wrapped) << c.text;
    // At width 11, "one two" cannot take " three" (13 characters), while "three four" fits with
    // 10. The numbered answers follow the wrapped message.
    const std::string prompt = NtvTerminalQuestion::Prompt("Longtitle", "one two three four", {{1, "Yes"}}, 11);
    EXPECT_NE(prompt.find("one two\nthree four\n  1) Yes"), std::string::npos) << prompt;
}

} // namespace
