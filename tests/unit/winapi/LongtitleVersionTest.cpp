// The version resource of longtitle.dll (beside the test program), read back as
// Windows reads it for the file's properties.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "plugin/resources/LongtitleVersion.h"

namespace {

// Takes the running program's own path (a null module means the executable), cuts it after the
// last slash and appends LONGTITLE_FILE_NAME. Were there no slash, find_last_of would give npos,
// npos + 1 wraps to 0, and erase would leave an empty folder, so the bare file name is returned.
std::string ModulePath() {
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path);
    dir.erase(dir.find_last_of("\\/") + 1);
    return dir + LONGTITLE_FILE_NAME;
}

class LongtitleVersion : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = ModulePath();
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        ASSERT_GT(size, 0u) << path << " carries no version resource";
        // Text and the test get pointers into this block from VerQueryValueA, not copies, so it
        // must stay alive and unresized while they are read.
        m_block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, m_block.data()));
    }
    // Looks a string up in the 040904B0 table alone; one stored under another table counts as
    // missing. The "(missing)" answer turns an absent entry into a readable mismatch instead of a
    // null dereference.
    std::string Text(const char *name) {
        void *value = nullptr;
        UINT length = 0;
        const std::string query = std::string("\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueA(m_block.data(), query.c_str(), &value, &length) || !value)
            return "(missing)";
        return std::string(static_cast<const char *>(value));
    }
    std::vector<char> m_block;
};

TEST_F(LongtitleVersion, NamesTheProductItsVersionAndWhatItIs) {
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(m_block.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(0xFEEF04BDu, fixed->dwSignature);
    // MAKELONG takes the low word first, hence minor before major: version 2.5 gives 0x00020005.
    EXPECT_EQ(static_cast<DWORD>(MAKELONG(LONGTITLE_VERSION_MINOR, LONGTITLE_VERSION_MAJOR)), fixed->dwFileVersionMS);
    // The same order again: build in the low word, patch in the high one.
    EXPECT_EQ(static_cast<DWORD>(MAKELONG(LONGTITLE_VERSION_BUILD, LONGTITLE_VERSION_PATCH)), fixed->dwFileVersionLS);
    EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);

    EXPECT_EQ("Longtitle", Text("ProductName"));
    EXPECT_EQ(LONGTITLE_VERSION_TEXT, Text("FileVersion"));
    EXPECT_EQ(LONGTITLE_VERSION_TEXT, Text("ProductVersion"));
    EXPECT_EQ("longtitle.dll", Text("OriginalFilename"));
    EXPECT_NE(std::string::npos, Text("FileDescription").find("Notavia")) << Text("FileDescription");
}

} // namespace

#endif
