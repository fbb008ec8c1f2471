/*
 * Loads the module beside the host program and calls its six entry points.
 *
 * POSIX: dlopen of liblongtitle.so; the module's instance is its base address (from
 * dladdr of an entry point), which is what the module registers its resources under.
 * Windows: LoadLibrary of longtitle.dll; the instance is its HMODULE. The environment
 * variable NOTAVIA_MODULE names another file to load instead.
 *
 * On x86 Windows every call checks that the entry point removed its own arguments
 * (the callee-pops convention) and throws NtvAppError when the stack pointer moved.
 */
#ifndef NTV_APP_NTVMODULELOADER_H
#define NTV_APP_NTVMODULELOADER_H

#include <cstdint>
#include <string>

#include "sdk/NtvEntryPoints.h"

class NtvModuleLoader {
public:
    NtvModuleLoader() = default;
    ~NtvModuleLoader();
    NtvModuleLoader(const NtvModuleLoader &) = delete;
    NtvModuleLoader &operator=(const NtvModuleLoader &) = delete;

    /* Loads the module and resolves every entry point; throws NtvAppError naming the
     * file and the missing name on failure. */
    void Load();

    /* The file loaded (or tried). */
    const std::string &Path() const { return m_path; }
    /* The module's instance handle as the host's dialog service wants it. */
    void *Instance() const { return m_instance; }

    uint32_t Version(uint32_t hostVersion);
    int32_t Init(NtvWindow mainWindow, uint32_t *hostFlags);
    int32_t Enumerate(NtvWindow window, int32_t index, NtvMenuItem *item);
    int32_t GetMenuStatus(int32_t index);
    int32_t Invoke(NtvWindow window, int32_t index, NtvHostRegion *selection, NtvHostRegion *document);
    void Terminate(int32_t unused);

    /* The default file: the module's name in the folder of the running program. */
    static std::string DefaultPath();

private:
    void *Resolve(const char *name);
    /* Calls fn with count 32-bit arguments (x86 Windows: checking the stack pointer). */
    uint32_t Call(const char *name, void *fn, const uint32_t *args, uint32_t count);

    std::string m_path;
    void *m_library = nullptr;
    void *m_instance = nullptr;
    NtvExtensionVersionFn m_version = nullptr;
    NtvExtensionInitFn m_init = nullptr;
    NtvExtensionEnumerateFn m_enumerate = nullptr;
    NtvExtensionGetMenuStatusFn m_getMenuStatus = nullptr;
    NtvExtensionInvokeFn m_invoke = nullptr;
    NtvExtensionTerminateFn m_terminate = nullptr;
};

#endif
