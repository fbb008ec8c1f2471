/*
 * Controls of the POSIX stand-in of the Windows services: what the host program, the
 * module's resource registration and the tests set up that on Windows the system, the
 * resource compiler or the user provides. Fixed metrics and the dialog-unit conversion
 * are documented in docs/winapi.md.
 *
 * On Windows this header declares nothing, so code that includes it builds everywhere
 * (guard the calls with #ifndef _WIN32).
 */
#ifndef NTV_WINAPI_NTVWINSTANDIN_H
#define NTV_WINAPI_NTVWINSTANDIN_H

#ifndef _WIN32

#include <cstddef>
#include <string>

#include "winapi/NtvWin.h"

#define NTVWIN_STANDIN_API __attribute__((visibility("default")))

/* ---------------------------------------------------------------- registry */

/* Uses the registry file at path (null or "": back to the default: NOTAVIA_REGISTRY,
   else $XDG_CONFIG_HOME/notavia/registry.reg, else $HOME/.config/notavia/registry.reg)
   and reads it at once. A missing file is an empty registry. Answers false when the file
   exists but cannot be read or is malformed: the error is written to stderr, the file is
   left as it is, and the registry works in memory only until the path is set again or
   the file changes on disk. */
NTVWIN_STANDIN_API bool NtvWinSetRegistryPath(const char *path);

/* The path in use (resolved from the environment on first use). */
NTVWIN_STANDIN_API std::string NtvWinRegistryPath();

/* Reads the file again now. Same result as NtvWinSetRegistryPath. */
NTVWIN_STANDIN_API bool NtvWinReloadRegistry();

/* The error of the last read of the file ("" when it was read or missing). */
NTVWIN_STANDIN_API std::string NtvWinRegistryError();

/* Makes a fresh, empty registry file in a new temporary directory and uses it; answers
   its path. For tests: nothing touches the user's own registry file. The directory is
   removed when the process exits. */
NTVWIN_STANDIN_API std::string NtvWinUseTemporaryRegistry();

/* Applies a Windows Registry Editor file (the same format, [-KEY] and "NAME"=- included)
   to the registry and saves it. Answers false with *error set, changing nothing, when
   the file cannot be read or is malformed. */
NTVWIN_STANDIN_API bool NtvWinRegistryImport(const char *regFile, std::string *error);

/* Writes the key named by keyPath ("HKEY_CURRENT_USER\\Software\\...") and everything
   below it to regFile in the registry file format (atomically). A missing key writes a
   file with the header only. Answers false with *error set when the file cannot be
   written. */
NTVWIN_STANDIN_API bool NtvWinRegistryExport(const char *regFile, const char *keyPath, std::string *error);

/* ---------------------------------------------------------------- resources */

/* One entry of a module's string table. */
struct NtvWinStringEntry {
    UINT id;
    const char *text;
};

/* One control of a dialog template: position and size in dialog units. */
struct NtvWinControlTemplate {
    int id;
    const char *className; /* "Button", "Static", "Edit", ... */
    const char *text;
    DWORD style;
    DWORD exStyle;
    int x, y, cx, cy;
};

/* A dialog template: position and size in dialog units, as in a resource script. */
struct NtvWinDialogTemplate {
    int id;
    DWORD style;
    DWORD exStyle;
    int x, y, cx, cy;
    const char *caption;
    const char *fontName;
    int pointSize;
    const NtvWinControlTemplate *controls;
    size_t controlCount;
};

/* The instance handle of the module name (registered on first use, then the same
   handle); GetModuleHandleA finds it by name. */
NTVWIN_STANDIN_API HINSTANCE NtvWinRegisterModule(const char *name);

/* Adds count string-table entries to instance's table (an id given again is replaced).
   The texts are copied. */
NTVWIN_STANDIN_API void NtvWinRegisterStrings(HINSTANCE instance, const NtvWinStringEntry *entries, size_t count);

/* Adds (or replaces) dialog template dialog->id of instance. Everything is copied. */
NTVWIN_STANDIN_API void NtvWinRegisterDialog(HINSTANCE instance, const NtvWinDialogTemplate *dialog);

/* Forgets every module's strings and dialog templates (the module handles stay valid). */
NTVWIN_STANDIN_API void NtvWinResetResources();

/* ---------------------------------------------------------------- input, screen, windows */

/* Key state as GetKeyState answers it: down or up. */
NTVWIN_STANDIN_API void NtvWinSetKeyDown(int virtualKey, bool down);
NTVWIN_STANDIN_API void NtvWinSetShift(bool down);

/* The primary screen's size (SM_CXSCREEN, SM_CYSCREEN). */
NTVWIN_STANDIN_API void NtvWinSetScreen(int width, int height);
/* The number of monitors and the virtual screen that spans them. */
NTVWIN_STANDIN_API void NtvWinSetMonitors(int count, int left, int top, int width, int height);

/* The active child that an "MDIClient" window answers to WM_MDIGETACTIVE. */
NTVWIN_STANDIN_API void NtvWinSetMdiActiveChild(HWND mdiClient, HWND child);

/* Called by a modal loop whenever its queue is empty and its dialog has not ended: the
   handler may post messages (a scripted user, or a question on the terminal) and answers
   whether it did. Without a handler, or when it posted nothing, the loop uses the close
   box. Null removes the handler. */
typedef bool (*NtvWinIdleHandler)(HWND dialog, void *user);
NTVWIN_STANDIN_API void NtvWinSetIdleHandler(NtvWinIdleHandler handler, void *user);

/* The messages posted and not yet delivered. */
NTVWIN_STANDIN_API size_t NtvWinPendingMessages();

/* Back to the start: no windows, no queued messages, no idle handler, no fonts, keys up,
   one monitor of 1920 x 1080, no open registry keys, and the registry read afresh from
   its file (the path stays; NtvWinUseTemporaryRegistry gives an empty one). Module
   resources stay (see NtvWinResetResources). */
NTVWIN_STANDIN_API void NtvWinReset();

#endif /* !_WIN32 */

#endif
