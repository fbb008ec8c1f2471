#include "host/NtvScoreFile.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "host/NtvHost.h"
#include "host/NtvHostDocument.h"
#include "host/NtvInputFile.h"
#include "host/NtvScoreCompiler.h"
#include "host/NtvScoreJson.h"
#include "host/NtvScoreKeyCheck.h"
#include "host/NtvScoreRecords.h"
#include "host/NtvScoreSettings.h"
#include "host/NtvScoreWriter.h"

using json = nlohmann::json;
using Refusal = NtvScoreJson::Refusal;

namespace {

/* One score of the file, by its lossless records when it has them, else by its
 * readable part. */
void LoadScore(NtvHostDocument &doc, const json &score, const std::string &where, uint32_t hostVersion,
               NtvScoreSettings &settings)
{
    NtvScoreJson::Object(score, where.empty() ? "the file" : where);
    if (NtvScoreJson::Opt(score, "records"))
        NtvScoreRecords::Load(doc, score, where, hostVersion, settings);
    else
        NtvScoreCompiler(doc, where).Compile(score, settings);
}

/* Line and column of a byte offset, for JSON syntax errors. */
std::string LineColumn(const std::string &text, size_t byte)
{
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

} // namespace

bool NtvScoreFile::Load(NtvHost &host, const std::string &path, uint32_t hostVersion, std::string &error)
{
    std::string text, why;
    switch (NtvInputFile::Read(path, kMaxFileSize, "score files", text, why)) {
    case NtvInputFile::Status::Read: return LoadText(host, text, path, hostVersion, error);
    case NtvInputFile::Status::Missing: why = "No such file or directory"; break;
    case NtvInputFile::Status::Failed: break;
    }
    error = path + ": cannot be read: " + why;
    return false;
}

bool NtvScoreFile::LoadText(NtvHost &host, const std::string &text, const std::string &name, uint32_t hostVersion,
                            std::string &error, std::vector<int32_t> *opened)
{
    json root;
    try {
        NtvScoreKeyCheck keys;
        json::sax_parse(text, &keys);
        root = json::parse(text);
    } catch (const Refusal &r) {
        error = name + ": " + r.where + ": " + r.what;
        return false;
    } catch (const json::parse_error &e) {
        std::string what = e.what();
        const size_t at = what.find("syntax error");
        if (at != std::string::npos)
            what = what.substr(at);
        error = name + ":" + LineColumn(text, e.byte) + ": not JSON: " + what;
        return false;
    } catch (const json::exception &e) {
        // The reader's other refusals, such as a number too large for any type.
        error = name + ": not JSON: " + e.what();
        return false;
    }
    std::vector<int32_t> ids;
    NtvScoreSettings settings;
    try {
        if (!root.is_object())
            NtvScoreJson::Refuse("the file", std::string("expected an object, found ") + NtvScoreJson::TypeName(root));
        std::vector<std::pair<const json *, std::string>> scores{{&root, ""}};
        if (const json *more = NtvScoreJson::Opt(root, "documents")) {
            NtvScoreJson::Array(*more, "documents");
            for (size_t i = 0; i < more->size(); ++i) {
                if ((*more)[i].is_object() && NtvScoreJson::Opt((*more)[i], "documents"))
                    NtvScoreJson::Refuse(NtvScoreJson::Index("documents", i) + ".documents", "documents do not nest");
                scores.emplace_back(&(*more)[i], NtvScoreJson::Index("documents", i));
            }
        }
        for (const auto &[score, where] : scores) {
            const int32_t id = host.NewDocument(hostVersion);
            ids.push_back(id);
            LoadScore(*host.Document(id), *score, where, hostVersion, settings);
        }
    } catch (const Refusal &r) {
        for (int32_t id : ids)
            host.CloseDocument(id);
        error = name + ": " + r.where + ": " + r.what;
        return false;
    } catch (const json::exception &e) {
        for (int32_t id : ids)
            host.CloseDocument(id);
        error = name + ": " + e.what();
        return false;
    }
    if (settings.hasPageView)
        host.SetPageView(settings.pageView);
    if (settings.hasPart)
        host.SetPartId(settings.part);
    host.SetCurrentDocument(ids.front());
    if (opened)
        *opened = ids;
    return true;
}

std::string NtvScoreFile::SaveText(NtvHost &host)
{
    std::ostringstream out;
    Save(host, out);
    return out.str();
}

void NtvScoreFile::Save(NtvHost &host, std::ostream &out)
{
    NtvScoreWriter::Write(host, out);
}
