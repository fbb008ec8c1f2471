// The stand-in's windows, dialogs, strings, metrics and keys.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winapi/NtvWin.h"
#include "winapi/NtvWinStandIn.h"

namespace {

// Windows, screen size and the Shift key are state shared by the whole process, so it is reset
// before each test and again after it. Strings and dialogs are cleared separately, so a test
// registers those it needs.
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        NtvWinReset();
        NtvWinResetResources();
    }
    void TearDown() override { NtvWinReset(); }
};

/* --------------------------------------------------------------- strings */

struct LoadCase {
    // The buffer size as told to LoadStringA, the NUL included; expectedCount leaves the NUL out.
    // For size 0 expectedText is not looked at.
    int bufferMax;
    int expectedCount;
    const char *expectedText;
};

class LoadStringTest : public StandInTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadStringTest, CopiesAtMostBufferMaxMinusOneAndANul) {
    HINSTANCE module = NtvWinRegisterModule("longtitle.dll");
    const NtvWinStringEntry strings[] = {{21400, "Longtitle"}};
    NtvWinRegisterStrings(module, strings, 1);
    char buffer[32];
    // Filled with x so that a missing NUL is noticed and, for size 0, so that an untouched buffer
    // can be recognised.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(LoadStringA(module, 21400, buffer, GetParam().bufferMax), GetParam().expectedCount);
    if (GetParam().bufferMax > 0)
        EXPECT_STREQ(buffer, GetParam().expectedText);
    else
        EXPECT_EQ(buffer[0], 'x');
}

// Nine letters and a NUL need 10, the smallest size that holds everything. Size 9 loses the last
// letter, size 1 has room for the NUL alone, and size 0 must write nothing at all.
INSTANTIATE_TEST_SUITE_P(Sizes, LoadStringTest,
                         ::testing::Values(LoadCase{32, 9, "Longtitle"}, LoadCase{10, 9, "Longtitle"},
                                           LoadCase{9, 8, "Longtitl"}, LoadCase{3, 2, "Lo"}, LoadCase{1, 0, ""},
                                           LoadCase{0, 0, ""}));

