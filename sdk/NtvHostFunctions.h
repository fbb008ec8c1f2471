/*
 * The host functions (FX_) that the module binds by name.
 *
 * The host program exports each of them under its plain name with C linkage and
 * NTV_CALL. Every function takes a version word as its last argument: 0x0E000000,
 * the record's own version for record calls, 0x0C000000 for the window information.
 * Results are 32-bit; "nonzero" means success. Window handles travel as pointers.
 *
 * Key arrays hold 16-bit words; the host takes their number from the tag:
 *   tags beginning 'p' or 'g': 1 word (cmper1); beginning "tx": 1 word;
 *   SOSC: staff, measure, then a 32-bit position (low word first);
 *   beginning 'D', 'd' or "SD": cmper1, cmper2, inci; all others: cmper1, inci.
 */
#ifndef NTV_SDK_NTVHOSTFUNCTIONS_H
#define NTV_SDK_NTVHOSTFUNCTIONS_H

#include <stdint.h>

#include "NtvCall.h"
#include "NtvRegion.h"

typedef void *NtvWindow;

/* The largest record the host stores, in bytes; larger sizes are refused. */
#define NTV_MAX_RECORD_SIZE 0x10000

/* Window-information block of FX_GetCurrentWindowInfo: 1024 bytes, page-view flag at 268. */
#define NTV_WINDOW_INFO_SIZE 1024
#define NTV_WINDOW_INFO_PAGE_VIEW 268

/* Dialog callback: window, message, wParam, lParam, the user data given to FX_Dialog
 * (null before WM_INITDIALOG). Returns the message result. */
typedef intptr_t(NTV_CALL *NtvDialogProc)(NtvWindow window, uint32_t message, uintptr_t wParam,
                                          intptr_t lParam, void *userData);

/*
 * X(result type, name, parameter list, argument list)
 *
 * FX_LoadEData(tag, keys, buffer, size, version)
 *     The record at exactly these keys. Null buffer: *size = stored size (nonzero).
 *     With a buffer: copies min(*size, stored) bytes, *size = bytes copied. 0 when absent.
 * FX_SaveEData(tag, keys, buffer, size, version)
 *     Writes the record at these keys, creating it when absent. Inci -1 appends and
 *     writes the keys back. 0 for a first key of -1 or a derived tag.
 * FX_CreateEData(tag, keys, buffer, size, version)
 *     A new record; writes its keys back. First key -1: one above the largest in use
 *     (at least 1). Cmper2 -1 on SDNG: the next group number. Inci -1: appended.
 *     Fully given keys: written there, replacing what is there.
 * FX_NextEData / FX_PreviousEData(tag, keys in/out, buffer or null, size, version)
 *     The nearest record strictly after / before the keys; keys written back, data
 *     copied (min(size, stored)). Nonzero when found; keys unchanged otherwise.
 * FX_DeleteEData(tag, keys, version)
 *     Removes the record; later incis of the same higher keys move down by one (not
 *     for 1-word keys). Nonzero when a record was removed.
 * FX_GetCurrentScoreDocument(version): current document id, 0 when none.
 * FX_SetCurrentScoreDocument(id, version): makes id current; nonzero on success.
 * FX_GetNextScoreDocument(id, version): the document after id (0: the first); 0 at the end.
 * FX_StartNotaviaEdit(description, version): opens an undoable edit; nonzero on success.
 * FX_EndNotaviaEdit(version): keeps the edit as one undo step; nonzero on success.
 * FX_CancelNotaviaEdit(version): puts back every record the edit touched.
 * FX_GetCurERegions(frame, selection, document, version)
 *     *frame (4 bytes) = the frame window's handle; selection (zeros when none);
 *     document region always. Nonzero when there is a selection.
 * FX_SlotToInst(slot, list, version): staff number at that slot, 0 when none.
 * FX_InstToSlot(staff, list, version): 1-based slot of the staff in the list, 0 when none.
 * FX_GetMeasureDuration(staff or 0, measure, version): duration (quarter = 1024), 0 when missing.
 * FX_UpdateLayout(start measure, flags, version): lays out measures no system covers yet.
 * FX_GetCurrentPartID(version): the part shown, 0 or less for the score.
 * FX_FontNameToNum(name, version): font number, 0 when unknown (adds nothing).
 * FX_FontNumToName(number, buffer of 256, version): at most 255 characters and a NUL; nonzero when found.
 * FX_AlertMessage(owner, kind, string id or 0, text or null, version): button pressed (6 = yes).
 * FX_Dialog(resource id, callback, parent, mode, user data, version)
 *     Builds the module's dialog template, forwards every message to the callback and
 *     returns when FX_EndDialog has ended the modal loop (after WM_DESTROY).
 * FX_EndDialog(window, version): ends the modal loop of that dialog.
 * FX_ShowHideDlgItem(window, item, show 1 / hide 0, version).
 * FX_GetDlgItemVal(window, item, kind 1 = check state, version): the state.
 * FX_SetDlgItemVal(window, item, kind 1 = check state, value, version).
 * FX_GetDlgString(window, item, buffer, length, version): copies the item's text.
 * FX_SetDlgString(window, item, text, version).
 * FX_GetDlgItemUser(window, item, unit, value out, version): the item's value as a double.
 * FX_KillTimer(window, timer id, version).
 * FX_GetCurrentWindow(version): the active document window, 0 when none.
 * FX_GetCurrentWindowInfo(block of 1024 bytes, version): nonzero when filled.
 */
