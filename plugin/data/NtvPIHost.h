/*
 * The module's binding of the host functions.
 *
 * Every FX_ function of sdk/NtvHostFunctions.h has a wrapper here with the same
 * name and arguments. A wrapper looks its function up by name on its first call
 * (found or not, the outcome stands for the life of the process) and calls it.
 * A missing function answers its default: FX_GetCurrentScoreDocument,
 * FX_SetCurrentScoreDocument, FX_GetNextScoreDocument, FX_StartNotaviaEdit,
 * FX_EndNotaviaEdit, FX_GetCurrentWindow and FX_GetCurrentWindowInfo answer 0,
 * FX_GetCurrentPartID -1; FX_KillTimer and FX_CancelNotaviaEdit do nothing;
 * FX_ShowHideDlgItem shows or hides the item through Windows; every other function
 * is required and answers its failure value 0. Nothing is thrown.
 *
 * Edit nesting: FX_StartNotaviaEdit counts up when the host opens the edit;
 * FX_EndNotaviaEdit and FX_CancelNotaviaEdit call the host only when the count is
 * above zero (End answers 1 otherwise). Cancel counts down; End counts down only when
 * the host ended the edit, so an edit it refused to end can still be cancelled.
 *
 * Names are resolved in the host module: "NOTAVIA.EXE", else "NOTADEMO.EXE" on
 * Windows (GetProcAddress); the host program's exported symbols on POSIX. When the
 * host module exports NtvHostHidesFunction and it answers nonzero for a name, that
 * name counts as missing.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIHOST_H
#define NTV_PLUGIN_DATA_NTVPIHOST_H

#include <cstdint>

#include "sdk/NtvHostFunctions.h"

namespace NtvPIHost {

/* Looks a host function up by name; null when the host lacks it. */
using Resolver = void *(*)(const char *name);

#define NTVPI_DECLARE_WRAPPER(ret, name, params, args) ret name params;
NTV_FX_FUNCTIONS(NTVPI_DECLARE_WRAPPER)
#undef NTVPI_DECLARE_WRAPPER

/* Test-only: replaces the resolver (null: the default one) and forgets every binding
 * and the edit nesting, so the next call of each function looks it up again. */
void SetResolver(Resolver resolver);

/* The number of host edits the module has opened and not yet ended or cancelled. */
int32_t EditNesting();

} // namespace NtvPIHost

#endif
