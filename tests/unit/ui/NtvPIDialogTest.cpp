/*
 * The dialog framework: message dispatch, the start-up sequence, the position memory,
 * timer ticks and host state, and the value helpers. The dialogs are non-modal probes
 * on the alert's template, shown through the host stand-in's dialog service and
 * driven by its responder; the dispatch table calls the callback directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "plugin/ui/NtvPIDialog.h"
#include "plugin/ui/NtvPIUtil.h"
#include "tests/support/NtvSettingsFixture.h"
#include "tests/unit/settings/RegistryScratch.h"
#include "winapi/NtvWinStandIn.h"

namespace {

// Checks NtvPIDialog through a subclass that records which hooks ran and where its window stood.
// Most tests queue a script of host actions, call Display, and afterwards read the probe's fields
// and the WPOS values in the settings store, so a script has to be complete before the dialog
// opens. A second path opens no window and hands messages to DialogProc with a null handle. The
// value tests swap in a resolver whose stubs share file-level variables, which is why those are
// set anew for each case.
constexpr const char *kGroup = "Probe Dialogs";
// Doubles as the number of the position record: with sub-index 0 the stored value is named
// WPOS20001.
constexpr int16_t kTemplate = 20001;
constexpr uint32_t kHostStateTag = 0x70666770; // pfgp

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

// gtest finds this through the argument's namespace, so a failed comparison prints coordinates
// instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Point &p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

/* A dialog that records its hooks. Button 1 closes it; every command notes where the
 * window is at that moment. */
class ProbeDialog : public NtvPIDialog {
public:
    // An initResult of 0 makes OnInitializeWindow report failure, after which the dialog takes no
    // commands. A null title leaves the template's caption in place.
    explicit ProbeDialog(const char *title = nullptr, int16_t subIndex = 0, int32_t initResult = 1)
        : NtvPIDialog(nullptr, kTemplate, kGroup, title), m_subIndex(subIndex), m_initResult(initResult) {}

    int16_t WPosSubIndex() override { return m_subIndex; }
    void OnInitializeWindowSize(HWND) override { calls.push_back("size"); }
    int32_t OnInitializeWindow(HWND) override {
        calls.push_back("init");
        // With 0 no timer is registered from here; a test that wants to see the timer killed has
        // to set the field before Show.
        if (timerToStart) {
            SetTimerId(timerToStart);
        }
        return m_initResult;
    }
    void OnInitializeAfterShowWindow(HWND) override { calls.push_back("after"); }
    // Copies the position, caption and Cmd() while the window still exists, because the tests look
    // only after Display has returned. Position and caption are overwritten by each command, so
    // they describe the last one delivered.
    int32_t HandleCommand(HWND window, int32_t cmdId) override {
        calls.push_back("command " + std::to_string(cmdId) + " cmd " + std::to_string(Cmd()));
        RECT rect;
        // Zeroed first because the dispatch tests pass a null window, for which GetWindowRect has
        // no rectangle to give.
        std::memset(&rect, 0, sizeof rect);
        GetWindowRect(window, &rect);
        where = {rect.left, rect.top};
        char caption[64];
        TSFX_GetWindowText(window, caption, sizeof caption);
        this->caption = caption;
        // Sends a timer message back into the callback while this command is still being handled,
        // to show that the nested tick does not reach OnTimer.
        if (tickInsideCommand) {
            DialogProc(window, WM_TIMER, 1, 0, this);
        }
        if (cmdId == 1) {
            CloseDialog(window);
        }
        return commandResult;
    }
    // The count goes up before bumpHostState runs, so that function receives 1 on the first tick
    // and can change the host's state from within the hook.
    void OnTimer(HWND) override {
        ++ticks;
        if (bumpHostState) {
            bumpHostState(ticks);
        }
    }
    void OnHostStateChanged(HWND) override { ++stateChanges; }
    int32_t OnChar(HWND, int32_t character) override {
        calls.push_back("char " + std::to_string(character));
        return 0;
    }
    // Control 10 alone has a holder. The null returned for other ids is what makes
    // UpdateValueHolder give false for control 99, even when forced.
    int32_t *EditBoxValueHolder(HWND, int32_t cmdId) override { return cmdId == 10 ? &holder : nullptr; }
    // Counts each request to close but passes it on only with a real window, so the dispatch tests
    // can check closing with a null handle.
    void CloseDialog(HWND window) override {
        ++closes;
        if (window) {
            NtvPIDialog::CloseDialog(window);
        }
    }

