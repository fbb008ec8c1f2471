/* The stand-in controls of winapi/NtvWinStandIn.h. */
#include "winapi/NtvWinStandIn.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "winapi/NtvWinDesktop.h"
#include "winapi/NtvWinRegistry.h"
#include "winapi/NtvWinResources.h"

bool NtvWinSetRegistryPath(const char *path) {
    return NtvWinRegistry::Get().SetPath(path);
}

std::string NtvWinRegistryPath() {
    return NtvWinRegistry::Get().Path();
}

bool NtvWinReloadRegistry() {
    return NtvWinRegistry::Get().Reload();
}

std::string NtvWinRegistryError() {
    return NtvWinRegistry::Get().LastError();
}

namespace {

/* The temporary registry folders of this process, removed when it exits. */
struct TemporaryFolders {
    std::vector<std::string> folders;
    ~TemporaryFolders() {
        // The error code overload reports a folder that cannot be removed through ec, so the
        // failure does not throw out of the destructor and the remaining folders still get their
        // turn.
        std::error_code ec;
        for (const std::string &folder : folders)
            std::filesystem::remove_all(folder, ec);
    }
};

TemporaryFolders &Temporaries() {
    // Built on the first call and destroyed at normal exit, which is what triggers the removal of
    // the folders.
    static TemporaryFolders temporaries;
    return temporaries;
}

} // namespace

std::string NtvWinUseTemporaryRegistry() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (base.empty())
        base = "/tmp";
    std::string pattern = base + "/ntvwin-registry-XXXXXX";
    std::string path;
    // mkdtemp overwrites the X's inside pattern and returns a pointer into that same buffer, so
    // the folder name is copied into the list and into path while pattern is alive.
    if (char *dir = ::mkdtemp(pattern.data())) {
        Temporaries().folders.push_back(dir);
        path = std::string(dir) + "/registry.reg";
    }
    else
        path = base + "/ntvwin-registry-" + std::to_string(::getpid()) + ".reg";
    // Matters for the fallback name: an earlier process with the same id may have left a file
    // there. It has to go before SetPath, which reads the file at once.
    std::filesystem::remove(path, ec);
    NtvWinRegistry::Get().SetPath(path.c_str());
    return path;
}

bool NtvWinRegistryImport(const char *regFile, std::string *error) {
    std::string ignored;
    // The caller may pass null when the message is of no interest; the local string then receives
    // it, so Import gets a valid pointer either way.
    return NtvWinRegistry::Get().Import(regFile, error ? error : &ignored);
}

bool NtvWinRegistryExport(const char *regFile, const char *keyPath, std::string *error) {
    std::string ignored;
    return NtvWinRegistry::Get().Export(regFile, keyPath, error ? error : &ignored);
}

HINSTANCE NtvWinRegisterModule(const char *name) {
    return NtvWinResources::Get().RegisterModule(name);
}

void NtvWinRegisterStrings(HINSTANCE instance, const NtvWinStringEntry *entries, size_t count) {
    NtvWinResources::Get().AddStrings(instance, entries, count);
}

void NtvWinRegisterDialog(HINSTANCE instance, const NtvWinDialogTemplate *dialog) {
    if (dialog)
        NtvWinResources::Get().AddDialog(instance, *dialog);
}

void NtvWinResetResources() {
    NtvWinResources::Get().Clear();
}

void NtvWinSetKeyDown(int virtualKey, bool down) {
    // Codes outside 0 to 255 are ignored, which keeps the index within the key table.
    if (virtualKey >= 0 && virtualKey < 256)
        NtvWinDesktop::Get().keys[virtualKey] = down;
}

void NtvWinSetShift(bool down) {
    // Sets the general and the left shift key together, so code asking for either sees the same
    // state. The right shift key is left alone.
    NtvWinSetKeyDown(VK_SHIFT, down);
    NtvWinSetKeyDown(VK_LSHIFT, down);
}

void NtvWinSetScreen(int width, int height) {
    NtvWinDesktop &d = NtvWinDesktop::Get();
    d.screenWidth = width;
    d.screenHeight = height;
    // With two or more monitors the spanning rectangle set by NtvWinSetMonitors stays; otherwise
    // the virtual screen is just the primary one.
    if (d.monitors < 2)
        d.virtualScreen = RECT{0, 0, width, height};
}

void NtvWinSetMonitors(int count, int left, int top, int width, int height) {
    NtvWinDesktop &d = NtvWinDesktop::Get();
    d.monitors = count;
    // The rectangle takes edges, not sizes: left -1280 and width 3200 give a right edge of 1920.
    d.virtualScreen = RECT{left, top, left + width, top + height};
}

void NtvWinSetMdiActiveChild(HWND mdiClient, HWND child) {
    if (NtvWinDesktop::Window *w = NtvWinDesktop::Get().Find(mdiClient))
        w->mdiActive = child;
}

void NtvWinSetIdleHandler(NtvWinIdleHandler handler, void *user) {
    NtvWinDesktop::Get().SetIdleHandler(handler, user);
}

size_t NtvWinPendingMessages() {
    return NtvWinDesktop::Get().Pending();
}

void NtvWinReset() {
    NtvWinDesktop::Get().Reset();
    NtvWinRegistry::Get().Reset();
    // Comes last so that the caller starts with error 0, whatever the two resets before it left.
    SetLastError(0);
}
