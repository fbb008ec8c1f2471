/*
 * Keeps the process-wide state of the host: documents by id, the open edit with its undo and redo
 * steps, call counts with planned failures, the windows, and the queues and logs for alerts and
 * dialogs. An edit runs from StartEdit to EndEdit or CancelEdit. While it is open, every document
 * holds a raw pointer to the one journal, whose before-images later feed Undo. AttachJournal must
 * therefore clear those pointers before the journal is freed, and a document opened in mid-edit is
 * given the journal too. Undo and Redo move steps between two stacks and are refused while an edit
 * is open.
 */
#include "host/NtvHost.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/NtvHostJournal.h"
#include "host/NtvHostVersionWords.h"
#include "host/NtvHostDialog.h"
#include "host/NtvHostWindows.h"

/* A kept edit: its name, the records as they were before it and, once undone, as
 * they were after it. */
struct NtvHost::UndoStep {
    std::string name;
    NtvHostJournal::Images before;
    // Empty until Undo fills it; a document closed by then adds no image, so Redo has nothing to
    // put back for it.
    NtvHostJournal::Images after;
};

namespace {

// Expanded from the same list as the NtvHostFunction enumerators, so a function's enum value is
// also its index here, in m_calls and in m_failAt.
const char *const kFunctionNames[] = {
#define NTV_HOST_FN_NAME(ret, name, params, args) #name,
    NTV_FX_FUNCTIONS(NTV_HOST_FN_NAME)
#undef NTV_HOST_FN_NAME
};

constexpr int kFunctionCount = static_cast<int>(NtvHostFunction::Count);

} // namespace

NtvHost::NtvHost() = default;
NtvHost::~NtvHost() = default;

NtvHost &NtvHost::Get()
{
    static NtvHost host;
    return host;
}

void NtvHost::Reset()
{
    // An edit still open is dropped without restoring its records, since the documents go as well.
    AttachJournal(nullptr);
    m_journal.reset();
    m_documents.clear();
    m_nextId = 1;
    m_current = 0;
    for (int i = 0; i < kFunctionCount; ++i) {
        m_calls[i] = 0;
        m_failAt[i].clear();
    }
    m_hidden.clear();
    m_wrongVersions = 0;
    m_lastWrongTag = 0;
    m_lastWrongVersion = 0;
    m_undo.clear();
    m_redo.clear();
    m_lastEditState = NtvHostEditState::None;
    m_lastEditName.clear();
    m_pageView = false;
    m_partId = 0;
    m_windows.reset();
    m_alerts.clear();
    m_actions.clear();
    m_terminalResponder = false;
    m_dialogLog.clear();
}

bool NtvHost::RefuseCreateOverFromEnvironment()
{
    const char *value = std::getenv("NTV_HOST_REFUSE_CREATE_OVER");
    // Unset, empty and exactly "0" mean off; any other text, even "00", means on.
    return value && *value && std::string(value) != "0";
}

void NtvHost::SetRefuseCreateOver(bool refuse)
{
    m_refuseCreateOver = refuse;
    for (auto &entry : m_documents)
        entry.second->SetRefuseCreateOver(refuse);
}

/* ---- documents ------------------------------------------------------------------- */

int32_t NtvHost::NewDocument(uint32_t hostVersion)
{
    // Ids are not reused before Reset: with 1 and 2 opened and 1 closed, the next document is 3.
    const int32_t id = m_nextId++;
    auto document = std::make_unique<NtvHostDocument>(id, hostVersion);
    // Null when no edit is open; otherwise the new document joins the edit in progress.
    document->SetJournal(m_journal.get());
    document->SetRefuseCreateOver(m_refuseCreateOver);
    m_documents.emplace(id, std::move(document));
    if (m_current == 0)
        m_current = id;
    return id;
}

bool NtvHost::CloseDocument(int32_t id)
{
    // Destroys the document, so pointers obtained from Document(id) dangle afterwards. Undo steps
    // that name the id stay on the stacks and skip it when they run.
    if (m_documents.erase(id) == 0)
        return false;
    // The lowest open id takes over: closing the current 2 among 1, 2 and 3 makes 1 current.
    if (m_current == id)
        m_current = m_documents.empty() ? 0 : m_documents.begin()->first;
    return true;
}

NtvHostDocument *NtvHost::Document(int32_t id)
{
    const auto it = m_documents.find(id);
    return it == m_documents.end() ? nullptr : it->second.get();
}

NtvHostDocument *NtvHost::CurrentDocument() { return Document(m_current); }

bool NtvHost::SetCurrentDocument(int32_t id)
{
    if (!Document(id))
        return false;
    m_current = id;
    return true;
}

int32_t NtvHost::NextDocument(int32_t id) const
{
    // Finds the first id strictly above the given one, which need not be open itself. With 1 and 3
    // open, 0 gives 1, both 1 and 2 give 3, and 3 gives 0.
    const auto it = m_documents.upper_bound(id < 0 ? 0 : id);
    return it == m_documents.end() ? 0 : it->first;
}

