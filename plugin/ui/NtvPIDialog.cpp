/*
 * The dialog framework (see NtvPIDialog.h).
 */
#include "plugin/ui/NtvPIDialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIException.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/data/NtvPITrace.h"
#include "plugin/settings/NtvPISettings.h"
#include "plugin/ui/NtvPIUtil.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

namespace {

// Tag of the window position record, which starts with x and y as two 16-bit values and is filed
// under the dialog's group name.
constexpr const char *kWPosTag = "WPOS";

/* The host's preference record that carries the host state value. */
constexpr uint32_t kHostStateTag = 0x70666770; // 'pfgp'

/* Tab control selection change, as a WM_NOTIFY code. */
constexpr int32_t kTabSelChange = -551;

/* System commands, compared with the whole wParam. */
constexpr uintptr_t kScMinimize = 0xF020;
constexpr uintptr_t kScMaximize = 0xF030;
constexpr uintptr_t kScClose = 0xF060;
constexpr uintptr_t kScRestore = 0xF120;

/* A hook's result as the callback answers it: cut to 16 bits, sign-extended. */
intptr_t Answer16(int32_t result) {
    // For example, 0x10000 is answered as 0 and 0xFFFF as -1, so a hook's result has to fit in 16
    // bits to reach the host intact.
    return static_cast<intptr_t>(static_cast<int16_t>(result));
}

void TraceMessage(uint32_t message) {
#if defined(NTV_DEBUG)
    if (NtvPITrace::Enabled()) {
        char text[48];
        std::snprintf(text, sizeof text, "dialog message 0x%04X", static_cast<unsigned>(message));
        NTVPI_TRACE(text);
    }
#else
    (void)message;
#endif
}

} // namespace

// A null title leaves m_hasTitle at 0 and StartUp keeps the template's caption, whereas an empty
// string counts as a title and blanks it. Both coordinates start at kNoPosition, which
// InitializeWPos takes as no position to restore.
NtvPIDialog::NtvPIDialog(NtvPI *owner, int16_t resourceId, const char *groupName, const char *title)
    : m_owner(owner), m_resourceId(resourceId), m_hasTitle(title ? 1 : 0), m_cmdId(0), m_cmd(0),
      m_displayMode(0), m_initialized(0), m_repositionPending(0), m_minimized(0), m_window(nullptr),
      m_timerId(0), m_hostState(0), m_inCommand(0), m_x(kNoPosition), m_y(kNoPosition) {
    NtvPICopyString(m_title, title ? title : "", sizeof m_title);
    NtvPICopyString(m_groupName, groupName ? groupName : "", sizeof m_groupName);
}

NtvPIDialog::~NtvPIDialog() = default;

void NtvPIDialog::CloseDialog(HWND window) {
    NtvPIHost::FX_EndDialog(window, NTV_CALL_VERSION);
}

// Sub-index 0 uses the resource id itself; others are moved down by 10000 to get numbers of their
// own. For resource 20001, sub-index 0 gives 20001, 1 gives 10002 and 2 gives 10003.
int16_t NtvPIDialog::WPosNumber(int16_t subIndex) const {
    if (subIndex == 0) {
        return m_resourceId;
    }
    return static_cast<int16_t>(subIndex + m_resourceId - 10000);
}

void NtvPIDialog::ReadWPos(int16_t subIndex) {
    uint8_t record[kWPosRecordSize];
    const int32_t found = TSFX_GetSettings(kWPosTag, WPosNumber(subIndex), record, sizeof record, m_groupName);
    // When nothing is found the coordinates stay as they are, so a position already held in the
    // object survives a repeated read.
    if (found > 0) {
        // The store zero-fills what a short record lacks.
        std::memcpy(&m_x, record, 2);
        std::memcpy(&m_y, record + 2, 2);
    }
}

// Both InitializeWPos and OnCloseWindow ask this hook. An override must give the same number at
// both times, or the saved position is not found at the next opening.
int16_t NtvPIDialog::WPosSubIndex() {
    return 0;
}

int32_t NtvPIDialog::OnInitializeWindow(HWND) {
    return 1;
}