    std::vector<std::string> calls;
    Point where;
    std::string caption;
    // Returned by HandleCommand. The dispatch tests put a value wider than 16 bits here to see how
    // DialogProc narrows it.
    int32_t commandResult = 1;
    int32_t ticks = 0;
    int32_t stateChanges = 0;
    int32_t closes = 0;
    int32_t holder = 0;
    int32_t timerToStart = 0;
    bool tickInsideCommand = false;
    std::function<void(int32_t)> bumpHostState;

private:
    int16_t m_subIndex;
    int32_t m_initResult;
};

class DialogTest : public NtvSettingsFixture {
protected:
    // The actions are queued before Display because nothing can be added once the dialog is being
    // driven. Mode 0 is the non-modal showing and 1 the modal one.
    void Show(ProbeDialog &dialog, const std::vector<NtvHostAction> &actions, int16_t mode = 0) {
        Host().QueueActions(actions);
        dialog.Display(nullptr, mode);
    }
    // Writes the raw value under the name the dialog looks up, without going through the dialog's
    // own saving, so records of a wrong length can be planted too.
    void StorePosition(int16_t number, const std::vector<uint8_t> &bytes) {
        scratch::WriteValue(scratch::Group(kGroup), "WPOS" + std::to_string(number), bytes);
    }
    // A record is 28 bytes: x in bytes 0 and 1, y in bytes 2 and 3, both signed 16-bit, then 24
    // zeros. On a little-endian machine (100, 120) starts 64 00 78 00.
    static std::vector<uint8_t> PositionRecord(int16_t x, int16_t y) {
        std::vector<uint8_t> record(28, 0);
        std::memcpy(record.data(), &x, 2);
        std::memcpy(record.data() + 2, &y, 2);
        return record;
    }
    // Empty when the value is absent or not exactly 28 bytes long, so comparing the result with a
    // Point checks the record's length as well.
    std::optional<Point> StoredPosition(int16_t number) {
        auto bytes = scratch::ReadValue(scratch::Group(kGroup), "WPOS" + std::to_string(number));
        if (!bytes || bytes->size() != 28) {
            return std::nullopt;
        }
        int16_t x = 0;
        int16_t y = 0;
        std::memcpy(&x, bytes->data(), 2);
        std::memcpy(&y, bytes->data() + 2, 2);
        return Point{x, y};
    }
    /* Where the template puts the probe when no position is stored. */
    Point TemplatePosition() {
        ProbeDialog probe;
        Show(probe, {NtvHostAction::Press(1)});
        // Closing the probe has just stored a position, and the next dialog would open from it if
        // it stayed. This also wipes any record planted earlier, so TemplatePosition has to be
        // called before StorePosition.
        scratch::ClearSettings();
        return probe.where;
    }
};

TEST_F(DialogTest, StartUpRunsTheHooksInOrderAndSetsTheTitle) {
    ProbeDialog titled("Probe Title");
    // Button 5 leaves the dialog open, so it has to come before button 1 for both commands to be
    // recorded. Both carry Cmd() 0, which is BN_CLICKED.
    Show(titled, {NtvHostAction::Press(5), NtvHostAction::Press(1)});
    EXPECT_EQ((std::vector<std::string>{"size", "init", "after", "command 5 cmd 0", "command 1 cmd 0"}),
              titled.calls);
    EXPECT_EQ("Probe Title", titled.caption);
    EXPECT_TRUE(titled.Initialized());

    ProbeDialog untitled;
    Show(untitled, {NtvHostAction::Press(1)});
    EXPECT_EQ("", untitled.caption); // the template's own caption is empty
}

