// Why a module did not load: the file's architecture when it is the other one, else the
// system's text with its inserts filled in.
#include <gtest/gtest.h>

#include <string>

#include "app/NtvModuleLoadError.h"

namespace {

/* The first bytes of a Windows image for machine, its image header at 0x80. */
std::string ImageHead(uint16_t machine) {
    // The 0x100 zero bytes leave room for the header at 0x80 and for the machine field at 0x84 and
    // 0x85.
    std::string head(0x100, '\0');
    head[0] = 'M', head[1] = 'Z';
    // The four bytes from 0x3C hold the header's offset, low byte first, so 80 00 00 00 reads as
    // 0x80.
    head[0x3C] = '\x80';
    // The length 4 is passed because the literal alone would end at its first NUL and lose half
    // the signature.
    head.replace(0x80, 4, std::string("PE\0\0", 4));
    // The machine is stored low byte first: 0x8664 puts 0x64 at 0x84 and 0x86 at 0x85.
    head[0x84] = static_cast<char>(machine & 0xFF);
    head[0x85] = static_cast<char>(machine >> 8);
    return head;
}

TEST(NtvModuleLoadError, ImageBitsReadTheMachine) {
    EXPECT_EQ(NtvModuleLoadError::ImageBits(ImageHead(0x014C)), 32);
    EXPECT_EQ(NtvModuleLoadError::ImageBits(ImageHead(0x8664)), 64);
    // ARM64 is a well-formed image of neither kind, so it must not be mistaken for a file that is
    // no image.
    EXPECT_EQ(NtvModuleLoadError::ImageBits(ImageHead(0xAA64)), NtvModuleLoadError::kOtherMachine);

    std::string farHeader = ImageHead(0x8664);
    farHeader[0x3D] = '\x10'; // the image header would lie at 0x1080, past the bytes read
    std::string noSignature = ImageHead(0x8664);
    noSignature[0x81] = 'X';
    // The ELF literal is split because \x7FE would be read as one hex number. The cut to 0x3F
    // bytes loses the last byte of the header offset, and the empty string stands for a file with
    // nothing in it.
    for (const std::string &head : {std::string("\x7F" "ELF\x02\x01\x01", 7) + std::string(0x100, '\0'),
                                    ImageHead(0x8664).substr(0, 0x3F), farHeader, noSignature, std::string()}) {
        EXPECT_EQ(NtvModuleLoadError::ImageBits(head), NtvModuleLoadError::kNotAnImage);
    }
}

struct ReasonCase {
    // Also the suffix of the test's name, so it must be unique and hold only characters GoogleTest
    // accepts there.
    const char *name;
    uint32_t error;
    std::string systemText;
    int imageBits;
    int programBits;
    std::string reason;
};

// GoogleTest finds this by argument lookup and prints the name of a failing case instead of the
// raw bytes of the struct.
void PrintTo(const ReasonCase &c, std::ostream *os) { *os << c.name; }

class NtvModuleLoadErrorReason : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(NtvModuleLoadErrorReason, SaysWhy) {
    const ReasonCase &c = GetParam();
    EXPECT_EQ(NtvModuleLoadError::Reason("C:\\Plug-ins\\Jos\xC3\xA9\\longtitle.dll", c.error, c.systemText,
                                         c.imageBits, c.programBits, "NOTAVIA.EXE"),
              c.reason);
}

// Error 193 gets a text of its own when the widths differ or the file is no image; otherwise the
// system's text is used, without its final period and line break. In the case with other inserts,
// %1 becomes longtitle.dll without its folder, %2 and %3!d! become nothing, %n ends up as a space,
// %% as one percent sign, and %0 ends the text before "ignored".
INSTANTIATE_TEST_SUITE_P(
    Failures, NtvModuleLoadErrorReason,
    ::testing::Values(
        ReasonCase{"ThirtyTwoBitIntoSixtyFour", 193, "Bad EXE format for %1.\r\n", 32, 64,
                   "it is a 32-bit module, which cannot load into a 64-bit NOTAVIA.EXE; use the 64-bit module "
                   "from the x64 folder of the archive (Windows error 193)"},
        ReasonCase{"SixtyFourBitIntoThirtyTwo", 193, "%1 is not a valid Win32 application.\r\n", 64, 32,
                   "it is a 64-bit module, which cannot load into a 32-bit NOTAVIA.EXE; use the 32-bit module "
                   "from the x86 folder of the archive (Windows error 193)"},
        ReasonCase{"NoImage", 193, "Bad EXE format for %1.\r\n", NtvModuleLoadError::kNotAnImage, 64,
                   "it is not a Windows module (no DLL) (Windows error 193)"},
        ReasonCase{"SameArchitecture", 193, "Bad EXE format for %1.\r\n", 64, 64,
                   "Bad EXE format for longtitle.dll (Windows error 193)"},
        ReasonCase{"OtherMachine", 193, "%1 is not a valid Win32 application.\r\n",
                   NtvModuleLoadError::kOtherMachine, 64,
                   "longtitle.dll is not a valid Win32 application (Windows error 193)"},
        ReasonCase{"OtherError", 126, "The specified module could not be found.\r\n", 64, 64,
                   "The specified module could not be found (Windows error 126)"},
        ReasonCase{"InsertsOtherThanTheFile", 1114, "%2 failed in %1%n(code %3!d!), 100%% sure.%0 ignored", 64,
                   64, "failed in longtitle.dll (code ), 100% sure (Windows error 1114)"},
        ReasonCase{"NoText", 5, "", 64, 64, "unknown error (Windows error 5)"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