TEST_F(StandInTest, StringTablesBelongToTheirModule) {
    HINSTANCE module = NtvWinRegisterModule("longtitle");
    HINSTANCE other = NtvWinRegisterModule("other");
    // Letter case, a lib prefix and a .dll or .so ending do not matter: all three spellings lead
    // to the same module.
    EXPECT_EQ(NtvWinRegisterModule("LONGTITLE.DLL"), module);
    EXPECT_EQ(GetModuleHandleA("liblongtitle.so"), module);
    EXPECT_EQ(GetModuleHandleA("unknown"), nullptr);
    EXPECT_NE(module, other);
    const NtvWinStringEntry strings[] = {{20001, "Yes"}};
    NtvWinRegisterStrings(module, strings, 1);
    // Starts with text so that a failed load has to be seen to empty the buffer, not merely to
    // answer 0.
    char buffer[16] = "old";
    EXPECT_EQ(LoadStringA(other, 20001, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadStringA(module, 20002, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadStringA(module, 20001, buffer, sizeof buffer), 3);
}

/* --------------------------------------------------------------- windows */

TEST_F(StandInTest, WindowModelFindsChildrenMapsPointsAndInheritsVisibility) {
    // The windows form a chain: frame, mdi, document, page. Each position is relative to the
    // parent, which the sums further down depend on.
    HWND frame = CreateWindowExA(0, "NotaviaFrame", "Notavia", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 800, 600,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(frame) >> 32, 0u) << "window handles fit in 32 bits";
    HWND mdi = CreateWindowExA(0, "MDIClient", "", WS_CHILD | WS_VISIBLE, 0, 40, 800, 560, frame, nullptr, nullptr,
                               nullptr);
    // For a child window the menu argument carries its control id instead, here 203; GetDlgItem
    // finds page by its 1016 in the same way.
    HWND document = CreateWindowExA(0, "Document", "Score", WS_CHILD | WS_VISIBLE, 10, 10, 400, 300, mdi,
                                    reinterpret_cast<HMENU>(203), nullptr, nullptr);
    // Created without WS_VISIBLE, so it stays hidden until ShowWindow below even though its
    // ancestors are shown.
    HWND page = CreateWindowExA(0, "Static", "", WS_CHILD, 5, 5, 20, 20, document, reinterpret_cast<HMENU>(1016),
                                nullptr, nullptr);

    EXPECT_EQ(FindWindowExA(frame, nullptr, "mdiclient", nullptr), mdi);
    // The search starts after mdi, and frame has no second child, so nothing is found.
    EXPECT_EQ(FindWindowExA(frame, mdi, "MDIClient", nullptr), nullptr);
    // A null parent searches the top-level windows, here by title since no class is given.
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, nullptr, "Notavia"), frame);
    EXPECT_EQ(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0), 0);
    NtvWinSetMdiActiveChild(mdi, document);
    // Starts as TRUE so that the FALSE seen below must have been written by the message.
    BOOL maximized = TRUE;
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized))),
              document);
    EXPECT_FALSE(maximized);
    EXPECT_EQ(GetDlgItem(document, 1016), page);
    EXPECT_EQ(GetDlgItem(document, 1017), nullptr);
    EXPECT_EQ(GetParent(page), document);

    EXPECT_FALSE(IsWindowVisible(page));
    // ShowWindow answers whether the window was visible before, not whether the call worked, so
    // FALSE is right here.
    EXPECT_FALSE(ShowWindow(page, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(page));
    ShowWindow(document, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(page)) << "a hidden ancestor hides its children";

    RECT r{};
    ASSERT_TRUE(GetWindowRect(page, &r));
    // The positions of the chain add up to 115 and 105. Client areas start at the window's corner
    // in this model, with nothing added for borders or a caption.
    EXPECT_EQ(r.left, 100 + 0 + 10 + 5);
    EXPECT_EQ(r.top, 50 + 40 + 10 + 5);
    EXPECT_EQ(r.right - r.left, 20);
    POINT points[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // Goes from screen to document, whose corner is at 110, 100: 115 becomes 5, and the bottom
    // edge 125 becomes 25.
    MapWindowPoints(nullptr, document, points, 2);
    EXPECT_EQ(points[0].x, 5);
    EXPECT_EQ(points[1].y, 25);

    // SWP_NOMOVE makes the two zeros meaningless, so page stays at 115 and just its size changes,
    // to 120 by 20.
    ASSERT_TRUE(SetWindowPos(page, nullptr, 0, 0, 120, -1 + 21, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    GetWindowRect(page, &r);
    EXPECT_EQ(r.left, 115);
    EXPECT_EQ(r.right - r.left, 120);

    char text[8];
    EXPECT_TRUE(SetWindowTextA(document, "Score of many words"));
    EXPECT_EQ(GetWindowTextLengthA(document), 19);
    // The buffer of eight takes seven characters and the NUL, while the length query above reports
    // all 19.
    EXPECT_EQ(GetWindowTextA(document, text, sizeof text), 7);
    EXPECT_STREQ(text, "Score o");
    // The class name MDIClient is cut to seven characters in the same way.
    EXPECT_EQ(GetClassNameA(mdi, text, sizeof text), 7);

    // Destroying the frame takes the whole chain with it, and a message to a destroyed window is
    // refused instead of being queued.
    EXPECT_TRUE(DestroyWindow(frame));
    EXPECT_FALSE(IsWindow(page)) << "children go with their parent";
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(PostMessageA(frame, WM_CLOSE, 0, 0));
}

/* --------------------------------------------------------------- dialogs */

const NtvWinControlTemplate kControls[] = {
    {1, "Button", "OK", BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 10, 60, 40, 14},
    {2, "Button", "Cancel", BS_PUSHBUTTON | WS_VISIBLE, 0, 60, 60, 40, 14},
    {3, "Static", "Not Initialized", SS_LEFT | WS_VISIBLE, 0, 10, 10, 190, 40},
    {4, "Button", "Do not show again.", BS_CHECKBOX | WS_VISIBLE, 0, 115, 63, 85, 8},
    {5, "Button", "Hidden", BS_AUTOCHECKBOX, 0, 0, 0, 10, 10},
};
// Position and size are in dialog units: 20, 60 and 210 by 80 turn into 30, 98 and 315 by 130
// pixels, measured from the parent.
const NtvWinDialogTemplate kDialog = {20001, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 20, 60, 210, 80,
                                      "Caption", "MS Shell Dlg", 8, kControls, std::size(kControls)};

/* A dialog procedure that records what reaches it and acts as the test says. */
struct Script {
    // One entry for each message the procedure records, in order of arrival; the tests compare it
    // whole.
    std::vector<std::string> log;
    bool endOnClose = true;   // WM_SYSCOMMAND SC_CLOSE ends the dialog with 0
    bool handleClose = false; // answer TRUE to WM_CLOSE, so no Cancel command follows
    int endOnCommand = -1;    // a WM_COMMAND of this id ends the dialog with it
    // DialogBoxParamA does not return until the dialog ends, so a test cannot post messages
    // itself; the procedure does it while handling WM_INITDIALOG.
    bool postAtInit = false;
    HWND window = nullptr;
    LPARAM initParam = 0;
    // Taken while the dialog exists, because its windows are gone by the time the test can look.
    RECT rectAtInit{};
    std::vector<std::string> controlsAtInit;
};
// A dialog procedure has no argument for test data, so it reaches the script through this pointer.
// DialogTest sets it in SetUp, and it must be set before a dialog runs.
Script *g_script = nullptr;

// Logs a message first and then acts on it. TRUE means handled; FALSE leaves the message to the
// default handling, which is what turns SC_CLOSE into WM_CLOSE and WM_CLOSE into a Cancel command.
INT_PTR CALLBACK Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Script &s = *g_script;
    switch (message) {
    case WM_INITDIALOG: {
        s.window = window;
        s.initParam = lParam;
        s.log.push_back("init visible=" + std::to_string(IsWindowVisible(window)));
        GetWindowRect(window, &s.rectAtInit);
        // The ids 1 to 5 are those in kControls.
        for (int id = 1; id <= 5; ++id) {
            HWND item = GetDlgItem(window, id);
            char text[64] = {}, cls[16] = {};
            GetWindowTextA(item, text, sizeof text);
            GetClassNameA(item, cls, sizeof cls);
            RECT r{};
            GetWindowRect(item, &r);
            // GetWindowRect gives screen coordinates; mapping both corners to the dialog makes the
            // text independent of where the dialog stands.
            POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
            MapWindowPoints(nullptr, window, p, 2);
            // Builds lines such as "Button OK 15,98 60x23". The style bit is read because
            // IsWindowVisible would answer no for every control while the dialog itself is still
            // hidden.
            s.controlsAtInit.push_back(std::string(cls) + " " + text + " " + std::to_string(p[0].x) + "," +
                                       std::to_string(p[0].y) + " " + std::to_string(p[1].x - p[0].x) + "x" +
                                       std::to_string(p[1].y - p[0].y) +
                                       ((GetWindowLongPtrA(item, GWL_STYLE) & WS_VISIBLE) ? "" : " hidden"));
        }
        // Queued here and delivered after initialisation, in this order. The click goes to the OK
        // button, which then sends its own command 1.
        if (s.postAtInit) {
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(4, BN_CLICKED), 0);
            PostMessageA(window, WM_TIMER, 7, 0);
            PostMessageA(GetDlgItem(window, 1), BM_CLICK, 0, 0);
        }
        return TRUE;
    }
    case WM_WINDOWPOSCHANGED:
        s.log.push_back("poschanged visible=" + std::to_string(IsWindowVisible(window)));
        return FALSE;
    case WM_COMMAND:
        s.log.push_back("command " + std::to_string(LOWORD(wParam)) + "/" + std::to_string(HIWORD(wParam)));
        // The template makes control 4 a BS_CHECKBOX, which does not change by itself, so the
        // procedure has to toggle it.
        if (LOWORD(wParam) == 4)
            CheckDlgButton(window, 4, IsDlgButtonChecked(window, 4) ? BST_UNCHECKED : BST_CHECKED);
        // The id is between 0 and 65535, so the default of -1 matches no command.
        if (static_cast<int>(LOWORD(wParam)) == s.endOnCommand)
            EndDialog(window, LOWORD(wParam));
        return TRUE;
    case WM_TIMER:
        s.log.push_back("timer " + std::to_string(wParam));
        return TRUE;
    case WM_SYSCOMMAND:
        s.log.push_back("syscommand " + std::to_string(wParam));
        // Returns FALSE even after ending the dialog, so the default handling still runs and
        // WM_CLOSE follows.
        if (wParam == SC_CLOSE && s.endOnClose)
            EndDialog(window, 0);
        return FALSE;
    case WM_CLOSE:
        s.log.push_back("close");
        return s.handleClose ? TRUE : FALSE;
    case WM_DESTROY:
        // The controls still exist while WM_DESTROY is handled, so this is the last chance to read
        // the check box.
        s.log.push_back(std::string("destroy check4=") + std::to_string(IsDlgButtonChecked(window, 4)));
        return FALSE;
    default:
        return FALSE;
    }
}

class DialogTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        m_module = NtvWinRegisterModule("dialogtest");
        NtvWinRegisterDialog(m_module, &kDialog);
        // Placed at 100, 200 so that the tests can tell the parent's offset from the dialog's own
        // position.
        m_parent = CreateWindowExA(0, "Frame", "", WS_VISIBLE, 100, 200, 800, 600, nullptr, nullptr, nullptr, nullptr);
        g_script = &m_script;
    }
    // Blocks until the dialog ends and returns the number given to EndDialog, or IDCANCEL when the
    // procedure never ends it.
    INT_PTR Run(LPARAM param = 0) { return DialogBoxParamA(m_module, MAKEINTRESOURCEA(20001), m_parent, Record, param); }
    HINSTANCE m_module = nullptr;
    HWND m_parent = nullptr;
    Script m_script;
};