void NtvPIDialog::OnInitializeWindowSize(HWND) {}

void NtvPIDialog::OnInitializeAfterShowWindow(HWND) {}

int32_t NtvPIDialog::OnActivate(HWND) {
    return 0;
}

int32_t NtvPIDialog::OnCloseWindow(HWND window) {
    // The rectangle of a minimized window is not its normal place, so nothing is saved then and
    // the earlier record stays.
    if (window && !m_minimized) {
        StoreWindowPos(window);
        SaveWPos(WPosSubIndex());
    }
    // Clearing the id after the kill keeps a second call from killing the same timer again.
    if (m_timerId != 0) {
        NtvPIHost::FX_KillTimer(window, static_cast<int16_t>(m_timerId), NTV_CALL_VERSION);
        m_timerId = 0;
    }
    return 1;
}

void NtvPIDialog::OnTimer(HWND) {}

void NtvPIDialog::OnHostStateChanged(HWND) {}

int32_t NtvPIDialog::OnPaint(HWND) {
    return 0;
}

int32_t NtvPIDialog::OnChar(HWND, int32_t) {
    return 0;
}

int32_t NtvPIDialog::OnMinimize(HWND) {
    m_minimized = 1;
    return 0;
}

int32_t NtvPIDialog::OnMaximize(HWND) {
    m_minimized = 0;
    return 0;
}

int32_t NtvPIDialog::OnRestore(HWND) {
    m_minimized = 0;
    return 0;
}

void NtvPIDialog::CopyDialogToConfigData(HWND) {
    // A dialog that uses this step must override it. The error is reported and discarded at once,
    // so it does not stay pending and disturb later steps.
    NtvPIAppError("NtvPIDialog::CopyDialogToConfigData", "Base version of function was called, which does nothing.")
        .Raise();
    NtvPIException::ReportAndDiscardPending();
}

// Null means the item has no tracked value; UpdateValueHolder then answers false without reading
// the control.
int32_t *NtvPIDialog::EditBoxValueHolder(HWND, int32_t) {
    return nullptr;
}

void NtvPIDialog::OnItemValueSet(HWND, int32_t, int16_t) {}

int32_t NtvPIDialog::ItemHook1(HWND, int32_t) {
    return 1;
}

int32_t NtvPIDialog::ItemHook2(HWND, int32_t) {
    return 0;
}

