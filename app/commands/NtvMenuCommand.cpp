/*
 * Takes the module through a short life in the host and reports its menu. The built-in score and
 * the optional selection are set up first, so that the module is asked about its items with a
 * document open. Load, Version, Init, ListMenu and Terminate follow in that order inside a
 * registry session. The results are then printed, and the registry and report files are put in
 * place last.
 */
#include "app/commands/NtvMenuCommand.h"

#include <cstdio>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/NtvAppError.h"
#include "app/NtvAppOptions.h"
#include "app/NtvModuleLoader.h"
#include "app/NtvOutputFiles.h"
#include "app/NtvPick.h"
#include "app/NtvRegistrySession.h"
#include "app/NtvSelectionSpec.h"
#include "host/NtvCodePage.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"

namespace {

/* The score the menu is listed over: two staves, eight measures in two systems. */
const char *const kBuiltInScore = R"({
  "measures": 8,
  "timeSignature": [4, 1024],
  "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." },
              { "id": 2, "full": "Oboe", "abbrev": "Ob." } ]
})";

// 255 becomes 0x000000FF; the ten characters and the closing zero fit the buffer.
std::string Hex(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", value);
    return buffer;
}

} // namespace

int NtvMenuCommand::Run(NtvAppArgs &args) {
    uint32_t hostVersion = NTV_HOST_DEFAULT_VERSION;
    std::string registry, report;
    std::optional<std::string> select;
    NtvAppOptions("menu")
        .HostVersion(hostVersion)
        .Path("--registry", registry)
        .Value("--select", select)
        .Path("--report", report)
        .Read(args);
    std::optional<NtvSelectionSpec> selection;
    // Parsed before the host is touched, so a malformed selection is refused before the module is
    // loaded.
    if (select) {
        selection = NtvSelectionSpec::Parse(*select);
    }

    NtvHost &host = NtvHost::Get();
    std::string error;
    if (!NtvScoreFile::LoadText(host, kBuiltInScore, "built-in score", hostVersion, error)) {
        throw NtvAppError(error, NtvExitStatus::kCannotHere);
    }
    NtvHostDocument *document = host.CurrentDocument();
    if (!document) {
        throw NtvAppError("the built-in score opened no document", NtvExitStatus::kCannotHere);
    }
    if (selection) {
        document->SetSelection(selection->ToRegion(document->MeasureCount(),
                                                   static_cast<int16_t>(document->StaffList(selection->List()).size())));
    }

    // The session opens before Load and finishes after Terminate, so it spans the calls made to
    // the module.
    NtvRegistrySession session(registry);
    NtvModuleLoader module;
    module.Load();
    host.SetModuleInstance(module.Instance());

    const uint32_t answered = module.Version(hostVersion);
    uint32_t flags = 0;
    if (!module.Init(host.FrameWindow(), &flags)) {
        throw NtvAppError("the module's NotaviaExtensionInit answered 0", NtvExitStatus::kCannotHere);
    }
    // ListMenu needs the initialised module, so the list is taken before Terminate and printed
    // afterwards.
    const std::vector<NtvPickMenuItem> entries = NtvPick::ListMenu(module, host);
    module.Terminate(0);
    const std::optional<std::string> registryText = session.Finish();

    std::printf("host version %s, the module answered %s; host flags %s\n", Hex(hostVersion).c_str(),
                Hex(answered).c_str(), Hex(flags).c_str());
    if (selection) {
        // Read back from the document, so defaults appear filled in: --select 3 prints measures
        // 3-3, staff list 0, slots 1-2.
        const NtvHostRegion &region = *document->Selection();
        std::printf("selection: measures %d-%d, staff list %d, slots %d-%d\n", region.start.measure,
                    region.end.measure, region.start.list, region.start.slot, region.end.slot);
    } else {
        std::printf("selection: none\n");
    }
    std::printf("menu items: %zu\n", entries.size());
    for (const NtvPickMenuItem &entry : entries) {
        std::printf("  [%d] %s (%s)\n      %s\n", entry.index, NtvCodePage::ToUtf8(entry.text).c_str(),
                    entry.enabled ? "enabled" : "disabled", NtvCodePage::ToUtf8(entry.description).c_str());
    }
    NtvOutputFiles outputs;
    outputs.Input(registry, "registry");
    // Without text from the session no registry file is staged.
    if (registryText) {
        // The same path was named as an input above, so replacing it has to be asked for.
        outputs.Add(registry, *registryText, "registry", NtvOutputFiles::OverInput::Replace);
    }
    if (!report.empty()) {
        nlohmann::json json;
        json["hostVersion"] = Hex(hostVersion);
        json["moduleVersion"] = Hex(answered);
        json["hostFlags"] = flags;
        // Set to an array at once, so that a module without items gives [] and not null.
        json["menu"] = nlohmann::json::array();
        for (const NtvPickMenuItem &entry : entries) {
            json["menu"].push_back({{"index", entry.index},
                                    {"text", NtvCodePage::ToUtf8(entry.text)},
                                    {"description", NtvCodePage::ToUtf8(entry.description)},
                                    {"enabled", entry.enabled}});
        }
        outputs.Add(report, json.dump(2) + "\n", "report");
    }
    // Comes before Commit, so that the files are not put in place when the listing was lost.
    NtvOutputFiles::CheckStandardOutput();
    outputs.Commit();
    return NtvExitStatus::kDone;
}