/* ---- faults and accounting ------------------------------------------------------- */

const char *NtvHost::FunctionName(NtvHostFunction fn)
{
    const int i = static_cast<int>(fn);
    return i >= 0 && i < kFunctionCount ? kFunctionNames[i] : "";
}

std::optional<NtvHostFunction> NtvHost::FunctionByName(const std::string &name)
{
    for (int i = 0; i < kFunctionCount; ++i)
        if (name == kFunctionNames[i])
            return static_cast<NtvHostFunction>(i);
    return std::nullopt;
}

// The name is not checked against the function list, and hiding it twice keeps one entry, so a
// single unhide is enough.
void NtvHost::HideFunction(const std::string &name, bool hidden)
{
    const auto it = std::find(m_hidden.begin(), m_hidden.end(), name);
    if (hidden && it == m_hidden.end())
        m_hidden.push_back(name);
    else if (!hidden && it != m_hidden.end())
        m_hidden.erase(it);
}

bool NtvHost::IsHidden(const std::string &name) const
{
    return std::find(m_hidden.begin(), m_hidden.end(), name) != m_hidden.end();
}

bool NtvHost::FailCall(const std::string &name, int32_t k)
{
    const std::optional<NtvHostFunction> fn = FunctionByName(name);
    if (!fn || k < 1)
        return false;
    // k is an absolute count, not one from now: after three calls, k = 5 fails the second call to
    // come, and k = 3 no longer matches any.
    m_failAt[static_cast<int>(*fn)].push_back(k);
    return true;
}

int32_t NtvHost::CallCount(NtvHostFunction fn) const
{
    const int i = static_cast<int>(fn);
    return i >= 0 && i < kFunctionCount ? m_calls[i] : 0;
}

int32_t NtvHost::CallCount(const std::string &name) const
{
    const std::optional<NtvHostFunction> fn = FunctionByName(name);
    return fn ? CallCount(*fn) : 0;
}

bool NtvHost::BeginCall(NtvHostFunction fn)
{
    const int i = static_cast<int>(fn);
    // A value outside the table is reported as failing and is not counted.
    if (i < 0 || i >= kFunctionCount)
        return true;
    // Counted before the comparison, so the first call is number 1 and a failed call uses up its
    // number as well.
    const int32_t n = ++m_calls[i];
    const std::vector<int32_t> &fail = m_failAt[i];
    return !fail.empty() && std::find(fail.begin(), fail.end(), n) != fail.end();
}

bool NtvHost::AcceptVersion(uint32_t tag, int32_t version)
{
    if (NtvHostVersionWords::Accepts(tag, version))
        return true;
    ++m_wrongVersions;
    m_lastWrongTag = tag;
    m_lastWrongVersion = version;
    return false;
}

/* ---- edits and undo ---------------------------------------------------------------- */

void NtvHost::AttachJournal(NtvHostJournal *journal)
{
    for (auto &document : m_documents)
        document.second->SetJournal(journal);
}

bool NtvHost::StartEdit(const std::string &name)
{
    // Edits do not nest; a second start is refused and leaves the open edit and its name
    // untouched.
    if (m_journal)
        return false;
    m_journal = std::make_unique<NtvHostJournal>(name);
    AttachJournal(m_journal.get());
    m_lastEditState = NtvHostEditState::Open;
    m_lastEditName = name;
    return true;
}

bool NtvHost::EndEdit()
{
    if (!m_journal)
        return false;
    AttachJournal(nullptr);
    auto step = std::make_unique<UndoStep>();
    step->name = m_journal->Name();
    // Taken before the journal is freed. A step is pushed even when the edit touched no record, so
    // UndoCount grows with every ended edit.
    step->before = m_journal->BeforeImages();
    m_journal.reset();
    m_undo.push_back(std::move(step));
    // A newly ended edit makes the undone steps obsolete; CancelEdit leaves them in place.
    m_redo.clear();
    m_lastEditState = NtvHostEditState::Ended;
    return true;
}

void NtvHost::CancelEdit()
{
    if (!m_journal)
        return;
    // Detached before the restoring below, while the journal itself must live until the loop over
    // its images is done.
    AttachJournal(nullptr);
    for (const auto &image : m_journal->BeforeImages()) {
        const auto &[doc, tag, order] = image.first;
        if (NtvHostDocument *document = Document(doc))
            document->Restore(tag, order, image.second);
    }
    m_journal.reset();
    m_lastEditState = NtvHostEditState::Cancelled;
}

size_t NtvHost::EditTouchCount() const { return m_journal ? m_journal->Size() : 0; }

