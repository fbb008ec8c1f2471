/*
 * The alert as a dialog built from the module's own template 20001 and looked at through
 * the window functions while it is up (the real ones under Windows, the stand-in's on
 * POSIX): its caption, message, buttons and widened check box; then the answer the
 * responder gives, read back from the registry with the registry functions themselves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#ifdef _WIN32
#include <thread>
#endif

#include "host/NtvHostDialog.h"
#include "plugin/shell/NtvPI.h"
#include "tests/support/NtvDialogItems.h"
#include "tests/support/NtvPlainCommand.h"
#include "tests/support/NtvSettingsFixture.h"
#include "tests/unit/settings/RegistryScratch.h"

namespace {

constexpr int16_t kCommandID = 21400;
constexpr int32_t kQuestionId = 21402; /* the command's question */
constexpr int32_t kFormatId = 29993;   /* "%s" and three "%d" */
constexpr const char *kAlertKey = "Software\\TSL\\Notavia Plugin Prefs\\Dont Show Again Alert";

using Bytes = std::vector<uint8_t>;


std::string Text(HWND window, int item) {
    char buffer[1024] = {0};
    GetDlgItemTextA(window, item, buffer, sizeof buffer);
    return buffer;
}


/* The item's rectangle in the dialog's client coordinates. */
RECT ItemPlace(HWND window, int item) {
    RECT rect{0, 0, 0, 0};
    GetWindowRect(GetDlgItem(window, item), &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

/* The width of text in the dialog font, "MS Shell Dlg" at 8 points. */
int32_t DialogFontWidth(HWND window, const std::string &text) {
    HDC dc = GetDC(window);
    if (!dc) {
        return -1;
    }
    HFONT font = CreateFontA(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0,
                             0, "MS Shell Dlg");
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    DeleteObject(font);
    return size.cx;
}

/* The dialog as the window functions show it at one responder action. */
struct Look {
    std::string caption;
    std::string message;
    std::string ok, cancel, box;
    bool okShown = false, cancelShown = false;
    bool boxChecked = false;
    RECT boxPlace{0, 0, 0, 0};
    int32_t boxTextWidth = 0;
    RECT window{0, 0, 0, 0};
};

Look LookAt(HWND window) {
    Look look;
    char caption[256] = {0};
    GetWindowTextA(window, caption, sizeof caption);
    look.caption = caption;
    look.message = Text(window, 3);
    look.ok = Text(window, 1);
    look.cancel = Text(window, 2);
    look.box = Text(window, 4);
    look.okShown = NtvItemShown(window, 1);
    look.cancelShown = NtvItemShown(window, 2);
    look.boxChecked = IsDlgButtonChecked(window, 4) == BST_CHECKED;
    look.boxPlace = ItemPlace(window, 4);
    look.boxTextWidth = DialogFontWidth(window, look.box);
    GetWindowRect(window, &look.window);
    return look;
}

RECT g_templateBox;

INT_PTR CALLBACK TemplateProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        g_templateBox = ItemPlace(window, 4);
        EndDialog(window, IDOK);
    }
    return FALSE;
}

/* The check box as the template alone places it: the template shown without the alert. */
RECT TemplateBoxPlace(HINSTANCE instance) {
    g_templateBox = RECT{0, 0, 0, 0};
    DialogBoxParamA(instance, MAKEINTRESOURCEA(20001), nullptr, TemplateProc, 0);
    return g_templateBox;
}

/* A value of the alert's key: its bytes and type, read with the registry functions. */
struct Value {
    DWORD type = 0;
    Bytes bytes;
};

std::optional<Value> ReadAlertValue(const std::string &name) {
    Value value;
    std::optional<Bytes> bytes = scratch::ReadValue(kAlertKey, name, &value.type);
    if (!bytes) {
        return std::nullopt;
    }
    value.bytes = std::move(*bytes);
    return value;
}

#ifdef _WIN32
/* Keeps the first visible dialog window in *out. */
BOOL CALLBACK FindShownDialog(HWND window, LPARAM out) {
    char name[16] = {0};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) {
        return TRUE;
    }
    *reinterpret_cast<HWND *>(out) = window;
    return FALSE;
}

