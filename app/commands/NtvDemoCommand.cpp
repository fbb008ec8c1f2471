/*
 * Runs one pick on a bundled score and shows a single system as it was and as it became. The
 * systems are drawn into one list before the pick and into a second after it, and the same index
 * selects the system from both. The text goes to standard output as the run proceeds; the picture
 * is built from both lists at the end and put in place after that. A failure before then is
 * thrown, so the picture is not committed.
 */
#include "app/commands/NtvDemoCommand.h"

#include <cstdio>
#include <sys/stat.h>

#include "app/NtvAppError.h"
#include "app/NtvAppOptions.h"
#include "app/NtvDemoScore.h"
#include "app/NtvOutputFiles.h"
#include "app/NtvPick.h"
#include "app/NtvReport.h"
#include "app/commands/NtvCommandSteps.h"
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"

namespace {

bool IsDirectory(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0 && (info.st_mode & S_IFDIR);
}

// The index comes from the list drawn before the pick; should the later list be shorter, the
// result is empty instead of a read past its end.
std::vector<NtvDrawnSystem> OneSystem(const std::vector<NtvDrawnSystem> &systems, size_t index)
{
    return index < systems.size() ? std::vector<NtvDrawnSystem>{systems[index]} : std::vector<NtvDrawnSystem>{};
}

} // namespace

int NtvDemoCommand::Run(NtvAppArgs &args)
{
    NtvPickOptions options;
    options.answer = NtvPickOptions::Answer::Close; /* the pick asks nothing; never wait */
    std::string svg;
    NtvAppOptions("demo").HostVersion(options.hostVersion).Path("--svg", svg).Read(args);
    if (svg.empty())
        svg = IsDirectory("build") ? "build/notavia-demo.svg" : "notavia-demo.svg";

    NtvHost &host = NtvHost::Get();
    std::string error;
    std::vector<int32_t> opened;
    // The score is built in, so a failure here is not reported as bad input.
    if (!NtvScoreFile::LoadText(host, NtvDemoScore::Text(), NtvDemoScore::Name(), options.hostVersion, error, &opened))
        throw NtvAppError(error, NtvExitStatus::kCannotHere);
    NtvHostDocument &document = *host.Document(opened.front());
    const bool pageViewOfScore = NtvCommandSteps::PageViewOfScore(host);

    // Taken before the pick, because the pick may change the document.
    const std::vector<NtvDrawnSystem> before = NtvDrawing::Systems(document, pageViewOfScore);
    if (before.size() < 2)
        throw NtvAppError(std::string(NtvDemoScore::Name()) + " has fewer than two systems",
                          NtvExitStatus::kCannotHere);
    // With two systems the index is 1 and with five it is 2, so the first system is never the
    // target.
    const size_t middle = before.size() / 2;
    const NtvDrawnSystem &target = before[middle];

    NtvHostRegion selection{};
    // The selection covers staff list 0 from its first slot to its last in one measure: with a
    // first measure of 33 it starts and ends in measure 33.
    selection.start = {0, 1, target.firstMeasure, 0};
    selection.end = {0, static_cast<int16_t>(document.StaffList(0).size()), target.firstMeasure, NTV_END_OF_MEASURE};
    document.SetSelection(selection);

    char line[256];
    std::snprintf(line, sizeof line, "%s: %zu staves, %d measures, %zu systems; host version 0x%08X\n",
                  NtvDemoScore::Name(), document.StaffList(0).size(), document.MeasureCount(), before.size(),
                  static_cast<unsigned>(options.hostVersion));
    std::fputs(line, stdout);
    std::printf("Picking Longtitle at measure %d, the first measure of system %d.\n\n", target.firstMeasure,
                target.number);
    std::printf("Before the pick:\n%s\n", NtvDrawing::Text(OneSystem(before, middle)).c_str());
    std::fflush(stdout);

    const NtvPickOutcome outcome = NtvPick::Run(host, options);
    const std::vector<NtvDrawnSystem> after = NtvDrawing::Systems(document, pageViewOfScore);
    std::printf("%s\nAfter the pick:\n%s\n", NtvReport::Summary(outcome).c_str(),
                NtvDrawing::Text(OneSystem(after, middle)).c_str());

    const std::string title = "System " + std::to_string(target.number) + " of " + NtvDemoScore::Name();
    NtvOutputFiles outputs;
    outputs.Add(svg,
                NtvDrawing::Svg({{title + ", before the pick", OneSystem(before, middle)},
                                 {title + ", after the pick (edit \"" + outcome.editDescription + "\", " +
                                      outcome.editState + ")",
                                  OneSystem(after, middle)}}),
                "picture");
    // The picture is put in place only when what was said reached standard output.
    NtvOutputFiles::CheckStandardOutput();
    outputs.Commit();
    // Said after Commit, so that the line is not printed when putting the picture in place throws.
    std::printf("The picture is in %s (open it in a web browser).\n", svg.c_str());
    std::fflush(stdout);
    return outcome.changed ? NtvExitStatus::kDone : NtvExitStatus::kChangedNothing;
}
