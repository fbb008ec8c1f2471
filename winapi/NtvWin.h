/*
 * The Windows API as the module and the host program use it.
 *
 * On Windows this is the system's own API. On POSIX it is our own subset, with the same
 * names, types and constant values, implemented by libntvwin.so (the sources of winapi/), which the
 * module and the host program both link, so that they share one registry, one window
 * model and one set of module resources, as they share user32 and advapi32 on Windows.
 *
 * Only what the module and the host use is declared here. Every function states its
 * contract beside it; where the stand-in differs from Windows the comment says so.
 * Everything runs on one thread: the stand-in has no locks.
 *
 * The stand-in's own controls (registry path, resources, Shift, metrics, reset) are in
 * winapi/NtvWinStandIn.h.
 */
#ifndef NTV_WINAPI_NTVWIN_H
#define NTV_WINAPI_NTVWIN_H

#ifdef _WIN32

#include <windows.h>
#ifndef RC_INVOKED
#include <commctrl.h>
#endif

#else /* POSIX */

#include <cstddef>
#include <cstdint>

#define NTVWIN_API extern "C" __attribute__((visibility("default")))

/* Calling conventions: POSIX has one. */
#define WINAPI
#define CALLBACK
#define APIENTRY

/* ---------------------------------------------------------------- basic types */

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int INT;
typedef unsigned int UINT;
typedef char CHAR;
typedef void VOID;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG LSTATUS;
typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK REGSAM;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef BYTE *LPBYTE;
typedef DWORD *LPDWORD;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef void *HANDLE;

/* Handles are distinct pointer types, as with STRICT on Windows. Window handles are small
   integers cast to pointers, so every HWND fits in 32 bits. */
#define NTVWIN_HANDLE(name) \
    struct name##__ {       \
        int unused;         \
    };                      \
    typedef struct name##__ *name

NTVWIN_HANDLE(HWND);
NTVWIN_HANDLE(HINSTANCE);
NTVWIN_HANDLE(HKEY);
NTVWIN_HANDLE(HDC);
NTVWIN_HANDLE(HFONT);
NTVWIN_HANDLE(HMENU);
typedef HINSTANCE HMODULE;
typedef void *HGDIOBJ;
typedef HKEY *PHKEY;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *LPSIZE;

typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;

typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS;

typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

/* ---------------------------------------------------------------- macros */

#define LOWORD(v) ((WORD)(((DWORD_PTR)(v)) & 0xFFFFu))
#define HIWORD(v) ((WORD)((((DWORD_PTR)(v)) >> 16) & 0xFFFFu))
#define LOBYTE(v) ((BYTE)(((DWORD_PTR)(v)) & 0xFFu))
#define HIBYTE(v) ((BYTE)((((DWORD_PTR)(v)) >> 8) & 0xFFu))
#define MAKELONG(lo, hi) ((LONG)(((DWORD)LOWORD(lo)) | (((DWORD)LOWORD(hi)) << 16)))
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)(DWORD)MAKELONG(lo, hi))
/* A resource id in place of a name: ids are below 0x10000, names are real pointers. */
#define MAKEINTRESOURCEA(id) ((LPSTR)((ULONG_PTR)((WORD)(id))))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

/* ---------------------------------------------------------------- error codes */

#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_WRITE_FAULT 29L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_BADDB 1009L
#define ERROR_BADKEY 1010L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

/* ---------------------------------------------------------------- registry constants */

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define DELETE 0x00010000L
#define READ_CONTROL 0x00020000L
#define SYNCHRONIZE 0x00100000L
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000L

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x00020019L       /* READ_CONTROL | QUERY_VALUE | ENUMERATE_SUB_KEYS | NOTIFY */
#define KEY_EXECUTE KEY_READ
#define KEY_WRITE 0x00020006L      /* READ_CONTROL | SET_VALUE | CREATE_SUB_KEY */
#define KEY_ALL_ACCESS 0x000F003FL /* standard rights and every key right but SYNCHRONIZE */

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

