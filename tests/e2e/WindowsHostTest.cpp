// What the Windows program tells its user: the run's help describes the question's own
// window, and a module it cannot load is named with the reason, without raw inserts.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/e2e/NtvE2E.h"

namespace {

namespace fs = std::filesystem;
using NtvE2E::RunProgram;

/* The first bytes of a file. */
std::string Head(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(4096, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

/* 32 or 64 for a Windows image of x86 or x86-64, 0 for anything else. */
int ImageBits(const std::string &head) {
    if (head.size() < 0x40 || head.compare(0, 2, "MZ") != 0)
        return 0;
    const size_t at = static_cast<unsigned char>(head[0x3C]) | static_cast<unsigned char>(head[0x3D]) << 8;
    if (at + 6 > head.size() || head.compare(at, 4, std::string("PE\0\0", 4)) != 0)
        return 0;
    const unsigned machine = static_cast<unsigned char>(head[at + 4]) | static_cast<unsigned char>(head[at + 5]) << 8;
    return machine == 0x14C ? 32 : machine == 0x8664 ? 64 : 0;
}

/* The program under test as a Windows image: its bits, 0 for the native program. */
int WindowsProgramBits() { return ImageBits(Head(NtvE2E::ProgramPrefix().back())); }

/* A Windows DLL header for the other architecture than bits: enough for the loader
 * to refuse it. */
std::string ForeignImage(int bits) {
    std::string head(0x200, '\0');
    head[0] = 'M', head[1] = 'Z';
    head[0x3C] = '\x80';
    head.replace(0x80, 4, std::string("PE\0\0", 4));
    const unsigned machine = bits == 64 ? 0x14C : 0x8664;
    head[0x84] = static_cast<char>(machine & 0xFF);
    head[0x85] = static_cast<char>(machine >> 8);
    return head;
}

// The help of run says what happens to the question when no answer is given.
TEST(WindowsHost, RunHelpSaysWhatAnswersTheQuestion) {
    const NtvE2E::RunResult help = RunProgram({"help", "run"});
    ASSERT_EQ(help.status, 0) << help;
    const bool windows = WindowsProgramBits() != 0;
    EXPECT_EQ(help.out.find("the close box is used") != std::string::npos, !windows) << help;
    EXPECT_EQ(help.out.find("the run waits until it is answered") != std::string::npos, windows) << help;
}

class WindowsModule : public NtvE2E::Test {};

// A module of the other architecture, or a file that is no module at all, is named with
// the reason; the message holds no unexpanded insert.
TEST_F(WindowsModule, ALoadFailureSaysWhy) {
    const int bits = WindowsProgramBits();
    if (!bits)
        GTEST_SKIP() << "the native program loads its module with dlopen";
    const std::string other = bits == 64 ? "32" : "64";
    const std::string folder = Path("Jos\xC3\xA9");
    fs::create_directories(folder);
    const struct {
        std::string file, bytes, says;
    } cases[] = {
        {folder + "/longtitle.dll", ForeignImage(bits),
         "it is a " + other + "-bit module, which cannot load into a " + std::to_string(bits) + "-bit NOTAVIA.EXE"},
        {folder + "/notes.dll", "not a module\n", "it is not a Windows module"},
    };
    for (const auto &c : cases) {
        NtvE2E::WriteText(c.file, c.bytes);
        ::setenv("NOTAVIA_MODULE", c.file.c_str(), 1);
        const NtvE2E::RunResult run = RunProgram({"menu"});
        ::unsetenv("NOTAVIA_MODULE");
        EXPECT_EQ(run.status, 3) << run;
        EXPECT_NE(run.err.find("cannot load the module " + c.file + ": " + c.says), std::string::npos) << run;
        EXPECT_NE(run.err.find("(Windows error 193)"), std::string::npos) << run;
        EXPECT_EQ(run.err.find('%'), std::string::npos) << run;
    }
}

} // namespace
