/*
 * The alert (see NtvPIAlert.h).
 */
#include "plugin/ui/NtvPIAlert.h"

#include <cstdio>
#include <cstring>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/settings/NtvPISettings.h"
#include "plugin/ui/NtvPIUtil.h"
#include "sdk/NtvVersion.h"

namespace {
constexpr int32_t kRecordSize = 4;
constexpr int32_t kCheckState = 1;
} // namespace

NtvPIAlert::NtvPIAlert(NtvPI *owner, int32_t messageId, int16_t type, int16_t resourceId, const char *groupName)
    : NtvPIDialog(owner, resourceId, groupName, "Notavia"), m_hidden(0), m_rememberedAnswer(0),
      m_messageId(messageId), m_type(type), m_answer(kNoAnswer) {
    // LoadStringA with a limit of 1023: at most 1022 characters and a NUL.
    LoadText(m_message, kMessageSize, messageId);

    uint8_t record[kRecordSize];
    const int32_t found =
        TSFX_GetSettings(kTag, static_cast<int16_t>(messageId), record, sizeof record, kGroup);
    // The fields are moved with memcpy because the record is a plain byte array with no alignment
    // guarantee for 16-bit access. The destructor writes the same layout, so both places must
    // change together.
    std::memcpy(&m_hidden, record, 2);
    std::memcpy(&m_rememberedAnswer, record + 2, 2);
    // The result is treated as the number of bytes found. With 0 or less, both fields take
    // defaults; with 2, the hidden state is kept and only the answer defaults; with 4, both stored
    // values stand.
    if (found <= 0) {
        m_hidden = 0;
    }
    if (found <= 2) {
        m_rememberedAnswer = DefaultAnswer();
    }
}

NtvPIAlert::~NtvPIAlert() {
    uint8_t record[kRecordSize];
    // Since the constructor has already filled in defaults, a yes/no alert that had no record and
    // was never answered stores hidden 0 and answer 6.
    std::memcpy(record, &m_hidden, 2);
    std::memcpy(record + 2, &m_rememberedAnswer, 2);
    TSFX_PutSettings(kTag, static_cast<int16_t>(m_messageId), record, sizeof record, kGroup);
}

void NtvPIAlert::ApplyFormat(va_list args) {
    char format[kMessageSize];
    // The message is both format and destination, and vsnprintf must not read from the buffer it
    // writes, hence the copy. Apply this once per alert: a second pass would treat percent signs
    // in the inserted text as conversions.
    NtvPICopyString(format, m_message, sizeof format);
    const int n = std::vsnprintf(m_message, sizeof m_message, format, args);
    // A formatting failure empties the message, and OnInitializeWindow then leaves the template's
    // own text in place.
    if (n < 0) {
        m_message[0] = 0;
    }
}

void NtvPIAlert::OnInitializeWindowSize(HWND window) {
    SizeItem(window, kDontShowBox, -1, ItemTextWidth(window, kDontShowBox) + 20);
    switch (m_type) {
    case kTypeOK:
        ShowItem(window, kButtonCancel, -1, 1);
        break;
    case kTypeOKCancel:
        break;
    case kTypeYesNo:
        // Yes and No reuse the OK and Cancel buttons under other labels, so HandleCommand still
        // receives ids 1 and 2 and has to look at m_type to choose the answer.
        ShowItem(window, kButtonOK, kYesString, 0);
        ShowItem(window, kButtonCancel, kNoString, 0);
        break;
    default:
        // An unknown type does not stop the start-up. The dialog goes on, and HandleCommand treats
        // its buttons as OK and Cancel.
        NtvPIAppError("NtvPIAlert::OnInitializeWindow", "Invalid Alert Type.").Raise();
        break;
    }
}

int32_t NtvPIAlert::OnInitializeWindow(HWND window) {
    NtvPIHost::FX_SetDlgItemVal(window, kDontShowBox, kCheckState, m_hidden, NTV_CALL_VERSION);
    if (m_message[0] != 0) {
        SetItemText(window, kMessageText, m_message);
    }
    return 1;
}

int32_t NtvPIAlert::HandleCommand(HWND window, int32_t cmdId) {
    switch (cmdId) {
    case kButtonOK:
        // The order matters: CopyDialogToConfigData copies m_answer into the remembered answer, so
        // it must be set first, and the check box has to be read before the dialog is closed.
        m_answer = m_type == kTypeYesNo ? kYes : kOK;
        CopyDialogToConfigData(window);
        CloseDialog(window);
        break;
    case kButtonCancel:
        if (m_type == kTypeYesNo) {
            m_answer = kNo;
            CopyDialogToConfigData(window);
        } else {
            // A cancelled alert keeps its record as it was.
            m_answer = kCancel;
        }
        CloseDialog(window);
        break;
    case kDontShowBox: {
        // The box is not automatic: the alert toggles it.
        const int32_t state = NtvPIHost::FX_GetDlgItemVal(window, kDontShowBox, kCheckState, NTV_CALL_VERSION);
        // Only the control changes here. m_hidden follows when OK, Yes or No is pressed, so
        // ticking the box and then cancelling does not hide the alert.
        NtvPIHost::FX_SetDlgItemVal(window, kDontShowBox, kCheckState, state ? 0 : 1, NTV_CALL_VERSION);
        break;
    }
    default:
        break;
    }
    return 1;
}

void NtvPIAlert::CopyDialogToConfigData(HWND window) {
    m_hidden = static_cast<int16_t>(NtvPIHost::FX_GetDlgItemVal(window, kDontShowBox, kCheckState, NTV_CALL_VERSION));
    m_rememberedAnswer = m_answer;
}