#define NTV_FX_FUNCTIONS(X)                                                                                   \
    X(int32_t, FX_LoadEData, (uint32_t tag, int16_t *keys, void *buffer, int32_t *size, int32_t version),    \
      (tag, keys, buffer, size, version))                                                                     \
    X(int32_t, FX_SaveEData, (uint32_t tag, int16_t *keys, const void *buffer, int32_t size, int32_t version), \
      (tag, keys, buffer, size, version))                                                                     \
    X(int32_t, FX_CreateEData,                                                                                \
      (uint32_t tag, int16_t *keys, const void *buffer, int32_t size, int32_t version),                        \
      (tag, keys, buffer, size, version))                                                                     \
    X(int32_t, FX_NextEData, (uint32_t tag, int16_t *keys, void *buffer, int32_t size, int32_t version),     \
      (tag, keys, buffer, size, version))                                                                     \
    X(int32_t, FX_PreviousEData, (uint32_t tag, int16_t *keys, void *buffer, int32_t size, int32_t version), \
      (tag, keys, buffer, size, version))                                                                     \
    X(int32_t, FX_DeleteEData, (uint32_t tag, int16_t *keys, int32_t version), (tag, keys, version))         \
    X(int32_t, FX_GetCurrentScoreDocument, (int32_t version), (version))                                      \
    X(int32_t, FX_SetCurrentScoreDocument, (int32_t id, int32_t version), (id, version))                     \
    X(int32_t, FX_GetNextScoreDocument, (int32_t id, int32_t version), (id, version))                        \
    X(int32_t, FX_StartNotaviaEdit, (const char *description, int32_t version), (description, version))     \
    X(int32_t, FX_EndNotaviaEdit, (int32_t version), (version))                                               \
    X(void, FX_CancelNotaviaEdit, (int32_t version), (version))                                               \
    X(int32_t, FX_GetCurERegions,                                                                             \
      (uint32_t * frame, NtvHostRegion * selection, NtvHostRegion * document, int32_t version),               \
      (frame, selection, document, version))                                                                  \
    X(int32_t, FX_SlotToInst, (int32_t slot, int32_t list, int32_t version), (slot, list, version))          \
    X(int32_t, FX_InstToSlot, (int32_t staff, int32_t list, int32_t version), (staff, list, version))        \
    X(int32_t, FX_GetMeasureDuration, (int32_t staff, int32_t measure, int32_t version),                     \
      (staff, measure, version))                                                                              \
    X(int32_t, FX_UpdateLayout, (int32_t start, int32_t flags, int32_t version), (start, flags, version))    \
    X(int32_t, FX_GetCurrentPartID, (int32_t version), (version))                                             \
    X(int32_t, FX_FontNameToNum, (const char *name, int32_t version), (name, version))                       \
    X(int32_t, FX_FontNumToName, (int32_t number, char *buffer, int32_t version), (number, buffer, version)) \
    X(int32_t, FX_AlertMessage, (NtvWindow owner, int32_t kind, int32_t stringId, const char *text, int32_t version), \
      (owner, kind, stringId, text, version))                                                                 \
    X(int32_t, FX_Dialog,                                                                                     \
      (int32_t resourceId, NtvDialogProc proc, NtvWindow parent, int32_t mode, void *userData, int32_t version), \
      (resourceId, proc, parent, mode, userData, version))                                                    \
    X(int32_t, FX_EndDialog, (NtvWindow window, int32_t version), (window, version))                         \
    X(int32_t, FX_ShowHideDlgItem, (NtvWindow window, int32_t item, int32_t show, int32_t version),          \
      (window, item, show, version))                                                                          \
    X(int32_t, FX_GetDlgItemVal, (NtvWindow window, int32_t item, int32_t kind, int32_t version),            \
      (window, item, kind, version))                                                                          \
    X(int32_t, FX_SetDlgItemVal, (NtvWindow window, int32_t item, int32_t kind, int32_t value, int32_t version), \
      (window, item, kind, value, version))                                                                   \
    X(int32_t, FX_GetDlgString, (NtvWindow window, int32_t item, char *buffer, int32_t length, int32_t version), \
      (window, item, buffer, length, version))                                                                \
    X(int32_t, FX_SetDlgString, (NtvWindow window, int32_t item, const char *text, int32_t version),         \
      (window, item, text, version))                                                                          \
    X(int32_t, FX_GetDlgItemUser,                                                                             \
      (NtvWindow window, int32_t item, int32_t unit, double *value, int32_t version),                         \
      (window, item, unit, value, version))                                                                   \
    X(int32_t, FX_KillTimer, (NtvWindow window, int32_t timerId, int32_t version), (window, timerId, version)) \
    X(NtvWindow, FX_GetCurrentWindow, (int32_t version), (version))                                           \
    X(int32_t, FX_GetCurrentWindowInfo, (void *block, int32_t version), (block, version))

/* Function pointer types: NtvFX_LoadEData and so on. */
#define NTV_FX_POINTER_TYPE(ret, name, params, args) typedef ret(NTV_CALL *Ntv##name) params;
NTV_FX_FUNCTIONS(NTV_FX_POINTER_TYPE)
#undef NTV_FX_POINTER_TYPE

/*
 * The host program may export this function beside the FX_ functions: the module's
 * resolver treats a name for which it answers nonzero as missing. The host stand-in
 * uses it to hide functions from the module (a test facility; real hosts lack it).
 */
typedef int32_t(NTV_CALL *NtvHostHidesProc)(const char *name);
#define NTV_HOST_HIDES_FUNCTION_NAME "NtvHostHidesFunction"

#endif
