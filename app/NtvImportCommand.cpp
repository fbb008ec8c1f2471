/*
 * Converts a MusicXML file into a score file. The text is built in memory and loaded into the host
 * as a trial, and only then written, so a score that the host refuses produces no output. Warnings
 * go to standard error, which leaves standard output to the score itself when no --out is given.
 */
#include "app/NtvImportCommand.h"

#include <cstdio>

#include "app/NtvAppError.h"
#include "app/musicxml/NtvMusicXmlSource.h"
#include "app/NtvOutputFiles.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"
#include "sdk/NtvVersion.h"

int NtvImportCommand::Run(NtvAppArgs &args)
{
    std::string input, out;
    while (!args.Done()) {
        const std::string word = args.Take();
        if (word == "--out")
            out = args.Path(word);
        else if (word.rfind("--", 0) != 0 && input.empty())
            input = word;
        else
            NtvAppArgs::Unknown("import", word);
    }
    if (input.empty())
        throw NtvAppError("import needs a MusicXML file: notavia import SCORE.musicxml|SCORE.mxl [--out FILE]", 2);

    const NtvMusicXmlSource source = NtvMusicXmlSource::Read(input);
    const NtvMusicXmlScore &score = source.m_score;
    // The score file keeps its source, so that run and export write that file back whole.
    const std::string text = source.WithSource(score.ToJson().dump(2) + "\n");
    // The score must open in the host before it is written.
    std::string error;
    // The text is loaded under the input's name; a refusal ends the command with status 2.
    if (!NtvScoreFile::LoadText(NtvHost::Get(), text, input, NTV_HOST_DEFAULT_VERSION, error))
        throw NtvAppError(input + ": the host cannot open the score read from it: " + error, 2);

    for (const std::string &warning : score.m_warnings)
        std::fprintf(stderr, "notavia: warning: %s\n", warning.c_str());
    if (out.empty()) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    NtvOutputFiles files;
    files.Add(out, text, "score");
    // Committed before the summary is printed, so the summary appears only once Commit has
    // returned.
    files.Commit();
    // An empty m_systemStarts is reported as the layout rule instead of as 0 systems. The
    // temporary string behind c_str() lives until the printf call ends.
    std::printf("%s: %zu parts, %zu measures, %zu groups, %s into %s\n", input.c_str(), score.m_parts.size(),
                score.m_times.size(), score.m_groups.size(),
                score.m_systemStarts.empty() ? "systems by the layout rule"
                                             : (std::to_string(score.m_systemStarts.size()) + " systems").c_str(),
                out.c_str());
    std::fflush(stdout);
    return 0;
}
