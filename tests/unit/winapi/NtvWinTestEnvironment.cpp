// Every test program of the stand-in works on a registry file of its own, never on the
// user's: the suite's environment points the registry at a fresh temporary file.
#ifndef _WIN32

#include <gtest/gtest.h>

#include "winapi/NtvWinStandIn.h"

namespace {

class TemporaryRegistry : public ::testing::Environment {
public:
    void SetUp() override { NtvWinUseTemporaryRegistry(); }
};

[[maybe_unused]] ::testing::Environment *const g_registry =
    ::testing::AddGlobalTestEnvironment(new TemporaryRegistry);

} // namespace

#endif
