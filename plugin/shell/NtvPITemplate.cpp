/*
 * The entry points of the module (see NtvPITemplate.h) and the library entry point.
 */
#include "plugin/shell/NtvPITemplate.h"

#include <cstdio>
#include <cstring>

#include "plugin/command/Longtitle.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/resources/LongtitleResources.h"
#include "plugin/settings/SavedSettingPtr.h"
#include "plugin/ui/NtvPIUtil.h"
#include "sdk/NtvVersion.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace {

/* "Applies previously saved settings from %s." */
constexpr int32_t kSavedSettingDescriptionString = 20005;

/* Copies at most 63 characters (and at most sourceSize bytes) of source into a
 * 64-byte menu field, padded with NULs. */
void CopyMenuText(char (&field)[NTV_MENU_TEXT_SIZE], const char *source, size_t sourceSize) {
    std::memset(field, 0, sizeof field);
    // The limit is the smaller of sourceSize and 63, and strnlen stops there, so source needs no
    // terminator within sourceSize bytes. A 256-byte buffer gives a limit of 63, while a 10-byte
    // source gives 10.
    const size_t limit = sourceSize < sizeof field - 1 ? sourceSize : sizeof field - 1;
    const size_t n = strnlen(source, limit);
    std::memcpy(field, source, n);
    field[sizeof field - 1] = 0;
}

// Call this only after item.text is filled, because text2 is copied from it; called earlier, it
// would duplicate whatever the host's item held before.
void FillCommon(NtvMenuItem &item) {
    CopyMenuText(item.text2, item.text, sizeof item.text);
    item.always1 = 1;
    // The flag depends on the version kept by NotaviaExtensionVersion, so that entry point has to
    // run before any item is enumerated.
    item.versionFlag = NtvPIModule::HostVersion() >= NTV_VERSION_0500 ? 1 : 0;
}

} // namespace

uint32_t NTV_CALL NotaviaExtensionVersion(uint32_t hostVersion) {
    // The host's own number is stored before the answer is clamped, so later version tests in the
    // module compare with the real host and not with the negotiated value.
    NtvPIModule::SetHostVersion(hostVersion);
    if (hostVersion < NTV_VERSION_0800) {
        return NTV_VERSION_0800;
    }
    if (hostVersion > NTV_MODULE_VERSION) {
        return NTV_MODULE_VERSION;
    }
    return hostVersion;
}

int32_t NTV_CALL NotaviaExtensionInit(NtvWindow, uint32_t *hostFlags) {
    // A null hostFlags is accepted: the flag is then not set, and the answer is still 1.
    if (hostFlags && NtvPIModule::HostVersion() >= NTV_VERSION_0C01) {
        *hostFlags |= 1u;
    }
    return 1;
}

int32_t NTV_CALL NotaviaExtensionEnumerate(NtvWindow, int32_t index, NtvMenuItem *item) {
    if (!item) {
        return 0;
    }
    const int16_t menuIndex = static_cast<int16_t>(index);
    if (menuIndex < 1) {
        char name[256];
        LoadText(name, sizeof name, Longtitle::kCommandID);
        CopyMenuText(item->text, name, sizeof name);
        CopyMenuText(item->description, Longtitle::kDescription, std::strlen(Longtitle::kDescription));
        FillCommon(*item);
        return 1;
    }
    char name[SavedSettingPtr::kHeaderSize];
    std::memset(name, 0, sizeof name);
    // The lookup runs before anything is written to item, which is how an index without a saved
    // setting leaves the item unchanged. The buffer is kHeaderSize bytes long, but only the
    // header's name field is copied to the menu below.
    if (!GetSavedSettingInfo(Longtitle::kCommandID, menuIndex, name, nullptr, nullptr, nullptr)) {
        return 0;
    }
    char format[256];
    LoadText(format, sizeof format, kSavedSettingDescriptionString);
    // The text is cut twice: snprintf keeps at most 511 characters, then CopyMenuText passes on
    // the first 63.
    char description[512];
    // The table's own text with the plug-in name in place of its one "%s".
    std::snprintf(description, sizeof description, format, Longtitle::kPluginName);
    CopyMenuText(item->text, name, sizeof(NtvPISavedSettingHeader::name));
    CopyMenuText(item->description, description, sizeof description);
    FillCommon(*item);
    return 1;
}

int32_t NTV_CALL NotaviaExtensionGetMenuStatus(int32_t) {
    // The frame and both regions only receive the host's output and are dropped on return; the
    // host call's result alone decides the status.
    uint32_t frame = 0;
    NtvHostRegion selection;
    NtvHostRegion document;
    std::memset(&selection, 0, sizeof selection);
    std::memset(&document, 0, sizeof document);
    return NtvPIHost::FX_GetCurERegions(&frame, &selection, &document, NTV_CALL_VERSION) != 0 ? 1 : 0;
}

int32_t NTV_CALL NotaviaExtensionInvoke(NtvWindow window, int32_t index, NtvHostRegion *selection,
                                        NtvHostRegion *document) {
    Longtitle command(static_cast<HWND>(window), static_cast<int16_t>(index));
    return command.Invoke(selection, document);
}

void NTV_CALL NotaviaExtensionTerminate(int32_t) {}

void NtvPIAttachModule(void *instance) {
    // The instance is stored first, and the same handle is then the key under which the POSIX
    // build registers its resources.
    NtvPIModule::SetInstance(static_cast<HINSTANCE>(instance));
#if !defined(_WIN32)
    LongtitleRegisterResources(static_cast<HINSTANCE>(instance));
#endif
}

#if defined(_WIN32)

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Windows also calls DllMain for thread starts, thread ends and unloading; only the process
    // attach sets the instance.
    if (reason == DLL_PROCESS_ATTACH) {
        NtvPIAttachModule(instance);
    }
    return TRUE;
}

#else

namespace {

/* The load step of the shared library: its own base address is its instance. */
__attribute__((constructor)) void NtvPILibraryLoad() {
    Dl_info info;
    std::memset(&info, 0, sizeof info);
    // dladdr gets the address of a function inside this library, so the base it finds is this
    // library's and not the host program's. If the lookup fails, no instance is set and no
    // resources are registered.
    if (dladdr(reinterpret_cast<void *>(&NtvPILibraryLoad), &info) != 0 && info.dli_fbase) {
        NtvPIAttachModule(info.dli_fbase);
    }
}

} // namespace

#endif
