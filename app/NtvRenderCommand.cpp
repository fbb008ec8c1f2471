/*
 * Draws a score file without running a pick. The score is opened by NtvRunCommand::OpenScore, as
 * the run command can do, and its systems are drawn once, then printed as text and, with --svg,
 * also written as a picture.
 */
#include "app/NtvRenderCommand.h"

#include <cstdio>
#include <fstream>

#include "app/NtvAppError.h"
#include "app/NtvRunCommand.h"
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
            svg = args.Value(word);
        else if (word.rfind("--", 0) != 0 && score.empty())
            score = word;
        else
            NtvAppArgs::Unknown("render", word);
    }
    if (score.empty())
        throw NtvAppError("render needs a score file: notavia render SCORE [--host-version V] [--svg FILE]", 2);
    NtvHost &host = NtvHost::Get();
    const NtvHostDocument &document = NtvRunCommand::OpenScore(host, score, hostVersion);
    // The flag is true only in page view with no part id above 0.
    const std::vector<NtvDrawnSystem> systems = NtvDrawing::Systems(document, host.PageView() && host.PartId() <= 0);
    std::fputs(NtvDrawing::Text(systems).c_str(), stdout);
    std::fflush(stdout);
    if (!svg.empty()) {
        std::ofstream out(svg, std::ios::binary | std::ios::trunc);
        out << NtvDrawing::Svg({{score, systems}});
        // Flushing pushes the buffered bytes out, so a late write error shows in the stream state
        // tested next.
        out.flush();
        if (!out)
            throw NtvAppError("cannot write the picture " + svg);
    }
    return 0;
}