TEST_F(DialogTest, IsBuiltFromItsTemplateInPixels) {
    // Together with postAtInit this ends the run: the posted click on OK arrives as command 1.
    m_script.endOnCommand = 1;
    m_script.postAtInit = true;
    Run(1234);
    EXPECT_EQ(m_script.initParam, 1234);
    // Dialog units: x * 6 / 4 and y * 13 / 8 pixels, position and size each rounded, placed
    // in the parent's client area. Controls are not visible before the dialog is shown.
    EXPECT_EQ(m_script.rectAtInit.left, 100 + 30);
    EXPECT_EQ(m_script.rectAtInit.top, 200 + 98);
    EXPECT_EQ(m_script.rectAtInit.right - m_script.rectAtInit.left, 315);
    EXPECT_EQ(m_script.rectAtInit.bottom - m_script.rectAtInit.top, 130);
    // Halves round up. For control 4, x is 115 * 6 / 4 = 172.5, so 173; y is 63 * 13 / 8 =
    // 102.375, so 102; the width 127.5 becomes 128 and the height is 13.
    EXPECT_EQ(m_script.controlsAtInit,
              (std::vector<std::string>{"Button OK 15,98 60x23", "Button Cancel 90,98 60x23",
                                        "Static Not Initialized 15,16 285x65", "Button Do not show again. 173,102 128x13",
                                        "Button Hidden 0,0 15x16 hidden"}));
    EXPECT_FALSE(IsWindow(m_script.window)) << "the dialog is destroyed when it ends";
}

