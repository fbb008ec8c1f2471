#include "app/commands/NtvRenderCommand.h"

#include <iostream>

#include "app/NtvAppError.h"
#include "app/NtvOutputFiles.h"
#include "app/commands/NtvRunCommand.h"
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"

int NtvRenderCommand::Run(NtvAppArgs &args)
{
    uint32_t hostVersion = NTV_HOST_DEFAULT_VERSION;
    std::string score, svg;
    while (!args.Done()) {
        const std::string word = args.Take();
        if (word == "--host-version")
            hostVersion = NtvAppArgs::ParseVersion(word, args.Value(word));
        else if (word == "--svg")
            svg = args.Path(word);
        else if (word.rfind("--", 0) != 0 && score.empty())
            score = word;
        else
            NtvAppArgs::Unknown("render", word);
    }
    if (score.empty())
        throw NtvAppError("render needs a score file: notavia render SCORE [--host-version V] [--svg FILE]", NtvExitStatus::kBadInput);
    NtvHost &host = NtvHost::Get();
    const NtvHostDocument &document = NtvRunCommand::OpenScore(host, score, hostVersion);
    const bool pageViewOfScore = host.PageView() && host.PartId() <= 0;

    /* Both outputs are written a system at a time, so a large score is never held as text. */
    NtvOutputFiles outputs;
    outputs.Input(score, "score");
    if (!svg.empty())
        NtvDrawing::Svg(document, pageViewOfScore, score, outputs.Open(svg, "picture"));
    NtvDrawing::ForEachSystem(document, pageViewOfScore, [](const NtvDrawnSystem &s) {
        NtvDrawing::Text(s, std::cout);
        return static_cast<bool>(std::cout);
    });
    // The picture is put in place only when the listing reached standard output.
    NtvOutputFiles::CheckStandardOutput();
    outputs.Commit();
    return NtvExitStatus::kDone;
}
