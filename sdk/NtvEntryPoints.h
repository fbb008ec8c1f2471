/*
 * The six entry points the module exports, with C linkage and NTV_CALL.
 * 16-bit arguments arrive widened in 32-bit stack slots.
 *
 * NotaviaExtensionVersion(hostVersion): stores it unclamped; returns it clamped to
 *     [0x08000000, 0x0E000000].
 * NotaviaExtensionInit(mainWindow, hostFlags): on hosts 0x0C010000+ sets bit 0 of
 *     *hostFlags; returns 1.
 * NotaviaExtensionEnumerate(window, index, item): fills the menu item at index; 1 when
 *     it exists, 0 otherwise (item unchanged).
 * NotaviaExtensionGetMenuStatus(index): 1 enabled (the host reports regions), 0 not.
 * NotaviaExtensionInvoke(window, index, selection or null, document): runs the item;
 *     1 done, 0 not done.
 * NotaviaExtensionTerminate(unused): releases nothing.
 */
#ifndef NTV_SDK_NTVENTRYPOINTS_H
#define NTV_SDK_NTVENTRYPOINTS_H

#include <stdint.h>

#include "NtvCall.h"
#include "NtvHostFunctions.h"
#include "NtvMenuItem.h"
#include "NtvRegion.h"

typedef uint32_t(NTV_CALL *NtvExtensionVersionFn)(uint32_t hostVersion);
typedef int32_t(NTV_CALL *NtvExtensionInitFn)(NtvWindow mainWindow, uint32_t *hostFlags);
typedef int32_t(NTV_CALL *NtvExtensionEnumerateFn)(NtvWindow window, int32_t index, NtvMenuItem *item);
typedef int32_t(NTV_CALL *NtvExtensionGetMenuStatusFn)(int32_t index);
typedef int32_t(NTV_CALL *NtvExtensionInvokeFn)(NtvWindow window, int32_t index, NtvHostRegion *selection,
                                                NtvHostRegion *document);
typedef void(NTV_CALL *NtvExtensionTerminateFn)(int32_t unused);

#endif
