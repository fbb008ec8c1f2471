/*
 * Window, dialog-item and text utilities: string loading, page view with and without
 * the host's window information, the item helpers inside a shown dialog, and the
 * digit reading of measure numbers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "plugin/ui/NtvPIDialog.h"
#include "plugin/ui/NtvPIUtil.h"
#include "tests/support/NtvDialogItems.h"
#include "tests/support/NtvSettingsFixture.h"
#include "winapi/NtvWinStandIn.h"

namespace {

// Checks the helpers at the level each one needs: text loading on a plain buffer, page view
// against a host with some functions hidden, and item helpers on a live window. The page view
// tests hide names first and set the resolver afterwards, because the functions are bound at that
// point. Item tests hand a function to Run, which queues a press of button 1 and shows an
// ItemDialog; the function runs inside its command handler, where the window handle is valid. The
// fixtures share a teardown that resets the host ahead of the base class.
class UtilTest : public NtvSettingsFixture {
protected:
    void TearDown() override {
        // The host's windows go now, while the window system that holds them is there.
        Host().Reset();
        NtvSettingsFixture::TearDown();
    }
};

TEST_F(UtilTest, LoadTextIsBoundedAndEmptyForUnknownIds) {
    struct Case {
        int16_t length;
        int32_t id;
        const char *expected;
    };
    // With length 4 the text is cut to two characters, and length 2 already leaves it empty. An id
    // without a string gives an empty text too.
    for (const Case &c : {Case{64, 20002, "No"}, Case{64, 21400, "Longtitle"}, Case{4, 21400, "Lo"},
                          Case{2, 21400, ""}, Case{1, 21400, ""}, Case{64, 4321, ""}}) {
        // One byte more than the largest length used, 64, so that buffer[length] exists in each
        // case. The fill of 'z' makes a write at that place visible.
        char buffer[65];
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_STREQ(c.expected, LoadText(buffer, c.length, c.id)) << c.id << " in " << c.length;
        EXPECT_EQ('z', buffer[c.length]) << "nothing written past the length";
    }
}

/* Page view through the host's window information, or without it through the
 * document window's controls, found from the current window or the frame window. */
struct PageViewCase {
    const char *name;
    std::vector<const char *> missing;
};

void PrintTo(const PageViewCase &c, std::ostream *out) {
    *out << c.name;
}

class PageView : public UtilTest, public ::testing::WithParamInterface<PageViewCase> {};

TEST_P(PageView, FollowsTheHost) {
    for (const char *name : GetParam().missing) {
        Host().HideFunction(name);
    }
    NtvPIHost::SetResolver(&NtvHostLookup); // bind again with the names hidden
    // Going back to true after false shows that the answer follows the host and is not kept from
    // an earlier call.
    for (bool pageView : {true, false, true}) {
        Host().SetPageView(pageView);
        EXPECT_EQ(pageView ? 1 : 0, TSFX_GetPageView() & 0xFFFF) << "page view " << pageView;
    }
}

// Each case hides one function more than the one before, which forces the next way of finding the
// answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageView,
    ::testing::Values(PageViewCase{"WindowInformation", {}},
                      PageViewCase{"CurrentWindowControls", {"FX_GetCurrentWindowInfo"}},
                      PageViewCase{"FrameWindowControls", {"FX_GetCurrentWindowInfo", "FX_GetCurrentWindow"}}),
    [](const ::testing::TestParamInfo<PageViewCase> &info) { return info.param.name; });

TEST_F(UtilTest, PageViewIsOffWithoutAnyWayToAsk) {
    for (const char *name : {"FX_GetCurrentWindowInfo", "FX_GetCurrentWindow", "FX_GetCurERegions"}) {
        Host().HideFunction(name);
    }
    NtvPIHost::SetResolver(&NtvHostLookup);
    // Page view is switched on in the host, so the 0 below is the fallback and not the host's real
    // state.
    Host().SetPageView(true);
    EXPECT_EQ(0, TSFX_GetPageView());
}

/* Runs a check inside a shown alert template while the dialog is up. */
class ItemDialog : public NtvPIDialog {
public:
    explicit ItemDialog(std::function<void(HWND)> check) : NtvPIDialog(nullptr, 20001, "Item Probe", nullptr),
                                                            m_check(std::move(check)) {}
    int32_t HandleCommand(HWND window, int32_t cmdId) override {
        if (cmdId == 1) {
            // Runs before CloseDialog, because the check needs a window that is still open.
            m_check(window);
            CloseDialog(window);
        }
        return 1;
    }

private:
    std::function<void(HWND)> m_check;
};

class ItemTest : public UtilTest {
protected:
    /* Shows the dialog and runs check when its button 1 is pressed; fails when the
     * check never ran. */
    void Run(std::function<void(HWND)> check) {
        bool ran = false;
        ItemDialog dialog([&](HWND window) {
            // Set ahead of the check, since a failed ASSERT inside it returns early and would
            // otherwise be reported as a check that never ran.
            ran = true;
            check(window);
        });
        Host().QueueAction(NtvHostAction::Press(1));
        dialog.Display(nullptr, 0);
        EXPECT_TRUE(ran) << "the dialog never ran the check";
    }
};