TEST_F(DialogTest, ADialogThatFailsItsStartUpIgnoresCommands) {
    // The last argument is the 0 that OnInitializeWindow returns. The after-show hook still runs,
    // but neither press reaches HandleCommand, so button 1 cannot be what ends this dialog.
    ProbeDialog probe(nullptr, 0, 0);
    Show(probe, {NtvHostAction::Press(1), NtvHostAction::Press(2)});
    EXPECT_EQ((std::vector<std::string>{"size", "init", "after"}), probe.calls);
    EXPECT_FALSE(probe.Initialized());
    EXPECT_GE(probe.closes, 1); // ended through the close box
}

TEST_F(DialogTest, ClosingStoresThePositionAndTheNextShowingUsesIt) {
    ProbeDialog first;
    Show(first, {NtvHostAction::Move(100, 120), NtvHostAction::Press(1)});
    EXPECT_EQ((Point{100, 120}), StoredPosition(kTemplate));
    auto bytes = scratch::ReadValue(scratch::Group(kGroup), "WPOS20001");
    ASSERT_TRUE(bytes);
    // Everything behind the two coordinates, bytes 4 to 27, is expected to be stored as zero.
    EXPECT_EQ(std::vector<uint8_t>(24, 0), std::vector<uint8_t>(bytes->begin() + 4, bytes->end()));

    // A new object is used so that the position can only have come from the settings store, not
    // from a member of the first dialog.
    ProbeDialog second;
    Show(second, {NtvHostAction::Press(1)});
    EXPECT_EQ((Point{100, 120}), second.where);
}

TEST_F(DialogTest, ADialogClosedWhileMinimizedKeepsThePositionStoredBefore) {
    StorePosition(kTemplate, PositionRecord(40, 50));
    ProbeDialog probe;
    // The move alone would be saved at closing, as the test before shows. Minimizing ahead of the
    // press is what keeps (300, 310) out of the record.
    Show(probe, {NtvHostAction::Move(300, 310), NtvHostAction::Minimize(), NtvHostAction::Press(1)});
    EXPECT_EQ((Point{40, 50}), StoredPosition(kTemplate));
}

TEST_F(DialogTest, TheSubIndexNumbersThePositionRecord) {
    ProbeDialog probe(nullptr, 3);
    // For template 20001 a sub-index of 3 gives record 10004, while 0 gives the template's own
    // number. The last check of this test makes sure that nothing is written under the template's
    // number as well.
    EXPECT_EQ(10004, probe.WPosNumber(3));
    EXPECT_EQ(20001, probe.WPosNumber(0));
    Show(probe, {NtvHostAction::Move(60, 70), NtvHostAction::Press(1)});
    EXPECT_EQ((Point{60, 70}), StoredPosition(10004));
    EXPECT_FALSE(StoredPosition(kTemplate));
}

/* Stored positions against the screen: (offset from the right edge, from the bottom
 * edge) or plain coordinates, and whether the dialog goes there. */
struct PositionCase {
    const char *name;
    bool fromFarEdges; // x and y are added to (width - 1, height - 1)
    int16_t x;
    int16_t y;
    bool applied;
};

// gtest picks this up by name and shows the case's name in its output rather than the bytes of the
// struct.
void PrintTo(const PositionCase &c, std::ostream *out) {
    *out << c.name;
}

