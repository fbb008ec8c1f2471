/*
 * The six entry points the host calls (C linkage, NTV_CALL; their contract is in
 * sdk/NtvEntryPoints.h) and the library entry point that keeps the module's instance.
 */
#ifndef NTV_PLUGIN_SHELL_NTVPITEMPLATE_H
#define NTV_PLUGIN_SHELL_NTVPITEMPLATE_H

#include <cstdint>

#include "sdk/NtvEntryPoints.h"

/* Stores hostVersion unclamped; answers it clamped to [0x08000000, NTV_MODULE_VERSION]. */
NTV_EXTERN_C NTV_EXPORT uint32_t NTV_CALL NotaviaExtensionVersion(uint32_t hostVersion);

/* Sets bit 0 of *hostFlags on hosts 0x0C010000 and later (other bits kept); 1. */
NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL NotaviaExtensionInit(NtvWindow mainWindow, uint32_t *hostFlags);

/* Fills item for menu index (below 1: the command; n >= 1: saved setting n);
 * 1 when the item exists, else 0 with item unchanged. */
NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL NotaviaExtensionEnumerate(NtvWindow window, int32_t index,
                                                                   NtvMenuItem *item);

/* 1 (enabled) exactly when the host reports current regions; the index is ignored. */
NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL NotaviaExtensionGetMenuStatus(int32_t index);

/* Runs menu item index over the selection (null: none) and the document region;
 * the command's result (1 done, 0 not done). */
NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL NotaviaExtensionInvoke(NtvWindow window, int32_t index,
                                                                NtvHostRegion *selection, NtvHostRegion *document);

/* Releases nothing: the module keeps no resources between calls. */
NTV_EXTERN_C NTV_EXPORT void NTV_CALL NotaviaExtensionTerminate(int32_t unused);

/* The library's load step: keeps instance as the module instance (and, on POSIX,
 * registers the module's resources under it). Called by the library entry point. */
void NtvPIAttachModule(void *instance);

#endif
