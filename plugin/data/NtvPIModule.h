/*
 * Process-wide state of the module: the host interface version as the host passed
 * it (kept unclamped; NTV_HOST_VERSION_BEFORE_CALL until the host calls) and the
 * module instance handle that the library entry point keeps for the module's own
 * resources.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIMODULE_H
#define NTV_PLUGIN_DATA_NTVPIMODULE_H

#include <cstdint>

#include "winapi/NtvWin.h"

class NtvPIModule {
public:
    /* The host interface version every version test reads. */
    static uint32_t HostVersion();
    static void SetHostVersion(uint32_t version);

    /* The module's instance handle (resources: string table, dialog templates). */
    static HINSTANCE Instance();
    static void SetInstance(HINSTANCE instance);
};

#endif
