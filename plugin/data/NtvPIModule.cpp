/*
 * Keeps two values in file-local variables shared by all callers; a getter returns the last value
 * set, or the initial one before that.
 */
#include "plugin/data/NtvPIModule.h"

#include "sdk/NtvVersion.h"

namespace {
uint32_t g_hostVersion = NTV_HOST_VERSION_BEFORE_CALL;
HINSTANCE g_instance = nullptr;
} // namespace

uint32_t NtvPIModule::HostVersion()
{
    return g_hostVersion;
}

void NtvPIModule::SetHostVersion(uint32_t version)
{
    g_hostVersion = version;
}

HINSTANCE NtvPIModule::Instance()
{
    return g_instance;
}

void NtvPIModule::SetInstance(HINSTANCE instance)
{
    g_instance = instance;
}
