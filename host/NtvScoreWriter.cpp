/*
 * Streams the host's open documents as one JSON text, built by hand so that no tree of the whole
 * score is held in memory. Write collects the document ids, then has WriteDocument put the first
 * document's keys straight into the root object and each other document's into an object of its
 * own. WriteDocument leaves its braces to Write.
 */
#include "host/NtvScoreWriter.h"

#include <nlohmann/json.hpp>

#include "host/NtvCodePage.h"
#include "host/NtvHost.h"
#include "host/NtvHostDocument.h"
#include "host/NtvScoreJson.h"

using json = nlohmann::json;
using Bytes = NtvHostDocument::Bytes;
void NtvScoreWriter::Write(NtvHost &host, std::ostream &out)
{
    out << "{\n";
    std::vector<int32_t> ids;
    for (int32_t id = host.NextDocument(0); id != 0; id = host.NextDocument(id))
        ids.push_back(id);
    // With no document open the output is still a valid object, holding an empty record list.
    if (ids.empty()) {
        out << "  \"records\": []\n}\n";
        return;
    }
    WriteDocument(out, *host.Document(ids[0]), host, true, "  ");
    if (ids.size() > 1) {
        out << ",\n  \"documents\": [";
        for (size_t i = 1; i < ids.size(); ++i) {
            out << (i > 1 ? ",\n" : "\n") << "    {\n";
            WriteDocument(out, *host.Document(ids[i]), host, false, "      ");
            out << "\n    }";
        }
        out << "\n  ]";
    }
    out << "\n}\n";
}

void NtvScoreWriter::WriteDocument(std::ostream &out, NtvHostDocument &doc, NtvHost &host, bool first,
                                   const std::string &indent)
{
    out << indent << "\"hostVersion\": \"" << NtvScoreJson::Hex8(doc.HostVersion()) << "\",\n";
    out << indent << "\"measuresPerSystem\": " << doc.MeasuresPerSystem() << ",\n";
    if (first) {
        out << indent << "\"pageView\": " << (host.PageView() ? "true" : "false") << ",\n";
        // Part 0 is left out, so NtvScoreSettings::Read leaves hasPart unset for it.
        if (host.PartId() != 0)
            out << indent << "\"partId\": " << host.PartId() << ",\n";
    }
    if (!doc.Fonts().empty()) {
        out << indent << "\"fonts\": [";
        bool comma = false;
        for (const auto &[number, name] : doc.Fonts()) {
            // Going through json adds the quotes and escapes; dump needs valid UTF-8, hence the
            // conversion first.
            out << (comma ? ", " : "") << "{ \"number\": " << number
                << ", \"name\": " << json(NtvCodePage::ToUtf8(name)).dump() << " }";
            comma = true;
        }
        out << "],\n";
    }
    // The records come last and end without a comma, so Write can either add "documents" or close
    // the object.
    out << indent << "\"records\": [";
    bool comma = false;
    doc.RawForEach([&](uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data) {
        out << (comma ? ",\n" : "\n") << indent << "  { \"tag\": \"" << NtvScoreJson::Hex8(tag) << "\", \"keys\": [";
        for (size_t i = 0; i < keys.size(); ++i)
            out << (i ? ", " : "") << keys[i];
        out << "], \"data\": \"" << NtvScoreJson::ToHex(data) << "\" }";
        comma = true;
    });
    out << "\n" << indent << "]";
}
