/*
 * Score files: the loader over any text. A refusal leaves no document open; a score
 * that loads saves to text that loads again and saves to the same bytes.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/NtvFuzzHost.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte picks the host generation the score is compiled for.
    static const uint32_t kVersions[] = {0x07000000, 0x0A000000, 0x0C000000, 0x0E000000,
                                         0x0F000000, 0x10000000, 0x11000000};
    if (size < 1)
        return 0;
    const uint32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    NtvHost &host = NtvHost::Get();
    host.Reset();
    std::string error;
    std::vector<int32_t> opened;
    if (!NtvScoreFile::LoadText(host, text, "fuzz.json", version, error, &opened)) {
        NtvFuzzCheck(opened.empty() && !error.empty(), "a refused score opens nothing and says why");
        return 0;
    }
    const std::string saved = NtvScoreFile::SaveText(host);
    host.Reset();
    NtvFuzzCheck(NtvScoreFile::LoadText(host, saved, "saved.json", version, error), "a saved score loads again");
    NtvFuzzCheck(NtvScoreFile::SaveText(host) == saved, "a saved score reloads to the same bytes");
    host.Reset();
    return 0;
}
