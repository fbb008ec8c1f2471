/*
 * The command base class (see NtvPI.h).
 */
#include "plugin/shell/NtvPI.h"

#include <cstdarg>
#include <cstring>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIException.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/data/NtvPITrace.h"
#include "plugin/model/NtvPIMeas.h"
#include "plugin/model/NtvPIMetricsCache.h"
#include "plugin/model/NtvPIRegion.h"
#include "plugin/settings/NtvPISettings.h"
#include "plugin/settings/SavedSettingPtr.h"
#include "plugin/ui/NtvPIAlert.h"
#include "plugin/ui/NtvPIUtil.h"
#include "sdk/NtvVersion.h"

namespace {

/* The buffer a measure's display label is produced into. */
constexpr int32_t kLabelSize = 24;

/* Appends at most maxChars characters of text to buffer (capacity length). */
void AppendBounded(char *buffer, int16_t length, const char *text, int32_t maxChars) {
    const size_t used = std::strlen(buffer);
    // The sum used + 1 counts the NUL, so a buffer with no free character is left as it is. With
    // length 16 and 10 characters in it, room becomes 5, and maxChars can only lower that.
    if (length <= 0 || used + 1 >= static_cast<size_t>(length) || maxChars <= 0) {
        return;
    }
    size_t room = static_cast<size_t>(length) - used - 1;
    if (static_cast<size_t>(maxChars) < room) {
        room = static_cast<size_t>(maxChars);
    }
    // strnlen stops at room, so a longer text is cut and never read beyond what is copied.
    const size_t n = strnlen(text, room);
    std::memcpy(buffer + used, text, n);
    buffer[used + n] = 0;
}

/* Loads a measure for its label; a measure that is not there raises nothing, since
 * the label is only decoration of the edit's name. */
bool LoadQuietly(NtvPIMeas &meas, int16_t measure) {
    // The number must be set before Load, which looks the measure up by it.
    meas.SetCmper1(measure);
    return meas.Load() != 0;
}

/* Characters still free in buffer after its text, keeping one byte for the NUL. */
int32_t Room(const char *buffer, int16_t length) {
    return static_cast<int32_t>(length) - static_cast<int32_t>(std::strlen(buffer)) - 1;
}

} // namespace

NtvPI::NtvPI(HWND hostWindow, int16_t commandID, int16_t menuIndex)
    : m_hostWindow(hostWindow), m_settingsIndex(0), m_commandID(commandID), m_settingsFlag(0),
      m_menuIndex(menuIndex), m_allMeasures(0), m_noSelection(0), m_allDocuments(0) {
    // GetWorkRegion leaves m_workRegion alone when there is no document, and the name stays unused
    // without a saved setting, so both need a defined start value.
    std::memset(m_settingsName, 0, sizeof m_settingsName);
    std::memset(&m_workRegion, 0, sizeof m_workRegion);
}

NtvPI::~NtvPI() {
    NtvPIException::DiscardPending();
}

// The steps depend on their order: CheckInitialConditions sets the work region and the flags that
// CheckNoSelection tests, and the configuration is read before the dialog can use it. A zero from
// either check or from the dialog ends the command before anything is written or processed.
int NtvPI::Invoke(NtvHostRegion *selection, NtvHostRegion *document) {
    NTVPI_TRACE("NtvPI::Invoke");
    if (!CheckInitialConditions(selection, document)) {
        return 0;
    }
    if (!CheckNoSelection()) {
        return 0;
    }
    ReadConfig();
    if (!DoDialog(selection, document)) {
        return 0;
    }
    // A nonzero flag, from a saved setting or from the Shift key, keeps this run's settings from
    // being stored by WriteConfig.
    if (m_settingsFlag == 0) {
        WriteConfig();
    }
    return ProcessCommand(selection, document);
}

void NtvPI::ReadConfig() {}

void NtvPI::WriteConfig() {}