/* The visible dialog of that thread, looked for until it is up (at most 20 s). */
HWND WaitForDialog(DWORD thread) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        HWND found = nullptr;
        EnumThreadWindows(thread, FindShownDialog, reinterpret_cast<LPARAM>(&found));
        if (found || std::chrono::steady_clock::now() > deadline) {
            return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
#endif

class AlertDialog : public NtvSettingsFixture {
protected:
    void SetUp() override {
        NtvSettingsFixture::SetUp();
        NtvHostDialog::SetObserver([this](NtvWindow window, const NtvHostAction &) {
            looks.push_back(LookAt(static_cast<HWND>(window)));
        });
    }
    void TearDown() override {
        NtvHostDialog::SetObserver({});
        // The host's windows go now, while the window system that holds them is there.
        Host().Reset();
        NtvSettingsFixture::TearDown();
    }
    int16_t Ask(int16_t type, int32_t id, const std::vector<NtvHostAction> &actions) {
        looks.clear();
        Host().QueueActions(actions);
        NtvPlainCommand command(kCommandID);
        return command.AlertUser(type, id, "Here", 3, 12, 1);
    }
    size_t Showings() const { return NtvHost::Get().DialogLog().size(); }

    /* Asks the question and lets a person act on the dialog's own window, not through the
     * host's responder. On Windows the host waits for the person in its real modal loop
     * and the act comes from another thread, as a click does; the POSIX stand-in has one
     * thread, so there the act is done from inside the modal loop. */
    int16_t AskAPerson(const std::function<void(HWND)> &act) {
        NtvPlainCommand command(kCommandID);
#ifdef _WIN32
        Host().SetTerminalResponder(true);
        const DWORD uiThread = GetCurrentThreadId();
        bool found = false;
        std::thread person([&] {
            if (HWND dialog = WaitForDialog(uiThread)) {
                found = true;
                act(dialog);
            }
        });
        const int16_t answer = command.AlertUser(4, kQuestionId);
        person.join();
        Host().SetTerminalResponder(false);
        EXPECT_TRUE(found) << "the dialog never showed";
        return answer;
#else
        bool acted = false;
        // The fixture's observer comes back before the locals this one refers to go.
        NtvHostDialog::Observer previous = NtvHostDialog::SetObserver([&](NtvWindow window, const NtvHostAction &) {
            if (!acted) {
                acted = true;
                act(static_cast<HWND>(window));
            }
        });
        Host().QueueAction(NtvHostAction::Tick()); // the person acts in its place
        const int16_t answer = command.AlertUser(4, kQuestionId);
        NtvHostDialog::SetObserver(std::move(previous));
        EXPECT_TRUE(acted);
        return answer;
#endif
    }

    std::vector<Look> looks;
};

TEST_F(AlertDialog, ButtonsByTypeCaptionMessageAndTheWidenedBox) {
    struct Case {
        int16_t type;
        int16_t answer; /* to OK or Yes */
        const char *ok;
        const char *cancel;
        bool cancelShown;
    };
    const RECT templateBox = TemplateBoxPlace(ModuleInstance());
    ASSERT_GT(templateBox.right, templateBox.left);
    for (const Case &c : {Case{4, 6, "Yes", "No", true}, Case{1, 1, "OK", "Cancel", true},
                          Case{0, 1, "OK", "Cancel", false}}) {
        ASSERT_EQ(c.answer, Ask(c.type, kFormatId, {NtvHostAction::Press(1)})) << c.type;
        ASSERT_EQ(1u, looks.size()) << c.type;
        const Look &look = looks[0];
        EXPECT_EQ("Notavia", look.caption) << c.type;
        EXPECT_EQ("Here->Unable to get Measure Metrics for Inst 3, Meas 12, Layer 1", look.message) << c.type;
        EXPECT_EQ(c.ok, look.ok) << c.type;
        EXPECT_EQ(c.cancel, look.cancel) << c.type;
        EXPECT_TRUE(look.okShown) << c.type;
        EXPECT_EQ(c.cancelShown, look.cancelShown) << c.type;
        EXPECT_EQ("Do not show again.", look.box) << c.type;
        EXPECT_FALSE(look.boxChecked) << c.type;
        // Widened to its text plus 20 pixels, in place, at its height.
        ASSERT_GT(look.boxTextWidth, 0);
        EXPECT_EQ(look.boxTextWidth + 20, look.boxPlace.right - look.boxPlace.left) << c.type;
        EXPECT_EQ(templateBox.left, look.boxPlace.left) << c.type;
        EXPECT_EQ(templateBox.top, look.boxPlace.top) << c.type;
        EXPECT_EQ(templateBox.bottom, look.boxPlace.bottom) << c.type;
    }
    EXPECT_EQ(3u, Showings());
}

TEST_F(AlertDialog, ATickedBoxLandsInTheRegistryWithItsAnswerAndIsNotAskedAgain) {
    struct Case {
        int16_t type;
        int button;
        int16_t answer;
        const char *label; /* of the button pressed */
    };
    const Case cases[] = {{4, 2, 7, "No"}, {4, 1, 6, "Yes"}, {0, 1, 1, "OK"}, {1, 1, 1, "OK"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label + std::string(" of type ") + std::to_string(c.type));
        scratch::ClearSettings();
        EXPECT_EQ(c.answer, Ask(c.type, kQuestionId, {NtvHostAction::Press(4), NtvHostAction::Press(c.button)}));
        ASSERT_EQ(2u, looks.size());
        EXPECT_FALSE(looks[0].boxChecked);
        EXPECT_TRUE(looks[1].boxChecked) << "the alert ticked its box itself";
        EXPECT_EQ(c.label, c.button == 1 ? looks[1].ok : looks[1].cancel);
        const NtvHostDialogRecord &shown = Host().DialogLog().back();
        EXPECT_FALSE(shown.closed);
        EXPECT_EQ(c.label, shown.buttonText);

        const std::optional<Value> stored = ReadAlertValue("CKAT21402");
        ASSERT_TRUE(stored);
        EXPECT_EQ(static_cast<DWORD>(REG_BINARY), stored->type);
        EXPECT_EQ((Bytes{1, 0, static_cast<uint8_t>(c.answer), 0}), stored->bytes);

        const size_t before = Showings();
        EXPECT_EQ(c.answer, Ask(c.type, kQuestionId, {NtvHostAction::Press(2)}));
        EXPECT_TRUE(looks.empty());
        EXPECT_EQ(before, Showings());
        EXPECT_EQ(1u, Host().PendingActions()) << "nothing was shown to take the action";
        while (Host().TakeAction()) {
        }
    }
}

// The host's report names the button a person clicked on the dialog itself, as the
// module heard it, or the close box.
TEST_F(AlertDialog, APersonsClickIsReportedAsTheButtonPressed) {
    struct Case {
        const char *what;
        int control; /* 0: the close box */
        int16_t answer;
        bool closed;
        const char *buttonText;
    };
    for (const Case &c : {Case{"Yes", 1, 6, false, "Yes"}, Case{"No", 2, 7, false, "No"},
                          Case{"close box", 0, 0, true, ""}}) {
        const int16_t answer = AskAPerson([&](HWND dialog) {
            if (c.control) {
                SendMessageA(GetDlgItem(dialog, c.control), BM_CLICK, 0, 0);
            } else {
                SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        });
        EXPECT_EQ(c.answer, answer) << c.what;
        ASSERT_FALSE(Host().DialogLog().empty()) << c.what;
        const NtvHostDialogRecord &shown = Host().DialogLog().back();
        EXPECT_EQ(c.closed, shown.closed) << c.what;
        EXPECT_EQ(c.control, shown.button) << c.what;
        EXPECT_EQ(c.buttonText, shown.buttonText) << c.what;
    }
    EXPECT_EQ(3u, Showings());
}

TEST_F(AlertDialog, UnattendedItClosesThroughItsCloseBoxAndStoresNothingNew) {
    EXPECT_EQ(0, Ask(4, kQuestionId, {}));
    EXPECT_TRUE(Host().DialogLog().back().closed);
    const std::optional<Value> stored = ReadAlertValue("CKAT21402");
    ASSERT_TRUE(stored);
    EXPECT_EQ((Bytes{0, 0, 6, 0}), stored->bytes);
}

TEST_F(AlertDialog, ItOpensWhereItWasLastClosed) {
    ASSERT_EQ(6, Ask(4, kQuestionId, {NtvHostAction::Move(210, 170), NtvHostAction::Press(1)}));
    const std::optional<Value> position = ReadAlertValue("WPOS20001");
    ASSERT_TRUE(position);
    ASSERT_EQ(28u, position->bytes.size());
    EXPECT_EQ((Bytes{210, 0, 170, 0}), Bytes(position->bytes.begin(), position->bytes.begin() + 4));

    ASSERT_EQ(6, Ask(4, kQuestionId, {NtvHostAction::Press(1)}));
    ASSERT_EQ(1u, looks.size());
    EXPECT_EQ(210, looks[0].window.left);
    EXPECT_EQ(170, looks[0].window.top);
}

} // namespace
