/*
 * The exported FX_ functions of the host stand-in. Each one counts its call, answers
 * its failure value (0, or nothing) when the call is one a test made fail, and
 * forwards to NtvHost and the current document. Nothing is thrown across them.
 * Beside them, NtvHostHidesFunction answers which names the host hides from the module.
 */
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "host/NtvHost.h"
#include "host/NtvHostDialog.h"
#include "host/NtvHostExports.h"
#include "sdk/NtvCall.h"
#include "sdk/NtvHostFunctions.h"

// Entry points with C linkage that carry the module's calls to the NtvHost singleton, to the
// document that is current at that moment, or to NtvHostDialog when the call names a dialog
// window. The two macros are a shared prologue: they declare the local host that the bodies go on
// to use, and they may return from the enclosing function, so they stand first in a body.
// NtvHostLookup hands out the addresses by name, from a table generated by the same
// NTV_FX_FUNCTIONS list that names the functions.
#define NTV_HOST_BEGIN(name, failure)                                   \
    NtvHost &host = NtvHost::Get();                                     \
    if (host.BeginCall(NtvHostFunction::name))                          \
        return failure;

/* A record call also needs a version word that some kind of its tag sends. */
#define NTV_HOST_BEGIN_RECORD(name)                                     \
    NTV_HOST_BEGIN(name, 0)                                             \
    if (!host.AcceptVersion(tag, version))                              \
        return 0;