// Builds a text such as "Name 5-8": the string or name first, then the label of the start measure,
// then that of the end measure if it is a different one. Whatever does not fit is cut, and a
// usable buffer comes back terminated.
char *NtvPI::GetEditDescription(char *buffer, int16_t length, NtvHostRegion *region, int stringID) {
    if (!buffer || length <= 0) {
        return buffer;
    }
    buffer[0] = 0;
    if (stringID != 0) {
        char text[512];
        LoadText(text, sizeof text, stringID);
        AppendBounded(buffer, length, text, length - 1);
    } else {
        const char *name = m_settingsIndex > 0 ? m_settingsName : GetPluginName();
        AppendBounded(buffer, length, name ? name : "", length - 1);
    }
    buffer[length - 1] = 0;

    if (!region || Room(buffer, length) <= 2) {
        return buffer;
    }
    char label[kLabelSize];
    const int16_t startMeasure = region->start.measure;
    {
        NtvPIMeas meas(-1);
        if (LoadQuietly(meas, startMeasure)) {
            // Room is taken before the space goes in, hence room - 1 for the label: length 32 with
            // a 9-character name gives 22, which leaves 21 for the label.
            const int32_t room = Room(buffer, length);
            meas.DisplayNumber(label, sizeof label);
            AppendBounded(buffer, length, " ", 1);
            AppendBounded(buffer, length, label, room - 1);
            buffer[length - 1] = 0;
        }
    }
    if (region->end.measure != startMeasure) {
        const int32_t room = Room(buffer, length);
        if (room > 2) {
            NtvPIMeas meas(-1);
            if (LoadQuietly(meas, region->end.measure)) {
                meas.DisplayNumber(label, sizeof label);
                AppendBounded(buffer, length, "-", 1);
                AppendBounded(buffer, length, label, room - 1);
                buffer[length - 1] = 0;
            }
        }
    }
    return buffer;
}

// Menu indexes above this value stand for saved settings, so with 0 every positive index is looked
// up as one.
int16_t NtvPI::GetLastCommandIndex() {
    return 0;
}

int NtvPI::DoDialog(NtvHostRegion *, NtvHostRegion *) {
    return 1;
}

int NtvPI::ProcessCommand(NtvHostRegion *, NtvHostRegion *) {
    return 0;
}

// In the three alert getters 0 means that there is no such question; CanAllDocumentsBeProcessed
// and CheckNoSelection both test for it.
int16_t NtvPI::GetNoSelectionOneDocAlertID() {
    return 0;
}

int16_t NtvPI::GetNoSelectionAllDocsAlertID() {
    return 0;
}

int16_t NtvPI::GetSelectionAllDocsAlertID() {
    return 0;
}

int NtvPI::CheckInitialConditions(NtvHostRegion *selection, NtvHostRegion *document) {
    const int16_t last = GetLastCommandIndex();
    if (m_menuIndex > last) {
        // With a last index of 2, menu index 5 gives ordinal 3, and the record number is
        // m_commandID + 3.
        m_settingsIndex = static_cast<int16_t>(m_menuIndex - last);
        // GetSavedSettingInfo copies 128 bytes whatever the size of this array, so
        // kSettingsNameSize must not be smaller.
        char name[kSettingsNameSize];
        int16_t flag = 0;
        if (!GetSavedSettingInfo(m_commandID, m_settingsIndex, name, nullptr, &flag, nullptr)) {
            // A record of another layout has had its own message: one is enough.
            if (!SavedSettingPtr::IsReportedIncompatible(static_cast<int16_t>(m_commandID + m_settingsIndex))) {
                NtvPIAppError("NtvPI::Invoke", "Saved settings for menu item not found.").Raise();
                NtvPIException::ReportAndDiscardPending();
            }
            return 0;
        }
        // A stored name of 128 characters has no terminator: it is cut to 127.
        std::memcpy(m_settingsName, name, sizeof m_settingsName);
        m_settingsName[sizeof m_settingsName - 1] = 0;
        m_settingsFlag = flag;
    }
    // This has to follow the lookup, because Shift inverts the flag that the saved setting brought
    // along.
    if (ShiftKeyDown()) {
        m_settingsFlag = m_settingsFlag == 0 ? 1 : 0;
    }
    GetWorkRegion(selection, document);
    NtvPIMetricsCache::Reset();
    return 1;
}

void NtvPI::GetWorkRegion(NtvHostRegion *selection, NtvHostRegion *document) {
    if (!document) {
        return;
    }
    if (!selection) {
        m_workRegion = *document;
        m_allMeasures = 1;
        m_noSelection = 1;
        return;
    }
    m_workRegion = *selection;
    // Only the work region is converted when the selection starts and ends in different lists; the
    // comparison below still uses the selection as it was passed.
    if (selection->start.list != selection->end.list) {
        NtvPIRegion region;
        region.SetHostRegion(&m_workRegion);
        region.ChangeToIUList(0);
        std::memcpy(&m_workRegion, &region.HostRegion(), sizeof m_workRegion);
    }
    // Only measure numbers are compared, so a selection of a few staves across the whole document
    // also counts as all measures.
    m_allMeasures = (selection->start.measure == document->start.measure &&
                     selection->end.measure == document->end.measure)
                        ? 1
                        : 0;
    m_noSelection = 0;
}

