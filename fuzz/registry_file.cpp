/*
 * Registry files over any bytes: the one reader, and the steps it reads written out
 * again in either layout of hex lists, which must read back as the same steps. The
 * stand-in registry and the host program keep what they take of a file: a file the
 * stand-in refuses leaves its tree as it was, and the program names the file of a fault.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/NtvAppError.h"
#include "app/NtvRegistryFile.h"
#include "fuzz/support/NtvFuzzHost.h"
#include "regfile/NtvRegFile.h"
#include "winapi/NtvWinRegFile.h"
#include "winapi/NtvWinRegKey.h"

namespace {

using Step = NtvRegFile::Step;

NtvRegFile::Sink Collect(std::vector<Step> &steps)
{
    return [&steps](Step &step, std::string &) {
        steps.push_back(step);
        return true;
    };
}

/* The text of the steps, a deleted value left out (the writer has no form for one). */
std::string Written(const std::vector<Step> &steps, NtvRegFile::HexLines lines)
{
    std::string text = NtvRegFile::Header();
    for (const Step &step : steps) {
        if (step.kind == Step::Kind::Key)
            NtvRegFile::AppendKey(text, step.text);
        else if (step.kind == Step::Kind::DeleteKey)
            NtvRegFile::AppendKey(text, "-" + step.text);
        else if (step.kind == Step::Kind::SetValue)
            NtvRegFile::AppendValue(text, step.text, step.type, step.data, lines);
    }
    return text;
}

bool SameSteps(const std::vector<Step> &read, const std::vector<Step> &again)
{
    size_t j = 0;
    for (const Step &step : read) {
        if (step.kind == Step::Kind::DeleteValue)
            continue;
        if (j == again.size())
            return false;
        const Step &other = again[j++];
        if (other.kind != step.kind || other.text != step.text ||
            (step.kind == Step::Kind::SetValue && (other.type != step.type || other.data != step.data)))
            return false;
    }
    return j == again.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    std::vector<Step> steps;
    NtvRegFile::Fault fault;
    if (NtvRegFile::Read(bytes, Collect(steps), fault)) {
        for (NtvRegFile::HexLines lines : {NtvRegFile::HexLines::One, NtvRegFile::HexLines::Wrapped}) {
            std::vector<Step> again;
            NtvFuzzCheck(NtvRegFile::Read(Written(steps, lines), Collect(again), fault),
                         "the reader reads what was written");
            NtvFuzzCheck(SameSteps(steps, again), "what was written reads back as the same steps");
        }
    } else {
        NtvFuzzCheck(!fault.what.empty() && fault.line <= fault.lastLine, "a refused file is named with its fault");
    }

    auto root = std::make_unique<NtvWinRegKey>("");
    std::string error;
    if (!NtvWinRegFile::Apply(bytes, root, &error)) {
        NtvFuzzCheck(root->Subkeys().empty() && root->Values().empty(), "a refused file leaves the tree as it was");
        NtvFuzzCheck(!error.empty(), "a refused file is named with its fault");
    }
    try {
        NtvRegistryFile::Parse(bytes, "fuzz.reg");
    } catch (const NtvAppError &e) {
        NtvFuzzCheck(std::string(e.what()).find("fuzz.reg") != std::string::npos, "a parse fault names the file");
    }
    return 0;
}
