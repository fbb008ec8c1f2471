/*
 * Registry files: the stand-in registry's reader and the host program's, over any
 * bytes. What either reads must write out as text that reads back to the same tree.
 */
#include <cstdint>
#include <memory>
#include <string>

#include "app/NtvAppError.h"
#include "app/NtvRegistryFile.h"
#include "fuzz/support/NtvFuzzHost.h"
#include "winapi/NtvWinRegFile.h"
#include "winapi/NtvWinRegKey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    // The stand-in's reader: a refusal leaves the tree unchanged.
    auto root = std::make_unique<NtvWinRegKey>("");
    std::string error;
    if (NtvWinRegFile::Apply(bytes, root, &error)) {
        const std::string written = NtvWinRegFile::Write(*root);
        auto again = std::make_unique<NtvWinRegKey>("");
        NtvFuzzCheck(NtvWinRegFile::Apply(written, again, &error), "the stand-in reads what it wrote");
        NtvFuzzCheck(NtvWinRegFile::Write(*again) == written, "the stand-in's file reads back to the same tree");
    } else {
        NtvFuzzCheck(root->Subkeys().empty() && root->Values().empty(), "a refused file leaves the tree as it was");
        NtvFuzzCheck(!error.empty(), "a refused file is named with its fault");
    }

    // The host program's reader: a fault is an NtvAppError naming the file.
    try {
        const NtvRegistryFile::Tree tree = NtvRegistryFile::Parse(bytes, "fuzz.reg");
        const std::string written = NtvRegistryFile::Format(tree);
        NtvFuzzCheck(NtvRegistryFile::Parse(written, "again.reg") == tree, "the program's file reads back the same");
    } catch (const NtvAppError &e) {
        NtvFuzzCheck(std::string(e.what()).find("fuzz.reg") != std::string::npos, "a parse fault names the file");
    }
    return 0;
}
