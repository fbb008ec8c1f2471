// A host document written as MusicXML: the time signatures and staff names it reads
// from the host's records.
#ifdef NTV_WITH_MUSICXML
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/musicxml/NtvMusicXmlWriter.h"
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"
#include "sdk/NtvVersion.h"

namespace {

/* Three eighths, with measure 2 in five quarters: no two fields of a measure's time
 * signature agree, so a field read from the wrong place shows. */
const char *const kScore = R"({
  "measures": 3,
  "timeSignature": [3, 512],
  "timeSignatures": [{"measure": 2, "through": 2, "timeSignature": [5, 1024]}],
  "measuresPerSystem": 3,
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." } ]
})";

/* kScore opened in the host and written as MusicXML; the host is left empty. */
std::string Written()
{
    NtvHost &host = NtvHost::Get();
    host.Reset();
    std::string error;
    EXPECT_TRUE(NtvScoreFile::LoadText(host, kScore, "score.json", NTV_HOST_DEFAULT_VERSION, error)) << error;
    std::ostringstream out;
    std::vector<std::string> warnings;
    if (const NtvHostDocument *doc = host.CurrentDocument())
        NtvMusicXmlWriter::Write(*doc, NtvDrawing::Systems(*doc, false), out, warnings);
    host.Reset();
    return out.str();
}

TEST(NtvMusicXmlWriter, EachMeasureHasItsTimeSignatureAndThePartItsNames)
{
    const std::string xml = Written();
    EXPECT_NE(xml.find("<divisions>2</divisions>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<beats>3</beats>\n          <beat-type>8</beat-type>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<beats>5</beats>\n          <beat-type>4</beat-type>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<part-name>Flute</part-name>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<part-abbreviation>Fl.</part-abbreviation>"), std::string::npos) << xml;
}

} // namespace
#endif
