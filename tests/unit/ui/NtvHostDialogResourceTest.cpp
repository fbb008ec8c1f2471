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
#include "tests/support/NtvPluginFixture.h"
#include "tests/support/NtvRecordingDialog.h"

namespace {

// Drives scripted dialogs through FX_Dialog and compares two accounts of each: the record the host
// adds to its log, and what the callback gathered in g_seen. Both outlast a showing, so the
// fixture clears g_seen before each test and resets the host after it. Within a test the log keeps
// growing, and its last entry belongs to the latest dialog.
constexpr int32_t kTemplate = 20001;
using recording::Callback;
using recording::g_marker;
using recording::g_seen;
using recording::kVersion;
using recording::Seen;

class HostDialogResource : public NtvPluginFixture {
protected:
    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        g_seen = Seen{};
    }
    void TearDown() override
    {
        // The observer is set through a static function and may capture a test's locals by
        // reference, so it must not outlive the test that set it.
        NtvHostDialog::SetObserver({});
        Host().Reset();
        NtvPluginFixture::TearDown();
    }
    /* Shows the template with these actions; FX_Dialog has returned when this does. */
    const NtvHostDialogRecord &Show(const std::vector<NtvHostAction> &actions)
    {
        return recording::Show(kTemplate, actions);
    }
    size_t Count(uint32_t message) const
    {
        return static_cast<size_t>(std::count(g_seen.messages.begin(), g_seen.messages.end(), message));
    }
};

TEST_F(HostDialogResource, TheResponderAnswersAndTheLogTellsHow)
{
    // The button expected is the one that ended the dialog; pressing the box (4) only toggles it.
    // Press(4) then Press(2) gives button 2 with checked true, while two presses of 4 leave it
    // false. An end through the close box gives button 0 and an empty text, but a tick made before
    // it still counts.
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
        // Set after the reset, which would wipe it, and before Show, since the dialog is over when
        // Show returns.
        g_seen.ignoreClosing = c.ignoreClosing;
        const NtvHostDialogRecord &r = Show(c.actions);
        EXPECT_EQ(r.resourceId, kTemplate) << c.what;
        EXPECT_EQ(r.closed, c.closed) << c.what;
        EXPECT_EQ(r.button, c.button) << c.what;
        EXPECT_EQ(r.buttonText, c.buttonText) << c.what;
        EXPECT_EQ(r.checked, c.checked) << c.what;
        EXPECT_EQ(r.text, "Work on measure 5?") << c.what;
        EXPECT_EQ(r.caption, "") << c.what << ": the template's caption";
        // DialogBoxParamA passes its parameter with WM_INITDIALOG, and a dialog can get messages
        // such as WM_SETFONT earlier, so the user data may appear only from WM_INITDIALOG on.
        EXPECT_FALSE(g_seen.userDataBeforeInit) << c.what;
        EXPECT_TRUE(g_seen.userDataAfterInit) << c.what;
    }
    // The last row was ended by the host: the result is IDCANCEL although the record's button is
    // 0, so the result alone does not mean that Cancel was pressed.
    EXPECT_EQ(Host().DialogLog().back().result, IDCANCEL);
    EXPECT_EQ(Host().DialogLog().size(), std::size(cases));
}

TEST_F(HostDialogResource, MovesAndTicksReachTheCallbackInsideTheModalLoop)
{
    std::vector<RECT> where;
    std::vector<bool> exists;
    // Runs once for each action, before it is carried out: where[0] is the place before the move
    // and where[1] the place after it.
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
    // A missing WM_INITDIALOG gives end() and fails here; a missing WM_WINDOWPOSCHANGED would
    // pass, but the count above catches it.
    EXPECT_LT(init, shown) << "WM_INITDIALOG comes before the first showing";
}

using recording::g_probed;
using recording::ItemProbe;

TEST_F(HostDialogResource, ItemFunctionsReadAndWriteTheRealControls)
{
    g_probed = nullptr;
    // No action is queued, so the tick found in the record below does not come from the responder.
    // The window is gone once this returns, and its handle serves only for the IsWindow check.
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
