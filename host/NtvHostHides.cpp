/*
 * The export NtvHostHidesFunction: the module's resolver treats a name for which it
 * answers nonzero as missing. It lives in its own translation unit because the sdk
 * header names the function's pointer type NtvHostHidesFunction as well.
 */
#include <cstdint>

#include "sdk/NtvCall.h"

bool NtvHostIsHiddenName(const char *name);
void *NtvHostHidesFunctionAddress();

NTV_EXTERN_C NTV_EXPORT int32_t NTV_CALL NtvHostHidesFunction(const char *name)
{
    return NtvHostIsHiddenName(name) ? 1 : 0;
}

void *NtvHostHidesFunctionAddress() { return reinterpret_cast<void *>(&NtvHostHidesFunction); }