/* ---------------------------------------------------------------- window messages */

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_SETFONT 0x0030
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MDIGETACTIVE 0x0229
#define WM_USER 0x0400
#define WM_APP 0x8000

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

/* Button messages, notifications and states. */
#define BN_CLICKED 0
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002

/* Tab control notifications (unsigned, as NMHDR::code is). */
#define TCN_FIRST (0U - 550U)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)

/* Dialog results. */
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* ---------------------------------------------------------------- window styles */

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW 0x00CF0000L

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_CENTER 0x0800L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_LEFTTEXT 0x00000020L

#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_NOPREFIX 0x00000080L

/* Indexes of Get/SetWindowLongPtrA. */
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_ID (-12)
#define GWLP_USERDATA (-21)
#define DWLP_MSGRESULT 0

/* ---------------------------------------------------------------- showing and placing */

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400

#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)

/* ---------------------------------------------------------------- metrics, GDI, keys */

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80

#define HORZRES 8
#define VERTRES 10
#define LOGPIXELSX 88
#define LOGPIXELSY 90

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0

#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_RETURN 0x0D
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1

/* ================================================================ functions */

/* ---- errors */

/* The calling thread's last error code, as the functions below set it where Windows does
   (window and resource functions). */
NTVWIN_API DWORD GetLastError(void);
NTVWIN_API void SetLastError(DWORD code);

/* ---- registry (HKEY_CURRENT_USER and the other predefined roots; kept in a .reg file) */

/* Opens subKey below key (null or "" opens key itself again) with the given rights.
   ERROR_SUCCESS and *result set; ERROR_FILE_NOT_FOUND when a key on the path is missing;
   ERROR_INVALID_HANDLE for an unknown key; ERROR_KEY_DELETED when key was deleted.
   Names are case-insensitive. */
NTVWIN_API LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM rights, PHKEY result);

/* Opens subKey below key, creating it and every missing key on its path. keyClass and
   security are ignored; REG_OPTION_VOLATILE keys are never written to the file.
   *disposition (when given) becomes REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
   Creating needs KEY_CREATE_SUB_KEY on key (ERROR_ACCESS_DENIED otherwise). */
NTVWIN_API LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                                   REGSAM rights, const SECURITY_ATTRIBUTES *security, PHKEY result,
                                   LPDWORD disposition);

/* Closes a key opened above. Predefined roots close successfully and stay usable.
   ERROR_INVALID_HANDLE for a handle that is not open. */
NTVWIN_API LSTATUS RegCloseKey(HKEY key);

/* Reads value name (null or "": the default value). *type gets the value's type.
   data null: *dataSize gets the stored size. data given: needs dataSize; when *dataSize
   is smaller than the stored size, ERROR_MORE_DATA with the needed size in *dataSize and
   data untouched; otherwise the bytes are copied and *dataSize is their count.
   Missing value: ERROR_FILE_NOT_FOUND. Needs KEY_QUERY_VALUE. */
NTVWIN_API LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD dataSize);

/* Writes value name with type and size bytes of data (kept byte for byte, type kept),
   replacing one of the same name (case-insensitive; the first spelling is kept).
   Needs KEY_SET_VALUE. The file is replaced atomically; when that fails, nothing changes
   and the result is ERROR_WRITE_FAULT. */
NTVWIN_API LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data,
                                  DWORD size);

/* Removes value name. ERROR_FILE_NOT_FOUND when there is none. Needs KEY_SET_VALUE. */
NTVWIN_API LSTATUS RegDeleteValueA(HKEY key, LPCSTR name);

/* Removes subKey of key ("" removes key itself) with its values. A key that has subkeys
   is not removed: ERROR_ACCESS_DENIED. Missing key: ERROR_FILE_NOT_FOUND. Handles still
   open on the removed key answer ERROR_KEY_DELETED. */
NTVWIN_API LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey);

/* The index-th value of key in the order the values were created. *nameLength holds the
   name buffer's size in characters (NUL included) and gets the name's length (without
   NUL). Name or data too small: ERROR_MORE_DATA (for data, *dataSize gets the needed
   size). Past the last value: ERROR_NO_MORE_ITEMS. Needs KEY_QUERY_VALUE. */
