/* Placeholder: the Windows API as the module and the host use it. */
#ifndef NTV_WINAPI_NTVWIN_H
#define NTV_WINAPI_NTVWIN_H
#ifdef _WIN32
#include <windows.h>
#else
typedef void *HINSTANCE;
#endif
#endif