class DialogPosition : public DialogTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(DialogPosition, AppliedOnlyInsideTheScreen) {
    const PositionCase &c = GetParam();
    // Measured first, because TemplatePosition clears the settings and would remove the record
    // stored below.
    const Point origin = TemplatePosition();
    int16_t x = c.x;
    int16_t y = c.y;
    if (c.fromFarEdges) {
        // An offset of 0 is the last column on the screen and 1 the first one outside: on a screen
        // 1024 wide they give 1023 and 1024.
        x = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN) - 1 + c.x);
        y = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN) - 1 + c.y);
    }
    StorePosition(kTemplate, PositionRecord(x, y));
    ProbeDialog probe;
    Show(probe, {NtvHostAction::Press(2), NtvHostAction::Press(1)});
    if (c.applied) {
        EXPECT_EQ((Point{x, y}), probe.where);
    } else {
        EXPECT_EQ(origin, probe.where);
        // The record is not changed by a refused position, only by the closing.
    }
}

// The bottom right pixel still counts as inside. One bad coordinate refuses the whole position:
// for (0, -1) the dialog keeps the template's x as well as its y.
INSTANTIATE_TEST_SUITE_P(Cases, DialogPosition,
                         ::testing::Values(PositionCase{"BottomRightCorner", true, 0, 0, true},
                                           PositionCase{"PastTheRightEdge", true, 1, 0, false},
                                           PositionCase{"AboveTheTop", false, 0, -1, false},
                                           PositionCase{"LeftOfTheScreen", false, -5, 10, false},
                                           PositionCase{"NoPositionMarker", false, -32768, -32768, false},
                                           PositionCase{"Inside", false, 33, 44, true}),
                         [](const ::testing::TestParamInfo<PositionCase> &info) { return info.param.name; });

#ifndef _WIN32
TEST_F(DialogTest, SeveralMonitorsAcceptPositionsInsideTheVirtualScreen) {
    NtvWinSetScreen(1024, 768);
    // The joint area starts at (-1280, -100) and is 2304 wide and 1024 high, so negative
    // coordinates that a single screen refuses are valid here.
    NtvWinSetMonitors(2, -1280, -100, 1280 + 1024, 1024);
    const Point origin = TemplatePosition();
    StorePosition(kTemplate, PositionRecord(-1280, -100));
    ProbeDialog inside;
    Show(inside, {NtvHostAction::Press(1)});
    EXPECT_EQ((Point{-1280, -100}), inside.where);

    // The virtual screen's last column is -1280 + 2304 - 1 = 1023, its last row 923.
    StorePosition(kTemplate, PositionRecord(1023, 923));
    ProbeDialog corner;
    Show(corner, {NtvHostAction::Press(1)});
    EXPECT_EQ((Point{1023, 923}), corner.where);

    // The column right after 1023. Row 0 is inside, so x alone decides the refusal.
    StorePosition(kTemplate, PositionRecord(1024, 0));
    ProbeDialog outside;
    Show(outside, {NtvHostAction::Press(1)});
    EXPECT_EQ(origin, outside.where) << "a position past the virtual screen is not applied";

    // Back to one monitor of 1024 by 768, where the last accepted pixel is (1023, 767).
    NtvWinSetMonitors(1, 0, 0, 1024, 768);
    StorePosition(kTemplate, PositionRecord(1023, 767));
    ProbeDialog single;
    Show(single, {NtvHostAction::Press(1)});
    EXPECT_EQ((Point{1023, 767}), single.where);
}
#endif

