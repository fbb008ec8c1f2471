/*
 * Binding of the host functions: each name is resolved once, on its first call, through
 * one resolver; found or not, the outcome stands until SetResolver forgets it.
 */
#include "plugin/data/NtvPIHost.h"

#include "winapi/NtvWin.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace {

// The flag is separate from the pointer so that a failed lookup is remembered too, as resolved
// with a null function.
struct Binding {
    void *function = nullptr;
    bool resolved = false;
};

NtvPIHost::Resolver g_resolver = nullptr;
// Rises when the host opens an edit and gates the end and cancel calls, so neither reaches the
// host without an open edit.
int32_t g_editNesting = 0;
// Not part of the NTV_FX_FUNCTIONS list, so SetResolver has to clear it separately.
Binding g_hides;

#define NTVPI_BINDING(ret, name, params, args) Binding g_##name;
NTV_FX_FUNCTIONS(NTVPI_BINDING)
#undef NTVPI_BINDING

/* The host program's exported symbols: on Windows those of NOTAVIA.EXE, else of
 * NOTADEMO.EXE (found on first need and remembered); on POSIX the program's globals. */
void *DefaultResolve(const char *name)
{
#ifdef _WIN32
    static HMODULE host = nullptr;
    // A miss leaves host null, so the next lookup tries both names again. GetModuleHandleA adds no
    // reference to the module, so there is nothing to release.
    if (!host)
        host = GetModuleHandleA("NOTAVIA.EXE");
    if (!host)
        host = GetModuleHandleA("NOTADEMO.EXE");
    if (!host)
        return nullptr;
    return reinterpret_cast<void *>(GetProcAddress(host, name));
#else
    return dlsym(RTLD_DEFAULT, name);
#endif
}

void *Resolve(const char *name)
{
    NtvPIHost::Resolver resolve = g_resolver ? g_resolver : DefaultResolve;
    // Looked up with the resolver directly: going through Bound would call Resolve again before
    // the flag is set and recurse without end.
    if (!g_hides.resolved) {
        g_hides.function = resolve(NTV_HOST_HIDES_FUNCTION_NAME);
        g_hides.resolved = true;
    }
    if (g_hides.function && reinterpret_cast<NtvHostHidesProc>(g_hides.function)(name))
        return nullptr;
    return resolve(name);
}

template <typename Function>
Function Bound(Binding &binding, const char *name)
{
    // Runs the lookup once per binding; a null result is kept as well, and the wrapper then
    // answers its default on later calls.
    if (!binding.resolved) {
        binding.function = Resolve(name);
        binding.resolved = true;
    }
    return reinterpret_cast<Function>(binding.function);
}

} // namespace

