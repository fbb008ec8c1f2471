#include "app/commands/NtvRenderCommand.h"

#include "app/NtvAppError.h"
#include "app/NtvAppOptions.h"
#include "app/NtvOutputFiles.h"
#include "app/commands/NtvCommandSteps.h"
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"

int NtvRenderCommand::Run(NtvAppArgs &args)
{
    uint32_t hostVersion = NTV_HOST_DEFAULT_VERSION;
    std::string score, svg;
    NtvAppOptions("render").Score(score, hostVersion).Path("--svg", svg).Read(args);
    NtvHost &host = NtvHost::Get();
    const NtvHostDocument &document = NtvCommandSteps::OpenScore(host, score, hostVersion);
    const bool pageViewOfScore = NtvCommandSteps::PageViewOfScore(host);

    /* Both outputs are written a system at a time, so a large score is never held as text. */
    NtvOutputFiles outputs;
    outputs.Input(score, "score");
    if (!svg.empty())
        NtvDrawing::Svg(document, pageViewOfScore, score, outputs.Open(svg, "picture"));
    NtvCommandSteps::PrintSystems(document, pageViewOfScore);
    // The picture is put in place only when the listing reached standard output.
    NtvOutputFiles::CheckStandardOutput();
    outputs.Commit();
    return NtvExitStatus::kDone;
}