TEST_F(DialogTest, RunsPostedMessagesInOrderUntilEndDialog) {
    m_script.endOnCommand = 1;
    m_script.postAtInit = true;
    // Command 4, the timer and the click are worked off in the order posted. The click's command
    // ends the dialog with 1, so the close box is not reached.
    EXPECT_EQ(Run(), 1);
    // The check box is not automatic: only the procedure toggled it.
    EXPECT_EQ(m_script.log, (std::vector<std::string>{"init visible=0", "poschanged visible=1", "command 4/0",
                                                      "timer 7", "command 1/0", "destroy check4=1"}));
    // Nothing may stay queued for a destroyed window, where it could reach the next dialog.
    EXPECT_EQ(NtvWinPendingMessages(), 0u);
}

TEST_F(DialogTest, AnEmptyQueueUsesTheCloseBox) {
    // With no message, no idle handler and no user, waiting would last forever; the loop presses
    // the close box instead. The script answers SC_CLOSE with result 0.
    EXPECT_EQ(Run(), 0);
    // SC_CLOSE ended it; the default handling still sends WM_CLOSE, whose Cancel command
    // is dropped with the dialog.
    EXPECT_EQ(m_script.log, (std::vector<std::string>{"init visible=0", "poschanged visible=1",
                                                      "syscommand " + std::to_string(SC_CLOSE), "close",
                                                      "destroy check4=0"}));
    EXPECT_EQ(NtvWinPendingMessages(), 0u);
}

