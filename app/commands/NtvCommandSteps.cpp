/*
 * Wraps host and drawing calls for the commands: a load failure becomes an exception, and drawn
 * systems go straight to standard output.
 */
#include "app/commands/NtvCommandSteps.h"

#include <iostream>

#include "app/NtvAppError.h"
#ifdef NTV_WITH_MUSICXML
#include "app/musicxml/NtvMusicXmlSource.h"
#endif
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"

NtvHostDocument &NtvCommandSteps::OpenScore(NtvHost &host, const std::string &path, uint32_t hostVersion)
{
#ifdef NTV_WITH_MUSICXML
    // The source ends with this call; a caller that needs it, as export does, calls
    // NtvMusicXmlSource::Open itself.
    std::optional<NtvMusicXmlSource> source;
    return NtvMusicXmlSource::Open(host, path, hostVersion, source);
#else
    std::string error;
    if (!NtvScoreFile::Load(host, path, hostVersion, error))
        throw NtvAppError(error, NtvExitStatus::kBadInput);
    NtvHostDocument *document = host.Document(host.NextDocument(0));
    if (!document)
        throw NtvAppError(path + ": opened no document", NtvExitStatus::kBadInput);
    return *document;
#endif
}

bool NtvCommandSteps::PageViewOfScore(const NtvHost &host)
{
    // A part id of 0 or less counts as the score.
    return host.PageView() && host.PartId() <= 0;
}

void NtvCommandSteps::PrintSystems(const NtvHostDocument &document, bool pageViewOfScore)
{
    NtvDrawing::ForEachSystem(document, pageViewOfScore, [](const NtvDrawnSystem &s) {
        NtvDrawing::Text(s, std::cout);
        // Tells ForEachSystem whether standard output still takes text.
        return static_cast<bool>(std::cout);
    });
}
