/*
 * Calling convention and linkage of the host interface.
 *
 * Every function that crosses the boundary between the host and the module uses
 * NTV_CALL: the callee-pops convention on 32-bit Windows, the platform default
 * elsewhere (x86-64 Windows and Linux have one convention only). NTV_EXTERN_C
 * gives C linkage so names are looked up undecorated.
 */
#ifndef NTV_SDK_NTVCALL_H
#define NTV_SDK_NTVCALL_H

#if defined(_WIN32) && defined(__i386__)
#define NTV_CALL __stdcall
#else
#define NTV_CALL
#endif

#ifdef __cplusplus
#define NTV_EXTERN_C extern "C"
#else
#define NTV_EXTERN_C
#endif

#if defined(_WIN32)
#define NTV_EXPORT __declspec(dllexport)
#else
#define NTV_EXPORT __attribute__((visibility("default")))
#endif

#endif