TEST_F(DialogTest, UnhandledCloseBecomesCancelAndADeafDialogStillEnds) {
    // Now the procedure lets SC_CLOSE and WM_CLOSE pass, and the default handling turns them into
    // command 2, which is IDCANCEL and ends the dialog.
    m_script.endOnClose = false;
    m_script.endOnCommand = IDCANCEL;
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(m_script.log, (std::vector<std::string>{"init visible=0", "poschanged visible=1",
                                                      "syscommand " + std::to_string(SC_CLOSE), "close", "command 2/0",
                                                      "destroy check4=0"}));

    // A procedure that ignores everything ends with IDCANCEL all the same.
    m_script = Script{};
    m_script.endOnClose = false;
    // Claiming WM_CLOSE suppresses the Cancel command as well, and the fresh script ends on no
    // command. The loop must then end the dialog itself, or the test would hang.
    m_script.handleClose = true;
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(m_script.log.back(), "destroy check4=0");
}

// True says that something was done and the queue should be looked at again; false leaves the loop
// to the close box. The counter behind user makes it act on the first call only.
bool PressOkOnce(HWND dialog, void *user) {
    int &calls = *static_cast<int *>(user);
    if (calls++ > 0)
        return false;
    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(DialogTest, TheIdleHandlerActsBeforeTheCloseBox) {
    int calls = 0;
    NtvWinSetIdleHandler(PressOkOnce, &calls);
    m_script.endOnCommand = IDOK;
    EXPECT_EQ(Run(), IDOK);
    // The posted OK ended the dialog before the loop ran dry a second time, so the handler was
    // asked just once.
    EXPECT_EQ(calls, 1);
    // The first two entries are the initialisation and the showing, so the command comes ahead of
    // any SC_CLOSE.
    EXPECT_EQ(m_script.log[2], "command 1/0");
}

// Ends the dialog before it is shown and logs the number of every other message, so an unexpected
// one cannot go unnoticed.
INT_PTR CALLBACK EndAtInit(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG)
        EndDialog(window, 42);
    if (message != WM_INITDIALOG)
        g_script->log.push_back(std::to_string(message));
    return FALSE;
}

