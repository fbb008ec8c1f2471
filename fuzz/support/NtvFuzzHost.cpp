/*
 * Prepares the process-wide state a fuzz target runs on and ends the process when a checked
 * property fails. Starting the host leaves one new document current and registers the module;
 * resetting the registry rewrites one file and points the registry singleton at it. Both act on
 * singletons, so what they leave is seen by all code that runs later in the process.
 */
#include "fuzz/support/NtvFuzzHost.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "host/NtvHost.h"
#include "plugin/data/NtvPIException.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/resources/LongtitleResources.h"
#include "winapi/NtvWinRegistry.h"
#include "winapi/NtvWinStandIn.h"

void NtvFuzzStartHost(uint32_t version)
{
    NtvHost &host = NtvHost::Get();
    host.Reset();
    NtvPIHost::SetResolver(&NtvHostLookup);
    const int32_t document = host.NewDocument(version);
    host.SetCurrentDocument(document);
    NtvPIModule::SetHostVersion(version);
    HINSTANCE instance = NtvWinRegisterModule("longtitle");
    LongtitleRegisterResources(instance);
    NtvPIModule::SetInstance(instance);
    host.SetModuleInstance(instance);
    NtvPIException::DiscardPending();
}

namespace {

std::string ScratchRegistryPath()
{
    if (const char *env = std::getenv("NOTAVIA_REGISTRY"); env && *env)
        return env;
    // tmpfs where there is one: every registry change is flushed to disk.
    const char *dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/ntv-fuzz-registry-" + std::to_string(::getpid()) + ".reg";
}

struct ScratchFile {
    std::string path = ScratchRegistryPath();
    ~ScratchFile()
    {
        if (!std::getenv("NOTAVIA_REGISTRY"))
            std::remove(path.c_str());
    }
};

} // namespace

void NtvFuzzResetRegistry(const std::string &text)
{
    // Static, so the path is chosen once; abort skips its destructor, so a failed check leaves the
    // file on disk.
    static ScratchFile file;
    {
        // The inner block closes the stream, flushing the text before the registry is pointed at
        // the file.
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    NtvWinRegistry &registry = NtvWinRegistry::Get();
    registry.Reset();
    registry.SetPath(file.path.c_str());
}

void NtvFuzzCheck(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}
