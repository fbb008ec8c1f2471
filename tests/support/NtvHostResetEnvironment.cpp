/*
 * Resets the host stand-in once every test of the program has run, so its windows are
 * destroyed while the Windows stand-in that holds them still exists (static objects of
 * two libraries are otherwise destroyed in an order neither controls).
 */
#include <gtest/gtest.h>

#include "host/NtvHost.h"

namespace {

class HostReset : public ::testing::Environment {
public:
    void TearDown() override { NtvHost::Get().Reset(); }
};

const ::testing::Environment *const g_hostReset = ::testing::AddGlobalTestEnvironment(new HostReset);

} // namespace
