// The registry file format: a file's steps, the text written for values, malformed files.
#include <gtest/gtest.h>

#include "regfile/NtvRegFile.h"

namespace {

TEST(NtvRegFile, KeysCompareWithoutCase) {
    EXPECT_TRUE(NtvRegFile::IsUnder("HKEY_CURRENT_USER\\Software\\tsl\\X", "hkey_current_user\\software\\TSL"));
    EXPECT_FALSE(NtvRegFile::IsUnder("HKEY_CURRENT_USER\\Software\\TSLX", "HKEY_CURRENT_USER\\Software\\TSL"));
}

} // namespace
