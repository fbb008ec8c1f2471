/*
 * Writes one opened score as MusicXML, to standard output or to a file. Open fills source when the
 * score came from MusicXML, and that decides between patching the source text and exporting the
 * host's document.
 */
#include "app/commands/NtvExportCommand.h"

#include <cstdio>
#include <iostream>
#include <optional>

#include "app/NtvAppError.h"
#include "app/NtvAppOptions.h"
#include "app/NtvOutputFiles.h"
#include "app/musicxml/NtvMusicXmlSource.h"
#include "host/NtvHost.h"
#include "sdk/NtvVersion.h"

int NtvExportCommand::Run(NtvAppArgs &args)
{
    uint32_t hostVersion = NTV_HOST_DEFAULT_VERSION;
    std::string score, musicxml;
    NtvAppOptions("export").Score(score, hostVersion).Path("--musicxml", musicxml).Read(args);
    NtvHost &host = NtvHost::Get();
    std::optional<NtvMusicXmlSource> source;
    const NtvHostDocument &document = NtvMusicXmlSource::Open(host, score, hostVersion, source);
    if (musicxml.empty()) {
        if (source) {
            const std::string text = source->Patched(host, document, false);
            std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        } else {
            NtvMusicXmlSource::Export(host, document, score, std::cout);
        }
        std::cout.flush();
        return NtvExitStatus::kDone;
    }
    // The file is staged first, so an error in Stage throws before Commit puts anything in place.
    NtvOutputFiles files;
    files.Input(score, "score");
    // A null source stands for a score without MusicXML behind it.
    NtvMusicXmlSource::Stage(files, musicxml, host, document, source ? &*source : nullptr, score, true);
    files.Commit();
    return NtvExitStatus::kDone;
}
