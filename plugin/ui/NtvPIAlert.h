/*
 * The alert: a small modal dialog (template 20001) that tells the user something or
 * asks a yes/no question, with a "Do not show again." check box.
 *
 * Types: 0 OK alone (answer 1); 1 OK and Cancel (1, 2); 4 Yes and No (6, 7). 0 means
 * the dialog ended through its close box. The check box state and the last answer
 * given with OK, Yes or No are kept as record "CKAT" (4 bytes: hidden, answer) of
 * group "Dont Show Again Alert" under the message id; every alert object writes its
 * record back when destroyed, whether it was shown or not.
 */
#ifndef NTV_PLUGIN_UI_NTVPIALERT_H
#define NTV_PLUGIN_UI_NTVPIALERT_H

#include <cstdarg>
#include <cstdint>

#include "plugin/ui/NtvPIDialog.h"

class NtvPIAlert : public NtvPIDialog {
public:
    static constexpr int16_t kResourceId = 20001;
    static constexpr const char *kGroup = "Dont Show Again Alert";
    static constexpr const char *kTag = "CKAT";
    static constexpr int32_t kMessageSize = 1024; /* 1023 characters and a NUL */

    enum Type : int16_t { kTypeOK = 0, kTypeOKCancel = 1, kTypeYesNo = 4 };
    enum Control : int16_t { kButtonOK = 1, kButtonCancel = 2, kMessageText = 3, kDontShowBox = 4 };
    enum AnswerValue : int16_t { kNoAnswer = 0, kOK = 1, kCancel = 2, kYes = 6, kNo = 7 };
    /* String ids of the Yes and No labels. */
    static constexpr int32_t kYesString = 20001;
    static constexpr int32_t kNoString = 20002;

    /* Loads the message text (string messageId) and the alert's record. */
    NtvPIAlert(NtvPI *owner, int32_t messageId, int16_t type, int16_t resourceId, const char *groupName);
    /* Writes the record back. */
    ~NtvPIAlert() override;

    int32_t OnInitializeWindow(HWND window) override;
    void OnInitializeWindowSize(HWND window) override;
    int32_t HandleCommand(HWND window, int32_t cmdId) override;
    void CopyDialogToConfigData(HWND window) override;

    /** Replaces the message by itself used as a printf format over args (cut to 1023). */
    void ApplyFormat(va_list args);

    int16_t Hidden() const { return m_hidden; }
    int16_t RememberedAnswer() const { return m_rememberedAnswer; }
    int32_t MessageId() const { return m_messageId; }
    int16_t AlertType() const { return m_type; }
    int16_t Answer() const { return m_answer; }
    const char *Message() const { return m_message; }

private:
    int16_t DefaultAnswer() const { return m_type == kTypeYesNo ? kYes : kOK; }

    int16_t m_hidden;
    int16_t m_rememberedAnswer;
    int32_t m_messageId;
    int16_t m_type;
    int16_t m_answer;
    char m_message[kMessageSize];
};

#endif