int32_t NtvPIDialog::GetItemValue(HWND window, int32_t cmdId) {
    // Starts at 0 so that the answer is 0 if the host writes nothing.
    double value = 0.0;
    NtvPIHost::FX_GetDlgItemUser(window, static_cast<int16_t>(cmdId), 0, &value, NTV_CALL_VERSION);
    // A value that is no number or does not fit gives the nearest 32-bit answer.
    if (std::isnan(value)) {
        return 0;
    }
    // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. The range tests must come
    // before the cast, because converting a double that does not fit in 32 bits is undefined; they
    // also catch the infinities.
    const double rounded = value >= 0.0 ? value + 0.5 : value - 0.5;
    if (rounded >= 2147483647.0) {
        return INT32_MAX;
    }
    if (rounded <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(rounded);
}

void NtvPIDialog::Display(HWND parent, int16_t mode) {
    // The mode and the host state are set before the host opens the dialog, since its messages
    // already reach this object through the user data pointer. TimerTick compares with this first
    // state. The object must outlive the window, as the host holds only the bare pointer.
    m_displayMode = mode;
    m_hostState = static_cast<int16_t>(ReadHostState());
    NtvPIHost::FX_Dialog(m_resourceId, &NtvPIDialog::DialogProc, parent, mode, this, NTV_CALL_VERSION);
    NTVPI_TRACE("NtvPIDialog::Display ended");
}

intptr_t NTV_CALL NtvPIDialog::DialogProc(NtvWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                          void *userData) {
    if (!userData) {
        return 0;
    }
    NTVPI_TRACE("NtvPIDialog::DialogProc enter");
    TraceMessage(message);
    const intptr_t result =
        static_cast<NtvPIDialog *>(userData)->Dispatch(static_cast<HWND>(window), message, wParam, lParam);
    NTVPI_TRACE("NtvPIDialog::DialogProc exit");
    return result;
}

intptr_t NtvPIDialog::Dispatch(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return Answer16(StartUp(window));
    case WM_COMMAND:
        return Answer16(DoCommand(window, LOWORD(wParam), HIWORD(wParam)));
    case WM_NOTIFY: {
        const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
        // The code field is unsigned, so it is cast before the comparison with -551. A tab change
        // then takes the same path as a command, with the tab control's id and kTabChangeCmd as
        // the notification code.
        if (header && static_cast<int32_t>(header->code) == kTabSelChange) {
            return Answer16(DoCommand(window, static_cast<int32_t>(header->idFrom), kTabChangeCmd));
        }
        return 0;
    }
    case WM_CLOSE:
        // Closing this way bypasses HandleCommand, so no settings are copied from the controls.
        // The position is saved later, when WM_DESTROY reaches OnCloseWindow.
        CloseDialog(window);
        return 0;
    case WM_DESTROY:
        return Answer16(OnCloseWindow(window));
    case WM_ACTIVATE:
        return Answer16(OnActivate(window));
    case WM_PAINT:
        return Answer16(OnPaint(window));
    case WM_CHAR:
        return Answer16(OnChar(window, LOWORD(wParam)));
    case WM_SYSCOMMAND:
        switch (wParam) {
        case kScMinimize:
            return Answer16(OnMinimize(window));
        case kScMaximize:
            return Answer16(OnMaximize(window));
        case kScClose:
            CloseDialog(window);
            return 0;
        case kScRestore:
            return Answer16(OnRestore(window));
        default:
            return 0;
        }
    case WM_TIMER:
        // A command may run its own message loop, for instance by showing another dialog. Ticks
        // that arrive meanwhile are answered but dropped, so OnTimer does not run in the middle of
        // HandleCommand.
        if (!m_inCommand) {
            TimerTick(window);
        }
        return 1;
    case WM_WINDOWPOSCHANGED:
        if (m_repositionPending) {
            // The flag is cleared before the move because SetWindowPos itself sends
            // WM_WINDOWPOSCHANGED; with the flag still set, this case would call itself again.
            m_repositionPending = 0;
            InitializeWPos(window);
        }
        return 0;
    default:
        return 0;
    }
}

int32_t NtvPIDialog::StartUp(HWND window) {
    m_window = window;
    InitializeWPos(window);
    if (m_hasTitle) {
        TSFX_SetWindowText(window, m_title);
    }
    OnInitializeWindowSize(window);
    // Controls can send WM_COMMAND while the hooks fill them. m_initialized is still 0 at that
    // time, so DoCommand ignores those messages. A result of 0 leaves it at 0, and commands stay
    // ignored.
    const int32_t result = OnInitializeWindow(window);
    OnInitializeAfterShowWindow(window);
    if (result != 0) {
        m_initialized = 1;
        // Some hosts place the dialog after start-up: apply the position once more at
        // the first position change.
        if (NtvPIModule::HostVersion() >= NTV_VERSION_0600) {
            m_repositionPending = 1;
        }
    }
    return result;
}

int32_t NtvPIDialog::DoCommand(HWND window, int32_t cmdId, int32_t cmd) {
    if (!m_initialized) {
        return 0;
    }
    // HandleCommand receives only the id; the notification code is kept in m_cmd for handlers that
    // need to tell a click from another event.
    m_cmdId = cmdId;
    m_cmd = cmd;
    m_inCommand = 1;
    const int32_t result = HandleCommand(window, cmdId);
    m_inCommand = 0;
    return result;
}

void NtvPIDialog::TimerTick(HWND window) {
    if (m_displayMode != kModal) {
        // The state is cut to 16 bits exactly as in Display. Comparing the full value would report
        // a change at every tick for a state that does not fit.
        const int16_t state = static_cast<int16_t>(ReadHostState());
        if (state != m_hostState) {
            // The new state is stored before the hook runs, so one change is reported once even if
            // the hook causes another tick.
            m_hostState = state;
            OnHostStateChanged(window);
        }
    }
    OnTimer(window);
}