TEST_F(DialogTest, ShortOrForeignPositionRecordsNeverOverrun) {
    const Point origin = TemplatePosition();
    // One byte: x takes it, y reads as 0 (the store zero-fills the rest).
    StorePosition(kTemplate, {0x05});
    ProbeDialog one;
    Show(one, {NtvHostAction::Press(1)});
    EXPECT_EQ((Point{5, 0}), one.where);

    // A text value where the record should be: read as bytes, placed on screen or ignored.
    scratch::ClearSettings();
    // The first four bytes, 41 00 42 00, read as two little-endian 16-bit numbers: x is 65 and y
    // is 66. Both lie on the screen, so the position is used although the value is marked as text.
    scratch::WriteValue(scratch::Group(kGroup), "WPOS20001", {'A', 0, 'B', 0, 'C', 0, 0}, REG_SZ);
    ProbeDialog text;
    Show(text, {NtvHostAction::Press(1)});
    EXPECT_EQ((Point{'A', 'B'}), text.where);

    // An empty value counts as no record.
    scratch::ClearSettings();
    scratch::WriteValue(scratch::Group(kGroup), "WPOS20001", {});
    ProbeDialog empty;
    Show(empty, {NtvHostAction::Press(1)});
    EXPECT_EQ(origin, empty.where);
}

TEST_F(DialogTest, TimerTicksFollowTheHostStateOfNonModalDialogsOnly) {
    auto setState = [this](int32_t state) {
        std::vector<uint8_t> record(66, 0);
        // The state sits at byte 30 of a 66-byte host record; the other bytes stay zero.
        std::memcpy(record.data() + 30, &state, 4);
        Put(kHostStateTag, {0}, record);
    };
    for (int16_t mode : {0, 1}) {
        setState(7);
        ProbeDialog probe;
        // Tick 1 writes 8, and ticks 2 and 3 write 0x10008, whose low half is still 8. A
        // comparison of all 32 bits would therefore report a second change.
        probe.bumpHostState = [&](int32_t tick) { setState(tick == 1 ? 8 : 8 + 0x10000); };
        Show(probe, {NtvHostAction::Tick(), NtvHostAction::Tick(), NtvHostAction::Tick(), NtvHostAction::Press(1)},
             mode);
        // Ticks are counted in both modes, so the missing state change in mode 1 is not caused by
        // a timer that failed to run.
        EXPECT_EQ(3, probe.ticks) << "mode " << mode;
        // 7 -> 8 is seen at the second tick; 8 + 0x10000 has the same low 16 bits.
        EXPECT_EQ(mode == 0 ? 1 : 0, probe.stateChanges) << "mode " << mode;
    }
}

TEST_F(DialogTest, ATickDuringACommandIsIgnoredAndTheTimerIsKilledAtTheEnd) {
    ProbeDialog probe;
    probe.tickInsideCommand = true;
    probe.timerToStart = 9;
    Show(probe, {NtvHostAction::Press(4), NtvHostAction::Press(1)});
    // Buttons 4 and 1 each send a nested tick, so a count of 0 covers two attempts.
    EXPECT_EQ(0, probe.ticks);
    // The probe never stops the timer itself, so the one kill call has to come from the dialog's
    // own ending.
    EXPECT_EQ(1, Calls("FX_KillTimer"));
}

/* ---- the callback's dispatch, called directly ---- */

struct DispatchCase {
    const char *name;
    uint32_t message;
    uintptr_t wParam;
    int32_t notifyId;   // WM_NOTIFY: the control
    int32_t notifyCode; // WM_NOTIFY: the code
    std::vector<std::string> calls;
    // For cases that reach HandleCommand this is the narrowed commandResult, not the number the
    // hook returned.
    intptr_t result;
    int32_t closes;
    bool minimized;
};

void PrintTo(const DispatchCase &c, std::ostream *out) {
    *out << c.name;
}

