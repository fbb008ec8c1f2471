#include "app/commands/NtvImportCommand.h"

#include <cstdio>

#include "app/NtvAppError.h"
#include "app/NtvAppOptions.h"
#include "app/NtvOutputFiles.h"
#include "app/NtvProgress.h"
#include "app/musicxml/NtvMusicXmlSource.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"
#include "sdk/NtvVersion.h"

namespace {

/* "1 part", "3 parts". */
std::string Counted(size_t count, const std::string &noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

} // namespace

int NtvImportCommand::Run(NtvAppArgs &args)
{
    std::string input, out;
    NtvAppOptions("import")
        .Path("--out", out)
        .Operand(input, "import needs a MusicXML file: notavia import SCORE.musicxml|SCORE.mxl [--out FILE]")
        .Read(args);

    NtvProgress progress("import");
    progress.Stage("reading " + input);
    const NtvMusicXmlSource source = NtvMusicXmlSource::Read(input);
    const NtvMusicXmlScore &score = source.m_score;
    progress.Stage("opening the score in the host");
    // The score file keeps its source, so that run and export write that file back whole.
    const std::string text = source.WithSource(score.ToJson().dump(2) + "\n");
    // The score must open in the host before it is written.
    std::string error;
    if (!NtvScoreFile::LoadText(NtvHost::Get(), text, input, NTV_HOST_DEFAULT_VERSION, error))
        throw NtvAppError(input + ": the host cannot open the score read from it: " + error, NtvExitStatus::kBadInput);

    progress.Clear();
    for (const std::string &warning : score.m_warnings)
        std::fprintf(stderr, "notavia: warning: %s\n", warning.c_str());
    if (out.empty()) {
        std::fputs(text.c_str(), stdout);
        return NtvExitStatus::kDone;
    }
    progress.Stage("writing " + out);
    NtvOutputFiles files;
    files.Input(input, "MusicXML");
    files.Add(out, text, "score");
    const std::string systems = score.m_systemStarts.empty() ? "systems by the layout rule"
                                                             : Counted(score.m_systemStarts.size(), "system");
    std::printf("%s: %s, %s, %s, %s into %s\n", input.c_str(), Counted(score.m_parts.size(), "part").c_str(),
                Counted(score.m_times.size(), "measure").c_str(), Counted(score.m_groups.size(), "group").c_str(),
                systems.c_str(), out.c_str());
    // The line is said before the file is put in place, which happens only when it arrived.
    progress.Clear();
    NtvOutputFiles::CheckStandardOutput();
    files.Commit();
    return NtvExitStatus::kDone;
}
