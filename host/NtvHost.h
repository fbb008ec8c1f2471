/*
 * The host stand-in: a small notation host of our own behind the FX_ functions.
 *
 * NtvHost is process-wide (NtvHost::Get()): the open documents and the current one,
 * the open edit and the undo/redo steps, fault injection (hidden functions, failing
 * k-th calls) and call counts, the alert log, dialogs with their responders and log,
 * page view, the part shown, the host windows, and the module instance that FX_Dialog
 * builds dialogs from. Tests set it up through this API and call the exported FX_
 * functions as the module would; the host program drives it the same way.
 *
 * Everything runs on one thread (the host's user-interface thread); nothing is locked.
 */
#ifndef NTV_HOST_NTVHOST_H
#define NTV_HOST_NTVHOST_H

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/NtvHostDocument.h"
#include "sdk/NtvHostFunctions.h"
#include "sdk/NtvVersion.h"

class NtvHostJournal;
class NtvHostWindows;

/* The address of the exported FX_ function (or NtvHostHidesFunction) of that name;
 * null when unknown or hidden. Tests hand it to the module as its resolver. */
void *NtvHostLookup(const char *name);

/* Indexes of the FX_ functions, in the order of NTV_FX_FUNCTIONS. */
enum class NtvHostFunction : int {
#define NTV_HOST_FN_ENUM(ret, name, params, args) name,
    NTV_FX_FUNCTIONS(NTV_HOST_FN_ENUM)
#undef NTV_HOST_FN_ENUM
    Count
};

/* State of the last edit the module opened. */
enum class NtvHostEditState { None, Open, Ended, Cancelled, Undone };

/* One entry of the alert log. */
struct NtvHostAlert {
    int32_t kind = 0;
    int32_t stringId = 0;
    std::string text;
};

/* One scripted user action on a dialog. */
struct NtvHostAction {
    enum class Kind { Press, Close, Minimize, Restore, Move, Tick };
    Kind kind = Kind::Close;
    int32_t value = 0; /* Press: control id; Tick: timer id */
    int32_t x = 0, y = 0; /* Move: screen position of the top-left corner */

    static NtvHostAction Press(int32_t control) { return {Kind::Press, control, 0, 0}; }
    static NtvHostAction CloseBox() { return {Kind::Close, 0, 0, 0}; }
    static NtvHostAction Minimize() { return {Kind::Minimize, 0, 0, 0}; }
    static NtvHostAction Restore() { return {Kind::Restore, 0, 0, 0}; }
    static NtvHostAction Move(int32_t x, int32_t y) { return {Kind::Move, 0, x, y}; }
    static NtvHostAction Tick(int32_t timer = 1) { return {Kind::Tick, timer, 0, 0}; }
};

/* One dialog the host showed: its texts and how it ended. */
struct NtvHostDialogRecord {
    int32_t resourceId = 0;
    std::string caption;
    std::string text;        /* the message (control 3) when the dialog ended */
    bool closed = false;     /* ended through the close box (or without a button) */
    int32_t button = 0;      /* the control whose command ended the dialog (0: closed) */
    std::string buttonText;  /* that control's text */
    bool checked = false;    /* the check box (control 4) ended checked */
    int32_t result = 0;      /* what the modal loop returned */
};

class NtvHost {
public:
    static NtvHost &Get();

    /* Forgets everything: documents, edits, undo steps, faults, counts, logs, pending
     * actions, page view, part, windows; the module instance is kept. */
    void Reset();

    /* ---- documents --------------------------------------------------------- */
    /* A new empty document (numbered 1, 2, ...) holding the document records;
     * it becomes current when no document is. */
    int32_t NewDocument(uint32_t hostVersion = NTV_HOST_DEFAULT_VERSION);
    bool CloseDocument(int32_t id);
    NtvHostDocument *Document(int32_t id);
    NtvHostDocument *CurrentDocument();
    int32_t CurrentDocumentId() const { return m_current; }
    bool SetCurrentDocument(int32_t id);
    /* The document after id (0: the first), 0 at the end. */
    int32_t NextDocument(int32_t id) const;

    /* ---- faults and accounting ---------------------------------------------- */
    /* Every document, open now or later, refuses a Create over a stored record
     * (NtvHostDocument::SetRefuseCreateOver). Reset keeps the mode; it starts as the
     * environment variable NTV_HOST_REFUSE_CREATE_OVER says (set and not "0": on). */
    void SetRefuseCreateOver(bool refuse);
    bool RefusesCreateOver() const { return m_refuseCreateOver; }
    void HideFunction(const std::string &name, bool hidden = true);
    bool IsHidden(const std::string &name) const;
    /* Makes the k-th call (counted from the last Reset, 1-based) of that function
     * fail with its failure value. Unknown names answer false. */
    bool FailCall(const std::string &name, int32_t k);
    int32_t CallCount(const std::string &name) const;
    int32_t CallCount(NtvHostFunction fn) const;
    /* Counts a call; true when this call must fail. */
    bool BeginCall(NtvHostFunction fn);
    static const char *FunctionName(NtvHostFunction fn);
    static std::optional<NtvHostFunction> FunctionByName(const std::string &name);
    /* Whether a record call of tag may carry this version word (NtvHostVersionWords);
     * a refused word is counted and remembered. */
    bool AcceptVersion(uint32_t tag, int32_t version);
    /* Record calls refused for their version word since the last Reset. */
    int32_t WrongVersionCount() const { return m_wrongVersions; }
    /* The tag and word of the last refused call (0, 0 when none). */
    uint32_t LastWrongVersionTag() const { return m_lastWrongTag; }
    int32_t LastWrongVersion() const { return m_lastWrongVersion; }