NTVWIN_API LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                                 LPDWORD type, LPBYTE data, LPDWORD dataSize);

/* The index-th subkey of key in alphabetical (case-insensitive) order; name buffer as in
   RegEnumValueA. Class "" and a zero time. Past the last: ERROR_NO_MORE_ITEMS.
   Needs KEY_ENUMERATE_SUB_KEYS. */
NTVWIN_API LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                                 LPSTR keyClass, LPDWORD classLength, PFILETIME lastWrite);

/* Counts and maxima of key: subkeys, longest subkey name, values, longest value name
   (characters without NUL), largest value data. Every out pointer may be null.
   Class "", security descriptor size 0, zero time. Needs KEY_QUERY_VALUE. */
NTVWIN_API LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                                    LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                                    LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                                    LPDWORD securityDescriptorSize, PFILETIME lastWrite);

/* ---- modules and resources */

/* The handle of a module registered with NtvWinRegisterModule (name compared without
   case and without an extension: "longtitle", "longtitle.dll"); null name: the program. */
NTVWIN_API HMODULE GetModuleHandleA(LPCSTR name);

/* String id of the string table registered under instance (null: the program's). Copies
   at most bufferMax - 1 characters and a NUL and returns the count copied; an unknown id
   or instance gives 0 and an empty buffer; bufferMax 0 copies nothing and returns 0. */
NTVWIN_API int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

/* ---- windows */

/* A window of class className (any name; "MDIClient" answers WM_MDIGETACTIVE) with text,
   style, rectangle (a child's is relative to its parent's client area, which has no
   frame in the stand-in) and, for a child, menuOrId as its control id. The window is
   visible when style has WS_VISIBLE. instance and param are kept but not used. */
NTVWIN_API HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                                LPVOID param);

/* Destroys window and its children (WM_DESTROY reaches a dialog's procedure first); their
   posted messages are dropped. FALSE for an unknown window. */
NTVWIN_API BOOL DestroyWindow(HWND window);

NTVWIN_API BOOL IsWindow(HWND window);
NTVWIN_API HWND GetParent(HWND window);
/* The child of dialog with control id id, or null. */
NTVWIN_API HWND GetDlgItem(HWND dialog, int id);
NTVWIN_API int GetDlgCtrlID(HWND window);

/* Window text: Get copies at most bufferMax - 1 characters and a NUL and returns the
   count; Length answers the text's length. */
NTVWIN_API BOOL SetWindowTextA(HWND window, LPCSTR text);
NTVWIN_API int GetWindowTextA(HWND window, LPSTR buffer, int bufferMax);
NTVWIN_API int GetWindowTextLengthA(HWND window);
NTVWIN_API int GetClassNameA(HWND window, LPSTR buffer, int bufferMax);

/* SW_HIDE hides, every other command shows; answers whether it was visible before. */
NTVWIN_API BOOL ShowWindow(HWND window, int command);
/* TRUE when window and all of its ancestors are visible. */
NTVWIN_API BOOL IsWindowVisible(HWND window);

/* The window's rectangle in screen coordinates. */
NTVWIN_API BOOL GetWindowRect(HWND window, LPRECT rect);
/* The client rectangle: (0, 0) to the window's size. */
NTVWIN_API BOOL GetClientRect(HWND window, LPRECT rect);
/* Moves (x, y: parent client coordinates for a child, screen for a top-level window)
   and sizes the window as the SWP_ flags say; SWP_SHOWWINDOW / SWP_HIDEWINDOW show and
   hide. A dialog's procedure then gets WM_WINDOWPOSCHANGED with a WINDOWPOS. */
NTVWIN_API BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
/* Maps count points from the client coordinates of from to those of to (null: the
   screen); answers the offset, x in the low word and y in the high word. */
NTVWIN_API int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
NTVWIN_API BOOL ScreenToClient(HWND window, LPPOINT point);
NTVWIN_API BOOL ClientToScreen(HWND window, LPPOINT point);

/* The next child of parent (null: the top-level windows) after childAfter (null: from
   the first) whose class (case-insensitive) and text match; a null className or text
   matches any. */