// size is a pointer here, while the other record calls take it by value. The document receives
// keys as const, so a load leaves the caller's keys as they were.
NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_LoadEData(uint32_t tag, int16_t *keys, void *buffer, int32_t *size,
                                                      int32_t version)
{
    // The macro picks up the parameters tag and version by name, so a record function has to spell
    // them that way. BeginCall runs before AcceptVersion, so a call with a refused version word
    // has still passed through BeginCall.
    NTV_HOST_BEGIN_RECORD(FX_LoadEData)
    NtvHostDocument *doc = host.CurrentDocument();
    // Without a current document the answer is 0, the same value a refused call gives, so the
    // caller can't tell the two apart.
    return doc ? doc->Load(tag, keys, buffer, size, version) : 0;
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_SaveEData(uint32_t tag, int16_t *keys, const void *buffer, int32_t size,
                                                      int32_t version)
{
    NTV_HOST_BEGIN_RECORD(FX_SaveEData)
    NtvHostDocument *doc = host.CurrentDocument();
    return doc ? doc->Save(tag, keys, buffer, size, version) : 0;
}

// keys goes on writable because the document may choose them: a key of -1 asks for a new one. For
// a new first key that is one above the tag's largest, so with 7 as the largest the record gets 8.
NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_CreateEData(uint32_t tag, int16_t *keys, const void *buffer,
                                                        int32_t size, int32_t version)
{
    NTV_HOST_BEGIN_RECORD(FX_CreateEData)
    NtvHostDocument *doc = host.CurrentDocument();
    return doc ? doc->Create(tag, keys, buffer, size, version) : 0;
}

// The document's Next is const and keeps no cursor, so the place in a walk is held only in the
// keys the caller passes. The same holds for Previous.
NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_NextEData(uint32_t tag, int16_t *keys, void *buffer, int32_t size,
                                                      int32_t version)
{
    NTV_HOST_BEGIN_RECORD(FX_NextEData)
    NtvHostDocument *doc = host.CurrentDocument();
    return doc ? doc->Next(tag, keys, buffer, size, version) : 0;
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_PreviousEData(uint32_t tag, int16_t *keys, void *buffer, int32_t size,
                                                          int32_t version)
{
    NTV_HOST_BEGIN_RECORD(FX_PreviousEData)
    NtvHostDocument *doc = host.CurrentDocument();
    return doc ? doc->Previous(tag, keys, buffer, size, version) : 0;
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_DeleteEData(uint32_t tag, int16_t *keys, int32_t version)
{
    NTV_HOST_BEGIN_RECORD(FX_DeleteEData)
    NtvHostDocument *doc = host.CurrentDocument();
    return doc ? doc->Delete(tag, keys, version) : 0;
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_GetCurrentScoreDocument(int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_GetCurrentScoreDocument, 0)
    return host.CurrentDocumentId();
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_SetCurrentScoreDocument(int32_t id, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_SetCurrentScoreDocument, 0)
    return host.SetCurrentDocument(id) ? 1 : 0;
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_GetNextScoreDocument(int32_t id, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_GetNextScoreDocument, 0)
    return host.NextDocument(id);
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_StartNotaviaEdit(const char *description, int32_t /*version*/)
{
    // An edit can't begin without a current document, and this is tested before StartEdit so that
    // host state stays untouched. A null description becomes an empty one.
    NTV_HOST_BEGIN(FX_StartNotaviaEdit, 0)
    if (!host.CurrentDocument())
        return 0;
    return host.StartEdit(description ? description : "") ? 1 : 0;
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_EndNotaviaEdit(int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_EndNotaviaEdit, 0)
    return host.EndEdit() ? 1 : 0;
}

NTV_EXTERN_C NTV_EXPORT void NTV_CALL FX_CancelNotaviaEdit(int32_t /*version*/)
{
    // The failure argument is left empty on purpose: the macro then expands to a plain return,
    // which is what a void function needs.
    NTV_HOST_BEGIN(FX_CancelNotaviaEdit, )
    host.CancelEdit();
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_GetCurERegions(uint32_t *frame, NtvHostRegion *selection,
                                                           NtvHostRegion *document, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_GetCurERegions, 0)
    return host.GetRegions(frame, selection, document);
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_SlotToInst(int32_t slot, int32_t list, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_SlotToInst, 0)
    NtvHostDocument *doc = host.CurrentDocument();
    return doc ? doc->SlotToInst(slot, list) : 0;
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_InstToSlot(int32_t staff, int32_t list, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_InstToSlot, 0)
    NtvHostDocument *doc = host.CurrentDocument();
    return doc ? doc->InstToSlot(staff, list) : 0;
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_GetMeasureDuration(int32_t /*staff*/, int32_t measure,
                                                               int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_GetMeasureDuration, 0)
    NtvHostDocument *doc = host.CurrentDocument();
    // The range is tested before the cast to 16 bits. Without it 65537 would wrap to 1 and the
    // caller would get the duration of measure 1 instead of 0. The staff is ignored, so one
    // measure has the same duration for every staff.
    if (!doc || measure < 1 || measure > INT16_MAX)
        return 0;
    return doc->MeasureDuration(static_cast<int16_t>(measure));
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_UpdateLayout(int32_t /*start*/, int32_t /*flags*/, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_UpdateLayout, 0)
    NtvHostDocument *doc = host.CurrentDocument();
    if (!doc)
        return 0;
    // The number of systems added is dropped: 1 means that the layout ran, even when every measure
    // already had a system. The start argument has no effect on which measures are laid out.
    doc->UpdateLayout();
    return 1;
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_GetCurrentPartID(int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_GetCurrentPartID, 0)
    return host.PartId();
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_FontNameToNum(const char *name, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_FontNameToNum, 0)
    NtvHostDocument *doc = host.CurrentDocument();
    // A std::string must not be built from a null pointer, so name is tested before FontNumber
    // converts it. An unknown font also gives 0.
    if (!doc || !name)
        return 0;
    return doc->FontNumber(name);
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_FontNumToName(int32_t number, char *buffer, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_FontNumToName, 0)
    NtvHostDocument *doc = host.CurrentDocument();
    // As with measures, the range test comes before narrowing, or 65537 would find font 1.
    if (!doc || !buffer || number < INT16_MIN || number > INT16_MAX)
        return 0;
    const std::optional<std::string> name = doc->FontName(static_cast<int16_t>(number));
    if (!name)
        return 0;
    // No buffer length is passed in, so the caller must provide 256 bytes: up to 255 of the name
    // and the terminator. A name of 300 bytes is cut to 255, with the terminator at index 255.
    const size_t n = std::min<size_t>(name->size(), 255);
    std::memcpy(buffer, name->data(), n);
    buffer[n] = '\0';
    return 1;
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_AlertMessage(NtvWindow /*owner*/, int32_t kind, int32_t stringId,
                                                         const char *text, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_AlertMessage, 0)
    return host.Alert(kind, stringId, text);
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_Dialog(int32_t resourceId, NtvDialogProc proc, NtvWindow parent,
                                                   int32_t mode, void *userData, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_Dialog, 0)
    return host.Dialog(resourceId, proc, parent, mode, userData);
}

// The window alone selects the dialog. No document is looked up, so this and the item calls below
// work the same with none open.
NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_EndDialog(NtvWindow window, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_EndDialog, 0)
    return NtvHostDialog::End(window);
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_ShowHideDlgItem(NtvWindow window, int32_t item, int32_t show,
                                                            int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_ShowHideDlgItem, 0)
    return NtvHostDialog::ShowItem(window, item, show);
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_GetDlgItemVal(NtvWindow window, int32_t item, int32_t kind,
                                                          int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_GetDlgItemVal, 0)
    return NtvHostDialog::ItemValue(window, item, kind);
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_SetDlgItemVal(NtvWindow window, int32_t item, int32_t kind,
                                                          int32_t value, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_SetDlgItemVal, 0)
    return NtvHostDialog::SetItemValue(window, item, kind, value);
}

// Unlike FX_FontNumToName, this call carries the buffer's length, which ItemText receives along
// with it.
NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_GetDlgString(NtvWindow window, int32_t item, char *buffer,
                                                         int32_t length, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_GetDlgString, 0)
    return NtvHostDialog::ItemText(window, item, buffer, length);
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_SetDlgString(NtvWindow window, int32_t item, const char *text,
                                                         int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_SetDlgString, 0)
    return NtvHostDialog::SetItemText(window, item, text);
}

// The unit is not passed on, so the value written doesn't depend on the unit asked for.
NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_GetDlgItemUser(NtvWindow window, int32_t item, int32_t /*unit*/,
                                                           double *value, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_GetDlgItemUser, 0)
    return NtvHostDialog::ItemNumber(window, item, value);
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_KillTimer(NtvWindow window, int32_t timerId, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_KillTimer, 0)
    return NtvHostDialog::KillTimer(window, timerId);
}

// The failure value is nullptr because the result is a window handle, not a number.
NTV_EXTERN_C NTV_EXPORT NtvWindow NTV_CALL FX_GetCurrentWindow(int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_GetCurrentWindow, nullptr)
    return host.DocumentWindow();
}

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL FX_GetCurrentWindowInfo(void *block, int32_t /*version*/)
{
    NTV_HOST_BEGIN(FX_GetCurrentWindowInfo, 0)
    return host.WindowInfo(block);
}