int NtvPI::CanAllDocumentsBeProcessed(int16_t alertID) {
    if (alertID == 0 || NtvPIModule::HostVersion() < NTV_VERSION_0800) {
        return 0;
    }
    const int32_t first = NtvPIHost::FX_GetNextScoreDocument(0, NTV_CALL_VERSION);
    if (first == 0) {
        return 0;
    }
    // One open document is not enough: a second one must follow the first before the question
    // about all documents makes sense.
    return NtvPIHost::FX_GetNextScoreDocument(first, NTV_CALL_VERSION) != 0 ? 1 : 0;
}

int16_t NtvPI::GetNoSelectionAlertID() {
    const int16_t allDocs = GetNoSelectionAllDocsAlertID();
    if (CanAllDocumentsBeProcessed(allDocs)) {
        return allDocs;
    }
    return GetNoSelectionOneDocAlertID();
}

int NtvPI::CheckNoSelection() {
    if (!m_noSelection) {
        const int16_t id = GetSelectionAllDocsAlertID();
        // The order keeps the question from appearing when it could not be acted on. Any answer
        // but yes goes on with the selection alone.
        if (CanAllDocumentsBeProcessed(id) && AlertUser(kQuestion, id) == kAnswerYes) {
            m_allDocuments = 1;
        }
        return 1;
    }

    // This is provisional: it is cleared at the end if the user turns down all documents but goes
    // on with one.
    m_allDocuments = static_cast<int16_t>(CanAllDocumentsBeProcessed(GetNoSelectionAllDocsAlertID()));

    const int16_t oneDoc = GetNoSelectionOneDocAlertID();
    if (NtvPIModule::HostVersion() < NTV_VERSION_0601) {
        // Older hosts: a hidden "no" is forgotten, so that the question is asked again.
        const int16_t current = GetNoSelectionAlertID();
        int16_t answer = 0;
        if (current != 0 && GetHiddenAlertAnswer(kQuestion, current, &answer)) {
            // Both questions must be hidden here, since a fallback question still to be shown
            // would give the user a say anyway.
            const bool alsoHidden =
                current == oneDoc || (oneDoc != 0 && GetHiddenAlertAnswer(kQuestion, oneDoc, &answer));
            if (alsoHidden && answer == kAnswerNo) {
                TSFX_DeleteSettings(NtvPIAlert::kTag, current, NtvPIAlert::kGroup);
            }
        }
    }

    // The id is worked out again for the real question. A no to the one-document question ends the
    // command; a no to the all-documents question leads to the one-document question, if there is
    // one.
    const int16_t id = GetNoSelectionAlertID();
    if (id == 0 || m_allMeasures == 0 || AlertUser(kQuestion, id) != kAnswerNo) {
        return 1;
    }
    if (id == oneDoc) {
        return 0;
    }
    if (oneDoc != 0 && AlertUser(kQuestion, oneDoc) == kAnswerNo) {
        return 0;
    }
    // All documents were declined but the current one was not, so the command runs on that one
    // only.
    m_allDocuments = 0;
    return 1;
}

int16_t NtvPI::AlertUser(int16_t type, int32_t messageId, ...) {
    NtvPIAlert alert(this, messageId, type, NtvPIAlert::kResourceId, NtvPIAlert::kGroup);
    // A remembered answer returns before the arguments are touched, so callers get the same kind
    // of result whether or not a dialog appears.
    if (alert.Hidden()) {
        return alert.RememberedAnswer();
    }
    va_list args;
    va_start(args, messageId);
    alert.ApplyFormat(args);
    va_end(args);
    alert.Display(m_hostWindow, NtvPIDialog::kModal);
    if (!alert.Window()) {
        // The host never brought the dialog up (its dialog service failed or is
        // missing): nobody answered, and the pick must say so rather than stop quietly.
        NtvPIAppError("NtvPI::AlertUser", "The question could not be shown.").Raise();
        return NtvPIAlert::kNoAnswer;
    }
    return alert.Answer();
}

int16_t NtvPI::GetHiddenAlertAnswer(int16_t type, int32_t messageId, int16_t *answer) {
    NtvPIAlert alert(this, messageId, type, NtvPIAlert::kResourceId, NtvPIAlert::kGroup);
    // The answer output stays untouched when the alert is not hidden, so callers must test the
    // result first.
    if (!alert.Hidden()) {
        return 0;
    }
    if (answer) {
        *answer = alert.RememberedAnswer();
    }
    return 1;
}