NTVWIN_API HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR text);

/* Get/SetWindowLongPtrA: GWL_STYLE, GWL_EXSTYLE, GWLP_ID, GWLP_USERDATA and, on a dialog,
   DWLP_MSGRESULT (the result SendMessageA gives for a message the procedure handled).
   Set answers the previous value. */
NTVWIN_API LONG_PTR GetWindowLongPtrA(HWND window, int index);
NTVWIN_API LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

/* Delivers a message at once. A dialog's procedure is called; when it answers FALSE the
   dialog default runs (WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE; WM_CLOSE posts the
   WM_COMMAND of IDCANCEL; text messages act on the window text) and the result is 0,
   otherwise the result is DWLP_MSGRESULT, except for WM_INITDIALOG, whose result is the
   procedure's. Other windows: WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH, BM_GETCHECK,
   BM_SETCHECK, and for an "MDIClient" window WM_MDIGETACTIVE (its active child, set by
   the stand-in; *(BOOL*)lParam, when given, FALSE). Everything else answers 0. */
NTVWIN_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* Queues a message for the modal loop of DialogBoxParamA, which delivers the queue in
   order. FALSE for an unknown window. */
NTVWIN_API BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* ---- dialogs and dialog items */

/* Builds the dialog template (MAKEINTRESOURCEA(id)) registered under instance, under
   parent, and runs it modally:
   1. the dialog window and its controls are created from the template (dialog units to
      pixels by the fixed conversion of docs/winapi.md; the position is relative to the
      parent's client area unless the template has DS_ABSALIGN);
   2. proc gets WM_INITDIALOG with lParam = param;
   3. unless it has ended already, the dialog is shown and proc gets WM_WINDOWPOSCHANGED;
   4. posted messages are delivered in order until EndDialog; when the queue is empty the
      stand-in's idle handler may post more; when it posts nothing, the close box is used
      once (WM_SYSCOMMAND SC_CLOSE), and if the dialog still has not ended it ends with
      IDCANCEL;
   5. proc gets WM_DESTROY, the window is destroyed, EndDialog's result is returned.
   -1 when there is no such template (GetLastError: ERROR_RESOURCE_NAME_NOT_FOUND). */
NTVWIN_API INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                                   LPARAM param);
/* Ends the modal loop of dialog with result. FALSE when dialog is not a dialog. */
NTVWIN_API BOOL EndDialog(HWND dialog, INT_PTR result);

/* Check state of a button (BST_*), no matter its style. */
NTVWIN_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
NTVWIN_API UINT IsDlgButtonChecked(HWND dialog, int id);
NTVWIN_API BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
NTVWIN_API UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int bufferMax);

/* ---- metrics, GDI, keyboard */

/* SM_CXSCREEN, SM_CYSCREEN, SM_CMONITORS and the virtual screen; default one monitor of
   1920 x 1080; others 0. */
NTVWIN_API int GetSystemMetrics(int index);
/* A device context of window (null: the screen); 96 dpi. */
NTVWIN_API HDC GetDC(HWND window);
NTVWIN_API int ReleaseDC(HWND window, HDC dc);
/* LOGPIXELSX/Y 96, HORZRES/VERTRES the screen size; others 0. */
NTVWIN_API int GetDeviceCaps(HDC dc, int index);
/* a * b / c rounded half away from zero; -1 when c is 0 or the result overflows. */
NTVWIN_API int MulDiv(int a, int b, int c);
NTVWIN_API HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                             DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                             DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);
/* Selects a font into dc; answers the font selected before. */
NTVWIN_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
NTVWIN_API BOOL DeleteObject(HGDIOBJ object);
/* Extent of count characters in the font selected into dc (fixed metrics, docs/winapi.md:
   every character is as wide, 6 px, 13 px high for the 8-point dialog font at 96 dpi). */
NTVWIN_API BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);

/* High bit set (negative) while the key is down, as the stand-in's key state says. */
NTVWIN_API SHORT GetKeyState(int virtualKey);

#endif /* POSIX */

#endif
