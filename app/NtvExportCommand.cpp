/*
 * Writes an opened score as MusicXML. Export gets the drawn systems from NtvDrawing, hands them to
 * the writer with the document, and prints the writer's warnings on standard error, apart from the
 * XML. Run parses the words, opens the score, and sends the result to standard output or, through
 * Stage, to a file it then commits.
 */
#include "app/NtvExportCommand.h"

#include <cstdio>
#include <iostream>
#include <vector>

#include "app/NtvAppError.h"
#include "app/musicxml/NtvMusicXmlWriter.h"
#include "app/NtvOutputFiles.h"
#include "app/NtvRunCommand.h"
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "sdk/NtvVersion.h"

namespace {

void Export(const NtvHost &host, const NtvHostDocument &document, std::ostream &out)
{
    // The second argument is true only in page view with a part id of 0 or below.
    const std::vector<NtvDrawnSystem> systems = NtvDrawing::Systems(document, host.PageView() && host.PartId() <= 0);
    std::vector<std::string> warnings;
    NtvMusicXmlWriter::Write(document, systems, out, warnings);
    for (const std::string &warning : warnings)
        std::fprintf(stderr, "notavia: warning: %s\n", warning.c_str());
}

} // namespace

void NtvExportCommand::Stage(NtvOutputFiles &files, const std::string &path, const NtvHost &host,
                             const NtvHostDocument &document)
{
    // Nothing is committed here: the caller does that, and can stage other outputs in the same set
    // first.
    Export(host, document, files.Open(path, "MusicXML"));
}

int NtvExportCommand::Run(NtvAppArgs &args)
{
    uint32_t hostVersion = NTV_HOST_DEFAULT_VERSION;
    std::string score, musicxml;
    // An empty score means that none was given yet, so a second plain word is refused as unknown.
    while (!args.Done()) {
        const std::string word = args.Take();
        if (word == "--host-version")
            hostVersion = NtvAppArgs::ParseVersion(word, args.Value(word));
        else if (word == "--musicxml")
            musicxml = args.Path(word);
        else if (word.rfind("--", 0) != 0 && score.empty())
            score = word;
        else
            NtvAppArgs::Unknown("export", word);
    }
    if (score.empty())
        throw NtvAppError("export needs a score file: notavia export SCORE [--host-version V] [--musicxml FILE]", 2);
    NtvHost &host = NtvHost::Get();
    const NtvHostDocument &document = NtvRunCommand::OpenScore(host, score, hostVersion);
    if (musicxml.empty()) {
        Export(host, document, std::cout);
        std::cout.flush();
        return 0;
    }
    NtvOutputFiles files;
    // The score is named as an input before Stage opens the output, since the help promises that
    // no output may name a file the command reads.
    files.Input(score, "score");
    Stage(files, musicxml, host, document);
    files.Commit();
    return 0;
}