#undef NTV_HOST_BEGIN_RECORD
#undef NTV_HOST_BEGIN

/* The module's resolver treats a name for which this answers nonzero as missing. */
NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL NtvHostHidesFunction(const char *name)
{
    // The condition groups as (name && hidden) ? 1 : 0, so a null name counts as not hidden. The
    // query skips BeginCall and so can't be made to fail like the FX_ calls.
    return name && NtvHost::Get().IsHidden(name) ? 1 : 0;
}

namespace {

// name points at a string literal made by the macro's #name, so it needs no owner and stays valid
// for the whole run.
struct Export {
    const char *name;
    void *address;
};

/* Function addresses travel as void * as GetProcAddress and dlsym give them. */
#define NTV_HOST_EXPORT_ENTRY(ret, name, params, args) {#name, reinterpret_cast<void *>(&name)},
// Text and address come from the same token and can't drift apart. A function added to
// NTV_FX_FUNCTIONS enters the table by itself, but needs a definition or the program won't link.
const Export kExports[] = {NTV_FX_FUNCTIONS(NTV_HOST_EXPORT_ENTRY)};
#undef NTV_HOST_EXPORT_ENTRY

} // namespace

// A void * carries neither signature nor calling convention, so the caller has to cast the result
// back to the function's exact type before calling it.
void *NtvHostLookup(const char *name)
{
    // Hidden names are turned away before the table is searched, so this lookup agrees with
    // NtvHostHidesFunction about what is missing.
    if (!name || NtvHost::Get().IsHidden(name))
        return nullptr;
    // This function is matched apart from the table, under the name held in
    // NTV_HOST_HIDES_FUNCTION_NAME.
    if (std::strcmp(name, NTV_HOST_HIDES_FUNCTION_NAME) == 0)
        return reinterpret_cast<void *>(&NtvHostHidesFunction);
    // Names are compared by content, exactly and with case, since the caller's string need not be
    // the same literal as the table's.
    for (const Export &e : kExports)
        if (std::strcmp(e.name, name) == 0)
            return e.address;
    // An unknown name gives null, just as a hidden one does.
    return nullptr;
}