class DialogDispatch : public DialogTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DialogDispatch, MessagesReachTheirHooks) {
    const DispatchCase &c = GetParam();
    ProbeDialog probe;
    // The low half is 0x8005, or 32773, and 32773 - 65536 = -32763.
    probe.commandResult = 0x18005; // cut to 16 bits and sign-extended: -32763
    // Start-up attaches the probe and has to succeed before commands are dispatched, so the test
    // stops here if it does not.
    ASSERT_EQ(1, NtvPIDialog::DialogProc(nullptr, WM_INITDIALOG, 0, 0, &probe));
    // Drops the start-up hooks, leaving the list to hold just what the tested message causes.
    probe.calls.clear();
    NMHDR header;
    std::memset(&header, 0, sizeof header);
    header.idFrom = static_cast<UINT_PTR>(c.notifyId);
    header.code = static_cast<UINT>(c.notifyCode);
    // WM_NOTIFY is the one message in the table that carries a pointer. The header is a local,
    // which suffices because DialogProc is called directly and returns before it goes away.
    const intptr_t lParam = c.message == WM_NOTIFY ? reinterpret_cast<intptr_t>(&header) : 0;
    EXPECT_EQ(c.result, NtvPIDialog::DialogProc(nullptr, c.message, c.wParam, lParam, &probe));
    EXPECT_EQ(c.calls, probe.calls);
    EXPECT_EQ(c.closes, probe.closes);
    EXPECT_EQ(c.minimized, probe.Minimized());
}

// For WM_COMMAND the high word of wParam arrives as Cmd(), so 0x300 is recorded as 768. The tab
// change comes in as -551 and reaches the hook as -552, while code -2 reaches no hook. Closing
// shows up in closes and not in the call list, because CloseDialog records nothing there; the
// timer case likewise checks just the result, since OnTimer counts in ticks.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogDispatch,
    ::testing::Values(
        DispatchCase{"ButtonClick", WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), 0, 0, {"command 7 cmd 0"}, -32763, 0, false},
        DispatchCase{"Notification", WM_COMMAND, MAKEWPARAM(8, 0x300), 0, 0, {"command 8 cmd 768"}, -32763, 0, false},
        DispatchCase{"TabChange", WM_NOTIFY, 0, 12, -551, {"command 12 cmd -552"}, -32763, 0, false},
        DispatchCase{"OtherNotify", WM_NOTIFY, 0, 12, -2, {}, 0, 0, false},
        DispatchCase{"Character", WM_CHAR, 'q', 0, 0, {"char 113"}, 0, 0, false},
        DispatchCase{"CloseMessage", WM_CLOSE, 0, 0, 0, {}, 0, 1, false},
        DispatchCase{"CloseBox", WM_SYSCOMMAND, 0xF060, 0, 0, {}, 0, 1, false},
        DispatchCase{"Minimize", WM_SYSCOMMAND, 0xF020, 0, 0, {}, 0, 0, true},
        DispatchCase{"OtherSysCommand", WM_SYSCOMMAND, 0xF022, 0, 0, {}, 0, 0, false},
        DispatchCase{"Timer", WM_TIMER, 1, 0, 0, {}, 1, 0, false},
        DispatchCase{"SetCursor", WM_SETCURSOR, 0, 0, 0, {}, 0, 0, false}),
    [](const ::testing::TestParamInfo<DispatchCase> &info) { return info.param.name; });

TEST_F(DialogTest, MinimizeAndRestoreAndNoUserData) {
    ProbeDialog probe;
    NtvPIDialog::DialogProc(nullptr, WM_INITDIALOG, 0, 0, &probe);
    NtvPIDialog::DialogProc(nullptr, WM_SYSCOMMAND, 0xF020, 0, &probe);
    EXPECT_TRUE(probe.Minimized());
    NtvPIDialog::DialogProc(nullptr, WM_SYSCOMMAND, 0xF120, 0, &probe);
    EXPECT_FALSE(probe.Minimized());
    // Minimized a second time so that the next system command, 0xF030, has a flag to clear.
    // Without this the last check would pass on its own.
    NtvPIDialog::DialogProc(nullptr, WM_SYSCOMMAND, 0xF020, 0, &probe);
    NtvPIDialog::DialogProc(nullptr, WM_SYSCOMMAND, 0xF030, 0, &probe);
    EXPECT_FALSE(probe.Minimized());
    // Messages before the dialog is known (no user data) are left alone.
    EXPECT_EQ(0, NtvPIDialog::DialogProc(nullptr, WM_COMMAND, 1, 0, nullptr));
}