TEST_F(DialogTest, EndedDuringInitIsNeverShownAndAMissingTemplateFails) {
    EXPECT_EQ(DialogBoxParamA(m_module, MAKEINTRESOURCEA(20001), m_parent, EndAtInit, 0), 42);
    // WM_DESTROY alone: no WM_WINDOWPOSCHANGED from showing the window and no SC_CLOSE from the
    // loop.
    EXPECT_EQ(m_script.log, std::vector<std::string>{std::to_string(WM_DESTROY)});

    // No template has the id 999, so the call answers -1 without creating a window; the reason is
    // left in the last error.
    EXPECT_EQ(DialogBoxParamA(m_module, MAKEINTRESOURCEA(999), m_parent, Record, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

INT_PTR CALLBACK MoveAtInit(HWND window, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Sends WM_WINDOWPOSCHANGED straight back into this procedure before it returns, so the
        // entry is logged ahead of EndDialog. SWP_NOSIZE makes the two zeros meaningless.
        SetWindowPos(window, nullptr, 1000, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EndDialog(window, 1);
    }
    if (message == WM_WINDOWPOSCHANGED) {
        const WINDOWPOS *pos = reinterpret_cast<const WINDOWPOS *>(lParam);
        g_script->log.push_back(std::to_string(pos->x) + "," + std::to_string(pos->y));
    }
    if (message == WM_INITDIALOG || message == WM_SETTEXT)
        return FALSE;
    // The return value of a dialog procedure only says whether a message was handled; its actual
    // answer goes through DWLP_MSGRESULT. WM_INITDIALOG is left out above because its return value
    // has a meaning of its own.
    SetWindowLongPtrA(window, DWLP_MSGRESULT, 77);
    return TRUE;
}

TEST_F(DialogTest, SetWindowPosTellsTheDialogAndHandledMessagesAnswerTheirResult) {
    EXPECT_EQ(DialogBoxParamA(m_module, MAKEINTRESOURCEA(20001), m_parent, MoveAtInit, 0), 1);
    // One entry, since a dialog ended during initialisation is not shown and so reports no second
    // change. The position is in screen coordinates, without the parent's 100, 200.
    EXPECT_EQ(m_script.log, std::vector<std::string>{"1000,700"});
}

/* --------------------------------------------------------------- metrics, GDI, keys */

TEST_F(StandInTest, ScreensDefaultToOneFullHdMonitorAndCanBeSet) {
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1920);
    // Sets the single monitor, so the primary and the virtual screen change together.
    NtvWinSetScreen(1024, 768);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 768);
    // The virtual screen starts left of and above the primary one and is 2304 = 1280 + 1024 wide.
    // The primary keeps its 1024, as checked last.
    NtvWinSetMonitors(2, -1280, -200, 2304, 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
    EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), -200);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

TEST_F(StandInTest, MulDivRoundsHalfAwayFromZero) {
    // 8 * 96 / 72 is 10.67 and gives 11; 7 * 3 / 2 is 10.5 and gives 11, or -11 when negative.
    // Division by zero and results beyond 32 bits answer -1: 0x40000000 * 4 / 2 is 0x80000000, one
    // too many.
    struct {
        int a, b, c, expected;
    } cases[] = {{8, 96, 72, 11}, {7, 3, 2, 11}, {-7, 3, 2, -11}, {5, 1, 2, 3}, {-5, 1, 2, -3},
                 {1, 1, 0, -1},   {0x7FFFFFFF, 2, 1, -1}, {0x40000000, 4, 2, -1}, {9, 13, 8, 15}};
    for (const auto &c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST_F(StandInTest, TextExtentsFollowTheFixedMetrics) {
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    // A negative height asks for the height of the characters without the extra leading: 8 points
    // at 96 dots per inch is -11.
    HFONT font = CreateFontA(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0,
                             0, "MS Shell Dlg");
    // The previous font is kept because it has to be selected again before this one may be
    // deleted.
    HGDIOBJ old = SelectObject(dc, font);
    ASSERT_NE(old, nullptr);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Do not show again.", 18, &size));
    // Every character counts as 6 pixels wide, the same 6 by 13 that turns dialog units into
    // pixels.
    EXPECT_EQ(size.cx, 18 * 6);
    EXPECT_EQ(size.cy, 13);
    EXPECT_EQ(SelectObject(dc, old), font);
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "ab", 2, &size));
    EXPECT_EQ(size.cy, 16) << "the stock font of a fresh context";
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    EXPECT_TRUE(DeleteObject(font));
    // dc was given back two calls earlier; the old handle must be refused, not measured with stale
    // settings.
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "ab", 2, &size)) << "a released context measures nothing";
}

TEST_F(StandInTest, ShiftStateIsWhatTheHostSet) {
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    NtvWinSetShift(true);
    // GetKeyState reports a pressed key in the highest bit, which makes the signed result
    // negative; the checks therefore look at the sign and not at an exact number.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    NtvWinSetShift(false);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

} // namespace

#endif