    /* ---- edits and undo ------------------------------------------------------- */
    bool StartEdit(const std::string &name);
    bool EndEdit();
    void CancelEdit();
    bool EditOpen() const { return m_journal != nullptr; }
    bool Undo();
    bool Redo();
    size_t UndoCount() const { return m_undo.size(); }
    size_t RedoCount() const { return m_redo.size(); }
    NtvHostEditState LastEditState() const { return m_lastEditState; }
    const std::string &LastEditName() const { return m_lastEditName; }
    /* The last undo step leaves some record other than it found it (an edit can end
     * having written every record back as it was). */
    bool LastStepChangesRecords() const;
    /* Forgets the last edit's state and name (None, ""), so that a following pick that
     * opens no edit is not mistaken for the one before; the undo steps stay. */
    void ForgetLastEdit();
    /* Records the open edit has touched (0 without an edit). */
    size_t EditTouchCount() const;

    /* ---- regions, view, part, windows --------------------------------------- */
    void SetPageView(bool pageView);
    bool PageView() const { return m_pageView; }
    void SetPartId(int32_t part) { m_partId = part; }
    int32_t PartId() const { return m_partId; }
    /* The host's windows (built on first use): the frame window, its "MDIClient"
     * child, and the document window holding control 203 with control 1016 inside. */
    NtvWindow FrameWindow();
    NtvWindow DocumentWindow();
    /* FX_GetCurERegions. */
    int32_t GetRegions(uint32_t *frame, NtvHostRegion *selection, NtvHostRegion *document);
    /* FX_GetCurrentWindowInfo: 1024 bytes, page-view flag at 268. */
    int32_t WindowInfo(void *block);

    /* ---- alerts ---------------------------------------------------------------- */
    int32_t Alert(int32_t kind, int32_t stringId, const char *text);
    const std::vector<NtvHostAlert> &Alerts() const { return m_alerts; }

    /* ---- dialogs ---------------------------------------------------------------- */
    /* The module instance whose dialog templates FX_Dialog builds. */
    void SetModuleInstance(void *instance) { m_moduleInstance = instance; }
    void *ModuleInstance() const { return m_moduleInstance; }
    /* Scripted user actions, performed one at a time inside the modal loop of the
     * dialogs shown, across dialogs, in order. */
    void QueueAction(const NtvHostAction &action) { m_actions.push_back(action); }
    void QueueActions(const std::vector<NtvHostAction> &actions);
    size_t PendingActions() const { return m_actions.size(); }
    std::optional<NtvHostAction> TakeAction();
    /* With no action left, a person answers instead of the close box: on POSIX on the
     * terminal (when stdin is one), on Windows in the real dialog. */
    void SetTerminalResponder(bool ask) { m_terminalResponder = ask; }
    bool TerminalResponder() const { return m_terminalResponder; }
    const std::vector<NtvHostDialogRecord> &DialogLog() const { return m_dialogLog; }
    void LogDialog(const NtvHostDialogRecord &record) { m_dialogLog.push_back(record); }
    /* FX_Dialog and the dialog item functions. */
    int32_t Dialog(int32_t resourceId, NtvDialogProc proc, NtvWindow parent, int32_t mode, void *userData);

    NtvHost(const NtvHost &) = delete;
    NtvHost &operator=(const NtvHost &) = delete;
    ~NtvHost();

private:
    NtvHost();

    struct UndoStep;
    void AttachJournal(NtvHostJournal *journal);
    NtvHostWindows &Windows();

    std::map<int32_t, std::unique_ptr<NtvHostDocument>> m_documents;
    int32_t m_nextId = 1;
    int32_t m_current = 0;

    int32_t m_calls[static_cast<int>(NtvHostFunction::Count)] = {};
    std::vector<int32_t> m_failAt[static_cast<int>(NtvHostFunction::Count)];
    std::vector<std::string> m_hidden;
    int32_t m_wrongVersions = 0;
    uint32_t m_lastWrongTag = 0;
    int32_t m_lastWrongVersion = 0;

    std::unique_ptr<NtvHostJournal> m_journal;
    std::vector<std::unique_ptr<UndoStep>> m_undo;
    std::vector<std::unique_ptr<UndoStep>> m_redo;
    NtvHostEditState m_lastEditState = NtvHostEditState::None;
    std::string m_lastEditName;

    bool m_pageView = false;
    int32_t m_partId = 0;
    std::unique_ptr<NtvHostWindows> m_windows;

    std::vector<NtvHostAlert> m_alerts;
    void *m_moduleInstance = nullptr;
    std::deque<NtvHostAction> m_actions;
    bool m_terminalResponder = false;
    bool m_refuseCreateOver = RefuseCreateOverFromEnvironment();
    static bool RefuseCreateOverFromEnvironment();
    std::vector<NtvHostDialogRecord> m_dialogLog;
};

#endif