/* ---- value helpers over a host whose item value a test sets ---- */

double s_itemValue = 0;
// Collects (control, value) pairs from the stub below. The host functions are plain function
// pointers and cannot carry state, hence the file-level variables.
std::vector<std::pair<int32_t, int32_t>> s_valuesSet;

int32_t NTV_CALL StubGetDlgItemUser(NtvWindow, int32_t, int32_t, double *value, int32_t) {
    *value = s_itemValue;
    return 1;
}
int32_t NTV_CALL StubSetDlgItemVal(NtvWindow, int32_t item, int32_t, int32_t value, int32_t) {
    s_valuesSet.emplace_back(item, value);
    return 1;
}
// Replaces two host functions by name and passes other names to the normal lookup, so the rest of
// the host keeps answering.
void *StubResolver(const char *name) {
    if (std::strcmp(name, "FX_GetDlgItemUser") == 0) {
        return reinterpret_cast<void *>(&StubGetDlgItemUser);
    }
    if (std::strcmp(name, "FX_SetDlgItemVal") == 0) {
        return reinterpret_cast<void *>(&StubSetDlgItemVal);
    }
    return NtvHostLookup(name);
}

class DialogValues : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Set after the base SetUp so that nothing done there can replace the stub resolver.
        NtvPIHost::SetResolver(&StubResolver);
        s_valuesSet.clear();
    }
};

TEST_F(DialogValues, ItemValuesRoundHalfAwayFromZeroAndStayInRange) {
    // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. Values beyond the 32-bit range
    // stop at its limits, and NaN gives 0, where a plain cast to int32_t would be undefined.
    const std::vector<std::pair<double, int32_t>> cases = {
        {2.5, 3}, {2.49, 2}, {-2.5, -3}, {-2.49, -2}, {0.0, 0}, {-0.4, 0},
        {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    ProbeDialog probe;
    for (const auto &[value, expected] : cases) {
        s_itemValue = value;
        EXPECT_EQ(expected, probe.GetItemValue(nullptr, 3)) << value;
    }
}

TEST_F(DialogValues, AChangedHolderSwitchesItsLinkedControlOn) {
    struct Case {
        int32_t old;
        double now;
        int16_t force;
        bool changed;
    };
    // Going from 1 to 5 sets the linked control, and an unchanged 5 does not. Going from 5 to 0
    // sets it only when force is 1.
    for (const Case &c : {Case{1, 5, 0, true}, Case{5, 5, 0, false}, Case{5, 0, 0, false}, Case{5, 0, 1, true}}) {
        ProbeDialog probe;
        probe.holder = c.old;
        s_itemValue = c.now;
        s_valuesSet.clear();
        EXPECT_EQ(c.changed, probe.UpdateValueHolder(nullptr, 10, 11, c.force)) << c.old << " -> " << c.now;
        // The holder takes the new value whether or not the linked control was set: after 5 to 0
        // without force it is 0 although the call returned false.
        EXPECT_EQ(static_cast<int32_t>(c.now), probe.holder);
        EXPECT_EQ(c.changed ? 1u : 0u, s_valuesSet.size());
    }
    ProbeDialog probe;
    EXPECT_FALSE(probe.UpdateValueHolder(nullptr, 99, 11, 1)); // no holder
}

TEST_F(DialogTest, TheBaseConfigCopyReportsAnInternalError) {
    ProbeDialog probe;
    // ProbeDialog does not override this method, so the call lands in the base version.
    probe.CopyDialogToConfigData(nullptr);
    EXPECT_EQ((std::vector<std::string>{"Internal Application Error at NtvPIDialog::CopyDialogToConfigData->Base "
                                        "version of function was called, which does nothing."}),
              AlertTexts());
    // The alert is the whole report; no exception is left pending for a later caller.
    EXPECT_FALSE(NtvPIException::HasPending());
}

} // namespace
