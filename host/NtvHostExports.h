/*
 * Declarations of the host stand-in's exported FX_ functions (defined in
 * NtvHostExports.cpp), for callers that link the host directly: the tests call them
 * as the module would.
 */
#ifndef NTV_HOST_NTVHOSTEXPORTS_H
#define NTV_HOST_NTVHOSTEXPORTS_H

#include "sdk/NtvCall.h"
#include "sdk/NtvHostFunctions.h"

#define NTV_HOST_DECLARE_EXPORT(ret, name, params, args) NTV_EXTERN_C NTV_EXPORT ret NTV_CALL name params;
NTV_FX_FUNCTIONS(NTV_HOST_DECLARE_EXPORT)
#undef NTV_HOST_DECLARE_EXPORT

#endif