namespace NtvPIHost {

/* Functions whose failure value (0, or a null window) is also their default. */
#define NTVPI_PLAIN(ret, name, params, args)               \
    ret name params                                       \
    {                                                     \
        const Ntv##name function = Bound<Ntv##name>(g_##name, #name); \
        return function ? function args : ret();          \
    }
// Expands to nothing, because these functions are written out by hand below.
#define NTVPI_SPECIAL(ret, name, params, args)
// Pastes the function name onto NTVPI_KIND_ to choose the macro that generates it: FX_LoadEData
// gives NTVPI_KIND_FX_LoadEData, which is NTVPI_PLAIN. A function added to the list needs its own
// line here, or the paste yields an undefined name and the build breaks.
#define NTVPI_WRAP(ret, name, params, args) NTVPI_KIND_##name(ret, name, params, args)

#define NTVPI_KIND_FX_LoadEData NTVPI_PLAIN
#define NTVPI_KIND_FX_SaveEData NTVPI_PLAIN
#define NTVPI_KIND_FX_CreateEData NTVPI_PLAIN
#define NTVPI_KIND_FX_NextEData NTVPI_PLAIN
#define NTVPI_KIND_FX_PreviousEData NTVPI_PLAIN
#define NTVPI_KIND_FX_DeleteEData NTVPI_PLAIN
#define NTVPI_KIND_FX_GetCurrentScoreDocument NTVPI_PLAIN
#define NTVPI_KIND_FX_SetCurrentScoreDocument NTVPI_PLAIN
#define NTVPI_KIND_FX_GetNextScoreDocument NTVPI_PLAIN
// The three edit functions are special because they also maintain g_editNesting.
#define NTVPI_KIND_FX_StartNotaviaEdit NTVPI_SPECIAL
#define NTVPI_KIND_FX_EndNotaviaEdit NTVPI_SPECIAL
#define NTVPI_KIND_FX_CancelNotaviaEdit NTVPI_SPECIAL
#define NTVPI_KIND_FX_GetCurERegions NTVPI_PLAIN
#define NTVPI_KIND_FX_SlotToInst NTVPI_PLAIN
#define NTVPI_KIND_FX_InstToSlot NTVPI_PLAIN
#define NTVPI_KIND_FX_GetMeasureDuration NTVPI_PLAIN
#define NTVPI_KIND_FX_UpdateLayout NTVPI_PLAIN
#define NTVPI_KIND_FX_GetCurrentPartID NTVPI_SPECIAL
#define NTVPI_KIND_FX_FontNameToNum NTVPI_PLAIN
#define NTVPI_KIND_FX_FontNumToName NTVPI_PLAIN
#define NTVPI_KIND_FX_AlertMessage NTVPI_PLAIN
#define NTVPI_KIND_FX_Dialog NTVPI_PLAIN
#define NTVPI_KIND_FX_EndDialog NTVPI_PLAIN
#define NTVPI_KIND_FX_ShowHideDlgItem NTVPI_SPECIAL
#define NTVPI_KIND_FX_GetDlgItemVal NTVPI_PLAIN
#define NTVPI_KIND_FX_SetDlgItemVal NTVPI_PLAIN
#define NTVPI_KIND_FX_GetDlgString NTVPI_PLAIN
#define NTVPI_KIND_FX_SetDlgString NTVPI_PLAIN
#define NTVPI_KIND_FX_GetDlgItemUser NTVPI_PLAIN
#define NTVPI_KIND_FX_KillTimer NTVPI_PLAIN
#define NTVPI_KIND_FX_GetCurrentWindow NTVPI_PLAIN
#define NTVPI_KIND_FX_GetCurrentWindowInfo NTVPI_PLAIN

NTV_FX_FUNCTIONS(NTVPI_WRAP)

int32_t FX_StartNotaviaEdit(const char *description, int32_t version)
{
    const NtvFX_StartNotaviaEdit function = Bound<NtvFX_StartNotaviaEdit>(g_FX_StartNotaviaEdit, "FX_StartNotaviaEdit");
    if (!function)
        return 0;
    const int32_t result = function(description, version);
    // Only an edit the host opened counts. Two successful starts give 2, an accepted end gives 1,
    // a refused end keeps 1, and a cancel then gives 0.
    if (result)
        ++g_editNesting;
    return result;
}

int32_t FX_EndNotaviaEdit(int32_t version)
{
    // With no edit open there is nothing to end, which counts as success without asking the host.
    if (g_editNesting <= 0)
        return 1;
    const NtvFX_EndNotaviaEdit function = Bound<NtvFX_EndNotaviaEdit>(g_FX_EndNotaviaEdit, "FX_EndNotaviaEdit");
    const int32_t result = function ? function(version) : 0;
    /* An end the host refused (or cannot do) leaves the edit open: it still counts, so
     * that a cancel reaches the host and puts its records back. */
    if (result)
        --g_editNesting;
    return result;
}

void FX_CancelNotaviaEdit(int32_t version)
{
    if (g_editNesting <= 0)
        return;
    // Counted down before the lookup, so the edit stops counting even when the host has no cancel
    // function.
    --g_editNesting;
    const NtvFX_CancelNotaviaEdit function =
        Bound<NtvFX_CancelNotaviaEdit>(g_FX_CancelNotaviaEdit, "FX_CancelNotaviaEdit");
    if (function)
        function(version);
}

int32_t FX_GetCurrentPartID(int32_t version)
{
    const NtvFX_GetCurrentPartID function = Bound<NtvFX_GetCurrentPartID>(g_FX_GetCurrentPartID, "FX_GetCurrentPartID");
    // The plain wrapper would answer 0 for a missing function; -1 keeps that case apart from a
    // part ID of 0.
    return function ? function(version) : -1;
}

int32_t FX_ShowHideDlgItem(NtvWindow window, int32_t item, int32_t show, int32_t version)
{
    const NtvFX_ShowHideDlgItem function = Bound<NtvFX_ShowHideDlgItem>(g_FX_ShowHideDlgItem, "FX_ShowHideDlgItem");
    if (function)
        return function(window, item, show, version);
    /* Without the host's service the item is shown (command 1) or hidden (0) directly. */
    HWND control = GetDlgItem(static_cast<HWND>(window), item);
    if (!control)
        return 0;
    // ShowWindow takes a command, not a truth value, so a nonzero show is reduced to 1; passing 2
    // through would minimize the control.
    ShowWindow(control, show ? 1 : 0);
    return 1;
}

void SetResolver(Resolver resolver)
{
    // The cached pointers came from the previous resolver, so each binding must be cleared too, or
    // functions already called would keep using it. The count is merely reset: no end or cancel is
    // sent to the host.
    g_resolver = resolver;
    g_editNesting = 0;
    g_hides = Binding();
#define NTVPI_FORGET(ret, name, params, args) g_##name = Binding();
    NTV_FX_FUNCTIONS(NTVPI_FORGET)
#undef NTVPI_FORGET
}

int32_t EditNesting()
{
    return g_editNesting;
}

} // namespace NtvPIHost
