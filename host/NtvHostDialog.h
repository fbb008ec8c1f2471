/*
 * FX_Dialog and the dialog item functions of the host stand-in.
 *
 * Run builds the module's dialog from the module's own template (DialogBoxParamA with
 * the module instance: the real API on Windows, winapi/ on POSIX), forwards every
 * message to the module's callback with the user data (null before WM_INITDIALOG),
 * and returns once FX_EndDialog ended the modal loop and WM_DESTROY has reached the
 * callback. The dialog is driven by the host's responder: the scripted actions queued
 * on NtvHost, one at a time from a posted message inside the modal loop, on the dialog
 * shown (the responder shows it before its first step where the loop has not); with none
 * left, the terminal (when asked for and stdin is a terminal), else the close box. A
 * dialog that the close box does not end is ended by the host with IDCANCEL, so an
 * unattended dialog never keeps the modal loop running. Each dialog shown is logged on
 * NtvHost (message text and answer): the button whose command the module was handling
 * when it ended the dialog, whether the responder or a person clicked it, else closed.
 */
#ifndef NTV_HOST_NTVHOSTDIALOG_H
#define NTV_HOST_NTVHOSTDIALOG_H

#include <cstdint>
#include <functional>

#include "host/NtvHost.h"
#include "sdk/NtvHostFunctions.h"

class NtvHostDialog {
public:
    /* The host's private message that performs the next responder action: a value of
     * the application's own range (WM_APP to 0xBFFF), which no registered or broadcast
     * message can take. */
    static constexpr uint32_t kRespondMessage = 0x8000 + 0x4E; /* WM_APP + 'N' */

    /* Called with the dialog's window just before each responder action is performed,
     * while the dialog is up inside its modal loop (tests look at the real window). */
    using Observer = std::function<void(NtvWindow window, const NtvHostAction &action)>;
    /* Sets the observer (empty: none); answers the one it replaces. */
    static Observer SetObserver(Observer observer);

    static int32_t Run(void *instance, int32_t resourceId, NtvDialogProc proc, NtvWindow parent, void *userData);

    /* Whether dialogs can be shown here: false on Windows when no window can be made
     * (no display); always true on POSIX. */
    static bool DisplayAvailable();

    /* FX_EndDialog: ends that dialog's modal loop. */
    static int32_t End(NtvWindow window);
    /* FX_ShowHideDlgItem: 1 shows, 0 hides. */
    static int32_t ShowItem(NtvWindow window, int32_t item, int32_t show);
    /* FX_GetDlgItemVal / FX_SetDlgItemVal: kind 1 is the check state; other kinds answer 0. */
    static int32_t ItemValue(NtvWindow window, int32_t item, int32_t kind);
    static int32_t SetItemValue(NtvWindow window, int32_t item, int32_t kind, int32_t value);
    /* FX_GetDlgString / FX_SetDlgString. */
    static int32_t ItemText(NtvWindow window, int32_t item, char *buffer, int32_t length);
    static int32_t SetItemText(NtvWindow window, int32_t item, const char *text);
    /* FX_GetDlgItemUser: the item's text read as a number; 0 when it is not one. */
    static int32_t ItemNumber(NtvWindow window, int32_t item, double *value);
    /* FX_KillTimer. */
    static int32_t KillTimer(NtvWindow window, int32_t timerId);
};

#endif
