/*
 * Registry files over any bytes: the one reader names what it refuses; the stand-in
 * registry and the host program each write what they took of a file so that it reads
 * back the same (the two layouts of hex lists), a file the stand-in refuses leaves its
 * tree as it was, and the program names the file of a fault.
 */
#include <cstdint>
#include <memory>
#include <string>

#include "app/NtvAppError.h"
#include "app/NtvRegistryFile.h"
#include "fuzz/support/NtvFuzzHost.h"
#include "regfile/NtvRegFile.h"
#include "winapi/NtvWinRegFile.h"
#include "winapi/NtvWinRegKey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    // The one reader: a refused file is named with its fault and its lines.
    NtvRegFile::Fault fault;
    if (!NtvRegFile::Read(bytes, [](NtvRegFile::Step &, std::string &) { return true; }, fault))
        NtvFuzzCheck(!fault.what.empty() && fault.line <= fault.lastLine, "a refused file is named with its fault");

    // The stand-in: a refusal leaves the tree unchanged; what it writes reads back the same
    // (its hex lists wrapped).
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

    // The host program: a fault names the file; what it writes (hex lists on one line)
    // reads back as the same tree.
    try {
        const NtvRegistryFile::Tree tree = NtvRegistryFile::Parse(bytes, "fuzz.reg");
        const std::string written = NtvRegistryFile::Format(tree);
        NtvFuzzCheck(NtvRegistryFile::Parse(written, "again.reg") == tree, "the program's file reads back the same");
    } catch (const NtvAppError &e) {
        NtvFuzzCheck(std::string(e.what()).find("fuzz.reg") != std::string::npos, "a parse fault names the file");
    }
    return 0;
}