TEST_F(ItemTest, SizeItemKeepsTheOtherExtentAndThePlace) {
    Run([](HWND window) {
        // If ItemRect wrote nothing, the equal edges would give a width of 0 and the assertion
        // below would stop the check.
        RECT before = {-1, -1, -1, -1};
        ItemRect(window, 4, &before);
        ASSERT_GT(before.right - before.left, 0);

        // Height comes before width, and -1 leaves that extent as it is: this call changes only
        // the width, to 120.
        SizeItem(window, 4, -1, 120);
        RECT after = {0, 0, 0, 0};
        ItemRect(window, 4, &after);
        EXPECT_EQ(before.left, after.left);
        EXPECT_EQ(before.top, after.top);
        EXPECT_EQ(120, after.right - after.left);
        EXPECT_EQ(before.bottom - before.top, after.bottom - after.top);

        SizeItem(window, 4, 30, -1);
        ItemRect(window, 4, &after);
        EXPECT_EQ(120, after.right - after.left);
        EXPECT_EQ(30, after.bottom - after.top);

        SizeItem(window, 4, -1, -1); // nothing
        ItemRect(window, 4, &after);
        EXPECT_EQ(30, after.bottom - after.top);

        // The sevens show that a missing item leaves the caller's rectangle unwritten.
        RECT untouched = {7, 7, 7, 7};
        ItemRect(window, 99, &untouched);
        EXPECT_EQ(7, untouched.left);
        EXPECT_EQ(7, untouched.bottom);
        SizeItem(window, 99, 10, 10); // a missing item is left alone
    });
}

TEST_F(ItemTest, ShowItemHidesShowsAndRelabelsOnOldAndNewHosts) {
    for (uint32_t version : {0x0B000000u, 0x0C000000u}) {
        NtvPIModule::SetHostVersion(version);
        Run([version](HWND window) {
            ASSERT_TRUE(GetDlgItem(window, 2));
            ASSERT_TRUE(NtvItemShown(window, 2));
            // The last argument hides with 1 and shows with 0. The third is a string id: 20002
            // below relabels the button to "No".
            ShowItem(window, 2, -1, 1);
            EXPECT_FALSE(NtvItemShown(window, 2)) << std::hex << version;
            ShowItem(window, 2, 20002, 0);
            EXPECT_TRUE(NtvItemShown(window, 2)) << std::hex << version;
            char text[32];
            EXPECT_STREQ("No", GetItemText(window, 2, text, sizeof text));
            ShowItem(window, 77, -1, 1); // no such item
        });
    }
    // Two calls are one hide and one show, the work of a single pass, so the check does not demand
    // that both host versions use this function.
    EXPECT_GE(Calls("FX_ShowHideDlgItem"), 2);
}

TEST_F(ItemTest, TextsAreBoundedAndMeasured) {
    Run([](HWND window) {
        SetItemText(window, 3, "A longer message text");
        char small[5];
        EXPECT_STREQ("A lo", GetItemText(window, 3, small, sizeof small));
        const int32_t longer = ItemTextWidth(window, 3);
        SetItemText(window, 3, "A");
        const int32_t shorter = ItemTextWidth(window, 3);
        EXPECT_GT(shorter, 0);
        EXPECT_GT(longer, shorter);
        EXPECT_EQ(0, TextWidth(window, ""));

        char caption[8];
        TSFX_SetWindowText(window, "Caption text");
        EXPECT_STREQ("Captio", TSFX_GetWindowText(window, caption, sizeof caption));
    });
}

#ifndef _WIN32
TEST_F(UtilTest, DigitsAndOverflow) {
    int32_t value = -1;
    EXPECT_EQ(DigitValue(&value, '5', 10, '0', 1), 1);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(DigitValue(&value, 'a', 26, 'a', 0), 1);
    EXPECT_EQ(value, 1);
    value = 77;
    EXPECT_EQ(DigitValue(&value, '/', 10, '0', 1), 0);
    EXPECT_EQ(DigitValue(&value, ':', 10, '0', 1), 0);
    EXPECT_EQ(value, 77);

    struct Case {
        const char *text;
        int16_t ok;
        int32_t value;
    };
    const Case cases[] = {
        {"123", 1, 123},
        {"-12", 1, -12},
        {"+7", 1, 7},
        {"2147483647", 1, 2147483647},
        {"2147483648", 0, 0},
        {"99999999999999999999", 0, 0},
        {"000000000000000000000001", 1, 1}, /* leading zeros do not overflow */
        {"1x", 0, 0},
    };
    for (const Case &c : cases) {
        value = 0;
        EXPECT_EQ(ParseDigits(&value, c.text, static_cast<int32_t>(std::strlen(c.text)), 10, '0', 1), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(ParseDigits(&value, "zz", 2, 26, 'a', 0), 1);
    EXPECT_EQ(value, 702);
}

TEST_F(UtilTest, ShiftKeyDownFollowsTheKeyState) {
    NtvWinSetShift(true);
    EXPECT_EQ(1, ShiftKeyDown());
    NtvWinSetShift(false);
    EXPECT_EQ(0, ShiftKeyDown());
}
#endif

} // namespace