int32_t NtvPIDialog::ReadHostState() {
    int16_t keys[4] = {0, 0, 0, 0};
    EDTHostState record;
    std::memset(&record, 0, sizeof record);
    int32_t size = sizeof record;
    // A failed load answers 0, the same as a stored state of 0, so a failure after a nonzero state
    // counts as a change in TimerTick.
    if (!NtvPIHost::FX_LoadEData(kHostStateTag, keys, &record, &size, NTV_CALL_VERSION)) {
        return 0;
    }
    return record.state;
}

void NtvPIDialog::InitializeWPos(HWND window) {
    ReadWPos(WPosSubIndex());
    // Only both coordinates together mean no position; if just one equals kNoPosition, the pair
    // still goes through the screen test.
    if (m_x == kNoPosition && m_y == kNoPosition) {
        return;
    }
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // The bounds are inclusive, hence the -1: a single screen 1920 wide gives 0 to 1919. With
    // several monitors the origin can be negative: left -1280 and width 3200 give -1280 to 1919.
    if (GetSystemMetrics(SM_CMONITORS) < 2) {
        right = GetSystemMetrics(SM_CXSCREEN) - 1;
        bottom = GetSystemMetrics(SM_CYSCREEN) - 1;
    } else {
        left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1;
        bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1;
    }
    // Only the top left corner is tested. A position saved on a monitor that is now gone, such as
    // x = -500 against 0 to 1919, is skipped and the host's placement stays. SWP_NOSIZE makes the
    // two zero sizes ignored.
    if (left <= m_x && m_x <= right && top <= m_y && m_y <= bottom) {
        SetWindowPos(window, nullptr, m_x, m_y, 0, 0, SWP_NOSIZE);
    }
}

void NtvPIDialog::SaveWPos(int16_t subIndex) {
    uint8_t record[kWPosRecordSize];
    std::memset(record, 0, sizeof record);
    std::memcpy(record, &m_x, 2);
    std::memcpy(record + 2, &m_y, 2);
    TSFX_PutSettings(kWPosTag, WPosNumber(subIndex), record, sizeof record, m_groupName);
}

void NtvPIDialog::StoreWindowPos(HWND window) {
    RECT rect;
    std::memset(&rect, 0, sizeof rect);
    // If the rectangle cannot be read, the last known coordinates stay, and OnCloseWindow saves
    // those.
    if (GetWindowRect(window, &rect)) {
        m_x = static_cast<int16_t>(rect.left);
        m_y = static_cast<int16_t>(rect.top);
    }
}

void NtvPIDialog::SetItemValue(HWND window, int32_t cmdId, int32_t value, int16_t notify) {
    NtvPIHost::FX_SetDlgItemVal(window, cmdId, 1, value, NTV_CALL_VERSION);
    // A nonzero value always reaches the hook; notify matters only for 0. Setting 1 with notify 0
    // calls it, setting 0 with notify 0 does not.
    if (value != 0 || notify != 0) {
        OnItemValueSet(window, cmdId, static_cast<int16_t>(value));
    }
}

bool NtvPIDialog::UpdateValueHolder(HWND window, int32_t cmdId, int32_t linkedCmdId, int16_t force) {
    int32_t *holder = EditBoxValueHolder(window, cmdId);
    if (!holder) {
        return false;
    }
    const int32_t old = *holder;
    const int32_t now = GetItemValue(window, cmdId);
    *holder = now;
    // The holder is updated in every case, but a change to 0 counts only with force. Going from 5
    // to 0 answers false with force 0 and true with force 1; going from 5 to 7 is true either way.
    const bool changed = now != old && (force != 0 || now != 0);
    if (linkedCmdId != 0 && changed) {
        // The linked control is set to 1, and as that is not 0, OnItemValueSet runs for it even
        // though notify is 0.
        SetItemValue(window, linkedCmdId, 1, 0);
    }
    return changed;
}