bool NtvHost::Undo()
{
    if (m_journal || m_undo.empty())
        return false;
    std::unique_ptr<UndoStep> step = std::move(m_undo.back());
    m_undo.pop_back();
    // A step can be undone again after a Redo, so images from the earlier round are dropped first.
    step->after.clear();
    for (const auto &image : step->before) {
        const auto &[doc, tag, order] = image.first;
        NtvHostDocument *document = Document(doc);
        if (!document)
            continue;
        // The present record must be saved before it is overwritten. For an edit that turned A
        // into B, before holds A; this stores B in after, the next line puts A back, and Redo
        // later restores B.
        step->after.emplace(image.first, document->StoredByOrder(tag, order));
        document->Restore(tag, order, image.second);
    }
    m_lastEditName = step->name;
    m_redo.push_back(std::move(step));
    m_lastEditState = NtvHostEditState::Undone;
    return true;
}

bool NtvHost::LastStepChangesRecords() const
{
    if (m_undo.empty())
        return false;
    for (const auto &image : m_undo.back()->before) {
        const auto &[doc, tag, order] = image.first;
        const auto document = m_documents.find(doc);
        // Compares against what is stored now, not what the edit wrote; records of closed
        // documents count as unchanged.
        if (document != m_documents.end() && document->second->StoredByOrder(tag, order) != image.second)
            return true;
    }
    return false;
}

void NtvHost::ForgetLastEdit()
{
    m_lastEditState = NtvHostEditState::None;
    m_lastEditName.clear();
}

bool NtvHost::Redo()
{
    if (m_journal || m_redo.empty())
        return false;
    std::unique_ptr<UndoStep> step = std::move(m_redo.back());
    m_redo.pop_back();
    // The before-images stay as EndEdit took them, so the step can go straight back on the undo
    // stack.
    for (const auto &image : step->after) {
        const auto &[doc, tag, order] = image.first;
        if (NtvHostDocument *document = Document(doc))
            document->Restore(tag, order, image.second);
    }
    m_lastEditName = step->name;
    m_undo.push_back(std::move(step));
    m_lastEditState = NtvHostEditState::Ended;
    return true;
}

/* ---- regions, view, windows ---------------------------------------------------------- */

NtvHostWindows &NtvHost::Windows()
{
    // Windows that are no longer alive are replaced by a new set, so callers should ask again
    // rather than keep a handle.
    if (!m_windows || !m_windows->Alive())
        m_windows = std::make_unique<NtvHostWindows>();
    // Repeated on every access because a newly built set does not yet know the view chosen
    // earlier.
    m_windows->ShowPageView(m_pageView);
    return *m_windows;
}

void NtvHost::SetPageView(bool pageView)
{
    m_pageView = pageView;
    // Does not build windows just for this; Windows() applies the stored flag when they are first
    // needed.
    if (m_windows)
        m_windows->ShowPageView(pageView);
}

NtvWindow NtvHost::FrameWindow() { return Windows().Frame(); }

NtvWindow NtvHost::DocumentWindow()
{
    if (m_current == 0)
        return nullptr;
    return Windows().Document();
}

// Each output pointer may be null. A missing selection or document is written as zeros, and the
// result reports whether there is a selection even when its region was not asked for.
int32_t NtvHost::GetRegions(uint32_t *frame, NtvHostRegion *selection, NtvHostRegion *document)
{
    NtvHostDocument *doc = CurrentDocument();
    if (frame)
        *frame = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(FrameWindow()));
    const bool hasSelection = doc && doc->Selection().has_value();
    if (selection) {
        if (hasSelection)
            *selection = *doc->Selection();
        else
            std::memset(selection, 0, sizeof *selection);
    }
    if (document) {
        if (doc)
            *document = doc->DocumentRegion();
        else
            std::memset(document, 0, sizeof *document);
    }
    return hasSelection ? 1 : 0;
}

int32_t NtvHost::WindowInfo(void *block)
{
    if (!block || m_current == 0)
        return 0;
    auto *bytes = static_cast<uint8_t *>(block);
    // The whole block is cleared, so the caller must supply at least NTV_WINDOW_INFO_SIZE bytes.
    std::memset(bytes, 0, NTV_WINDOW_INFO_SIZE);
    const int16_t pageView = m_pageView ? 1 : 0;
    std::memcpy(bytes + NTV_WINDOW_INFO_PAGE_VIEW, &pageView, sizeof pageView);
    return 1;
}

/* ---- alerts and actions ---------------------------------------------------------------- */

int32_t NtvHost::Alert(int32_t kind, int32_t stringId, const char *text)
{
    // A null text is logged as an empty string.
    m_alerts.push_back(NtvHostAlert{kind, stringId, text ? std::string(text) : std::string()});
    return 1;
}

void NtvHost::QueueActions(const std::vector<NtvHostAction> &actions)
{
    m_actions.insert(m_actions.end(), actions.begin(), actions.end());
}

std::optional<NtvHostAction> NtvHost::TakeAction()
{
    if (m_actions.empty())
        return std::nullopt;
    // Copied out before the pop destroys the queued element.
    NtvHostAction action = m_actions.front();
    m_actions.pop_front();
    return action;
}

int32_t NtvHost::Dialog(int32_t resourceId, NtvDialogProc proc, NtvWindow parent, int32_t /*mode*/, void *userData)
{
    return NtvHostDialog::Run(m_moduleInstance, resourceId, proc, parent, userData);
}
