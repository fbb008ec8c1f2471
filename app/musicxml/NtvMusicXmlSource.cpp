/*
 * Opens a score file or a MusicXML file in the host, keeps the MusicXML bytes beside it, and
 * writes the result back out. Open tells the two kinds apart by content; a MusicXML file is turned
 * into score text for the host, while a score file may carry its MusicXML as base64 under a key of
 * its root. Patched compares the systems the host now draws with the score first read and puts
 * just the differing names into the kept bytes. Stage picks the output form from the path's ending
 * and the musicxml flag, and falls back to Export when no source is kept.
 */
#include "app/musicxml/NtvMusicXmlSource.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>
#include <zip.h>

#include "app/NtvAppError.h"
#include "app/NtvOutputFiles.h"
#include "app/musicxml/NtvMusicXmlPatch.h"
#include "app/musicxml/NtvMusicXmlReader.h"
#include "app/musicxml/NtvMusicXmlWriter.h"
#include "app/musicxml/NtvMusicXmlText.h"
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "host/NtvHostBytes.h"
#include "host/NtvInputFile.h"
#include "host/NtvScoreFile.h"
#include "sdk/NtvRecords.h"

namespace {

constexpr const char *kSourceKey = "musicxmlSource";
constexpr const char *kMimeType = "application/vnd.recordare.musicxml";

[[noreturn]] void Refuse(const std::string &message) { throw NtvAppError(message, NtvExitStatus::kBadInput); }

bool IsZip(const std::string &bytes)
{
    // The second signature is that of an archive without entries, which begins with its end
    // record; it still counts as a zip, so it goes to Unzip and not to the XML reader.
    return bytes.size() >= 4 && (bytes.compare(0, 4, "PK\x03\x04", 4) == 0 || bytes.compare(0, 4, "PK\x05\x06", 4) == 0);
}

/* MusicXML by its content: a zip container, or text whose first markup is '<'. */
bool LooksLikeMusicXml(const std::string &bytes)
{
    if (IsZip(bytes))
        return true;
    size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // A UTF-16 byte order mark is enough by itself, since the byte-wise search for '<' below does
    // not fit two-byte characters.
    if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0))
        return true;
    // strchr also finds the terminating zero of its set, so a zero byte needs its own test or it
    // would be skipped as white space.
    while (at < bytes.size() && std::strchr(" \t\r\n", bytes[at]) && bytes[at] != '\0')
        ++at;
    return at < bytes.size() && bytes[at] == '<';
}

// A character's position is its 6-bit value; Base64 indexes the table and FromBase64 searches it,
// so both depend on this order.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::string &bytes)
{
    std::string out;
    // Each started group of 3 bytes becomes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        // Missing bytes count as zero bits and their characters become '='. The single byte 0x41
        // makes v 0x410000, whose first two sextets are both 16, so the text is "QQ==".
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[v & 63] : '=';
    }
    return out;
}

/* The bytes of base64 text; false when it is not base64. */
bool FromBase64(const std::string &text, std::string &bytes)
{
    if (text.size() % 4 != 0)
        return false;
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // A zero character is kept from strchr, which would match the table's terminator and
            // yield the value 64.
            const char *at = c ? std::strchr(kBase64, c) : nullptr;
            // Padding is taken just in the last two places of the last group, and once it has
            // begun no other character may follow. White space and line breaks are refused too.
            // Empty text passes and gives no bytes.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
                v <<= 6;
            } else if (at && !pad) {
                v = (v << 6) | static_cast<uint32_t>(at - kBase64);
            } else {
                return false;
            }
        }
        // Each '=' takes one byte off the group: "QQ==" has pad 2 and gives back just 0x41.
        bytes += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2)
            bytes += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1)
            bytes += static_cast<char>(v & 0xFF);
    }
    return true;
}

/* ---- zip containers -------------------------------------------------------------- */

struct ZipDiscard {
    // Discarding frees the archive without writing its changes, so an editor left by an exception
    // before Close writes nothing.
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
struct SourceFree {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};

/* A container written in memory: entries are added or replaced, then Close answers
 * the archive's bytes. Entries not touched are copied as they were stored. */
class ZipEditor {
public:
    // Null bytes start a new, empty archive; otherwise the given one is opened for editing. The
    // buffer is used in place, not copied, so *bytes must outlive the editor.
    ZipEditor(const std::string *bytes, const std::string &name) : m_name(name)
    {
        zip_error_t error;
        zip_error_init(&error);
        m_source.reset(bytes ? zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error)
                             : zip_source_buffer_create(nullptr, 0, 0, &error));
        if (!m_source)
            Fail(zip_error_strerror(&error));
        // The opened archive takes over one reference to the source and drops it when closed. The
        // extra reference keeps the source alive for Close, which reads the finished archive from
        // it.
        zip_source_keep(m_source.get());
        m_zip.reset(zip_open_from_source(m_source.get(), bytes ? 0 : ZIP_CREATE | ZIP_TRUNCATE, &error));
        if (!m_zip) {
            const std::string reason = zip_error_strerror(&error);
            zip_error_fini(&error);
            Fail(reason);
        }
        zip_error_fini(&error);
    }

    /* Sets entry to data (which must live until Close); stored uncompressed when store. */
    void Put(const std::string &entry, const std::string &data, bool store = false)
    {
        // The last argument 0 leaves the memory with the caller, and libzip reads it no sooner
        // than zip_close; hence data must live until then.
        zip_source_t *source = zip_source_buffer(m_zip.get(), data.data(), data.size(), 0);
        if (!source)
            Fail(zip_strerror(m_zip.get()));
        const zip_int64_t at = zip_name_locate(m_zip.get(), entry.c_str(), 0);
        zip_int64_t index = at;
        if (at >= 0) {
            // On success the archive owns the new source; on failure it is still ours and must be
            // freed here. Replacing keeps the entry's index, so the compression setting below
            // applies to the same entry in both branches.
            if (zip_file_replace(m_zip.get(), static_cast<zip_uint64_t>(at), source, 0) != 0) {
                zip_source_free(source);
                Fail(zip_strerror(m_zip.get()));
            }
        } else if ((index = zip_file_add(m_zip.get(), entry.c_str(), source, ZIP_FL_ENC_UTF_8)) < 0) {
            zip_source_free(source);
            Fail(zip_strerror(m_zip.get()));
        }
        if (store && zip_set_file_compression(m_zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
            Fail(zip_strerror(m_zip.get()));
    }

    std::string Close()
    {
        if (zip_close(m_zip.get()) != 0)
            Fail(zip_strerror(m_zip.get()));
        // A successful zip_close has already freed the handle, so the pointer must let go of it or
        // it would be discarded a second time. After a failed close the handle is still held and
        // gets discarded.
        m_zip.release(); // closed
        zip_source_t *source = m_source.get();
        std::string out;
        zip_stat_t st;
        if (zip_source_stat(source, &st) != 0 || zip_source_open(source) != 0)
            Fail("cannot read the container written");
        // The source now holds the written archive, so its size is asked for after the close. A
        // read that gives fewer bytes than that is refused, not returned cut short.
        out.resize(static_cast<size_t>(st.size));
        const zip_int64_t n = zip_source_read(source, out.data(), out.size());
        zip_source_close(source);
        if (n < 0 || static_cast<size_t>(n) != out.size())
            Fail("cannot read the container written");
        return out;
    }

private:
    [[noreturn]] void Fail(const std::string &reason) const
    {
        Refuse(m_name + ": cannot write the zip container (" + reason + ")");
    }

    std::string m_name;
    std::unique_ptr<zip_source_t, SourceFree> m_source;
    // Declared after m_source so that it is destroyed first, while the source it works on still
    // has our reference.
    std::unique_ptr<zip_t, ZipDiscard> m_zip;
};

/* A new container holding the score text as its one root file. */
std::string NewContainer(const std::string &xml, const std::string &name)
{
    static const std::string mime = kMimeType;
    static const std::string container =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container>\n  <rootfiles>\n"
        "    <rootfile full-path=\"score.musicxml\" media-type=\"application/vnd.recordare.musicxml+xml\"/>\n"
        "  </rootfiles>\n</container>\n";
    ZipEditor zip(nullptr, name);
    // The type entry goes in first and uncompressed, so its text stands readable near the start of
    // the file. The path in the container text must match the name of the score entry put last.
    zip.Put("mimetype", mime, true);
    zip.Put("META-INF/container.xml", container);
    zip.Put("score.musicxml", xml);
    return zip.Close();
}

/* ---- what the pick changed ------------------------------------------------------- */

/* Whether a system draws the full names: every staff its full name (in either slot),
 * and not simply the abbreviations that equal them: the full-name slot drawn, a name
 * other than the abbreviation, or the system's own staff list that older hosts give a
 * picked system (a score from MusicXML has none of its own). */
class FullNames {
public:
    explicit FullNames(const NtvHostDocument &doc) : m_doc(doc) {}

    bool DrawnIn(const NtvDrawnSystem &system)
    {
        if (system.staves.empty())
            return false;
        bool other = system.list != 0;
        for (const NtvDrawnName &drawn : system.staves) {
            const auto &[full, abbrev] = Names(drawn.id);
            // With full name "Violin" and abbreviation "Vln.", an abbreviation slot showing
            // "Violin" passes and sets other, while one showing "Vln." ends the search. If both
            // names are "Flute", that slot passes without setting other, so a system of such
            // staves alone does not count.
            if (!drawn.full && drawn.raw != full)
                return false;
            other = other || drawn.full || drawn.raw != abbrev;
        }
        return other;
    }

private:
    /* The staff's full and abbreviated names at measure 1, read once a staff. */
    const std::pair<std::string, std::string> &Names(int16_t staff)
    {
        // The returned reference stays valid while further staves are added, as a map does not
        // move its elements.
        auto it = m_names.find(staff);
        if (it == m_names.end())
            it = m_names.emplace(staff, std::make_pair(m_doc.StaffNameAt(staff, 1, true), m_doc.StaffNameAt(staff, 1, false))).first;
        return it->second;
    }

    const NtvHostDocument &m_doc;
    std::map<int16_t, std::pair<std::string, std::string>> m_names;
};

// Works out the name changes from two flags per system: whether the file already showed full names
// there, and whether the host draws them now. The first system is left out of both, and a system
// the file already showed in full gives no edit. With systems at measures 1, 5, 9 and 13, full
// names newly drawn at 5 give the full names at 5 and the abbreviations at 9; drawn at 5 and 9,
// they give full names at both and abbreviations at 13.
std::vector<NtvMusicXmlPatch::Edit> Edits(const NtvMusicXmlScore &score, const NtvHost &host,
                                          const NtvHostDocument &doc)
{
    const std::set<int16_t> shownFull(score.m_fullNameMeasures.begin(), score.m_fullNameMeasures.end());
    FullNames names(doc);
    std::vector<int16_t> firsts;
    std::vector<bool> before, after;
    NtvDrawing::ForEachSystem(doc, host.PageView() && host.PartId() <= 0, [&](const NtvDrawnSystem &system) {
        firsts.push_back(system.firstMeasure);
        before.push_back(firsts.size() > 1 && shownFull.count(system.firstMeasure) > 0);
        after.push_back(firsts.size() > 1 && names.DrawnIn(system));
        return true;
    });
    NtvMusicXmlPatch::Edit fulls, abbrevs;
    // Names are collected in part order, the same order in which Patched lists the part ids for
    // Apply.
    for (const NtvMusicXmlScore::Part &part : score.m_parts) {
        fulls.names.push_back(part.full);
        abbrevs.names.push_back(part.abbrev);
    }
    std::vector<NtvMusicXmlPatch::Edit> edits;
    for (size_t s = 1; s < firsts.size(); ++s) {
        if (!after[s] || before[s])
            continue;
        fulls.measure = firsts[s];
        edits.push_back(fulls);
        // The next system shows the abbreviations again, unless it shows full names itself.
        if (s + 1 < firsts.size() && !after[s + 1] && !before[s + 1]) {
            abbrevs.measure = firsts[s + 1];
            edits.push_back(abbrevs);
        }
    }
    return edits;
}

std::string ReadBytes(const std::string &path)
{
    std::string bytes, why;
    switch (NtvInputFile::Read(path, NtvMusicXmlSource::kMaxSize, "MusicXML files", bytes, why)) {
    case NtvInputFile::Status::Read: break;
    case NtvInputFile::Status::Missing: Refuse(path + ": cannot be read: No such file or directory");
    case NtvInputFile::Status::Failed: Refuse(path + ": cannot be read: " + why);
    }
    return bytes;
}

/* The score of a MusicXML file, read from its outline (the music blanked), which holds
 * all the reader takes for names and layout at a fraction of the cost; a text the
 * outline cannot be made of (UTF-16, or markup the scanner refuses) is read whole, so
 * that the reader says what is wrong. */
NtvMusicXmlScore ReadScore(const std::string &bytes, const std::string &name)
{
    // Unzip extends this copy to "FILE/ENTRY", so messages about the XML name the entry; for plain
    // text it stays the file's name.
    std::string xmlName = name;
    const std::string xml = IsZip(bytes) ? NtvMusicXmlReader::Unzip(bytes, xmlName) : std::string();
    const std::string &text = IsZip(bytes) ? xml : bytes;
    // UTF-16 is known by its byte order mark or by a zero in the first two bytes, as '<' is stored
    // as 3C 00 or 00 3C.
    const bool wide = text.size() >= 2 && (text[0] == '\0' || text[1] == '\0' || text.compare(0, 2, "\xFF\xFE") == 0 ||
                                           text.compare(0, 2, "\xFE\xFF") == 0);
    if (!wide) {
        std::string outline;
        try {
            outline = NtvMusicXmlPatch::Outline(text, xmlName);
        } catch (const NtvAppError &) {
            return NtvMusicXmlReader::Read(text, xmlName);
        }
        return NtvMusicXmlReader::Read(std::move(outline), xmlName);
    }
    return NtvMusicXmlReader::Read(text, xmlName);
}

} // namespace

NtvMusicXmlSource NtvMusicXmlSource::Read(const std::string &path)
{
    NtvMusicXmlSource source;
    source.m_name = path;
    source.m_bytes = ReadBytes(path);
    source.m_score = NtvMusicXmlReader::Read(source.m_bytes, path);
    return source;
}

NtvHostDocument &NtvMusicXmlSource::Open(NtvHost &host, const std::string &path, uint32_t hostVersion,
                                         std::optional<NtvMusicXmlSource> &source)
{
    // Cleared first, so that after opening a score file without the key the caller finds no
    // source.
    source.reset();
    // Read as a score file first; a regular file beyond that limit is read again up to
    // the MusicXML limit when it begins as MusicXML (a device or pipe is not read twice).
    std::string bytes, why;
    switch (NtvInputFile::Read(path, NtvScoreFile::kMaxFileSize, "score files", bytes, why)) {
    case NtvInputFile::Status::Read: break;
    case NtvInputFile::Status::Missing: Refuse(path + ": cannot be read: No such file or directory");
    case NtvInputFile::Status::Failed: {
        // The first 512 bytes decide whether the larger limit is tried. If they do not look like
        // MusicXML, the reason from the first read is reported.
        std::ifstream in(path, std::ios::binary);
        char head[512] = {};
        in.read(head, sizeof head);
        if (!std::filesystem::is_regular_file(path) || !LooksLikeMusicXml(std::string(head, static_cast<size_t>(in.gcount()))))
            Refuse(path + ": cannot be read: " + why);
        bytes = ReadBytes(path);
        break;
    }
    }
    std::string error;
    if (LooksLikeMusicXml(bytes)) {
        source.emplace();
        source->m_name = path;
        source->m_score = ReadScore(bytes, path);
        // Moved after ReadScore, which still needs the bytes.
        source->m_bytes = std::move(bytes);
        if (!NtvScoreFile::LoadText(host, source->m_score.ToJson().dump(2), path, hostVersion, error))
            Refuse(path + ": the host cannot open the score read from it: " + error);
    } else {
        if (!NtvScoreFile::LoadText(host, bytes, path, hostVersion, error))
            Refuse(error);
        // Only a file that names the key is parsed again for it.
        if (bytes.find(std::string("\"") + kSourceKey + "\"") != std::string::npos) {
            // The search above may also hit the key in a nested object or a string, so the parsed
            // root decides. Parsing without exceptions gives a value that is no object on bad
            // JSON, and then no source is set.
            const nlohmann::json root = nlohmann::json::parse(bytes, nullptr, false);
            const auto key = root.is_object() ? root.find(kSourceKey) : root.end();
            if (root.is_object() && key != root.end()) {
                source.emplace();
                // Messages about the embedded file name both the score file and the key; Patched
                // also relies on this name as the prefix that Unzip extends.
                source->m_name = path + ": " + kSourceKey;
                if (!key->is_string() || !FromBase64(key->get<std::string>(), source->m_bytes))
                    Refuse(source->m_name + ": not base64 text of a MusicXML file");
                source->m_score = ReadScore(source->m_bytes, source->m_name);
            }
        }
    }
    NtvHostDocument *document = host.Document(host.NextDocument(0));
    if (!document)
        Refuse(path + ": opened no document");
    return *document;
}

bool NtvMusicXmlSource::IsContainer() const { return IsZip(m_bytes); }

std::string NtvMusicXmlSource::Patched(const NtvHost &host, const NtvHostDocument &doc, bool container) const
{
    const std::vector<NtvMusicXmlPatch::Edit> edits = Edits(m_score, host, doc);
    // With no name to change and the same kind of file wanted, the bytes go out exactly as they
    // came in.
    if (edits.empty() && container == IsContainer())
        return m_bytes;
    std::string xmlName = m_name;
    const std::string unzipped = IsContainer() ? NtvMusicXmlReader::Unzip(m_bytes, xmlName) : std::string();
    const std::string &xml = IsContainer() ? unzipped : m_bytes;
    std::vector<std::string> ids;
    for (const NtvMusicXmlScore::Part &part : m_score.m_parts)
        ids.push_back(part.id);
    // Runs with an empty edit list too, when just the kind changes between plain and container.
    const std::string patched = NtvMusicXmlPatch::Apply(xml, ids, edits, xmlName);
    if (!container)
        return patched;
    if (!IsContainer())
        return NewContainer(patched, m_name);
    // The archive is edited in place of being rebuilt, so its other entries stay.
    ZipEditor zip(&m_bytes, m_name);
    // Cuts the file name and the slash off what Unzip made: "song.mxl/score.xml" less 8 + 1
    // characters leaves "score.xml".
    zip.Put(xmlName.substr(m_name.size() + 1), patched);
    return zip.Close();
}

std::string NtvMusicXmlSource::WithSource(const std::string &scoreText) const
{
    // The last brace closes the root object, and the new key goes in before it, where Open looks
    // for it.
    const size_t end = scoreText.rfind('}');
    // Worked out from the lengths alone, so a source too large is refused before its base64 text
    // is built.
    const uint64_t size = scoreText.size() + (m_bytes.size() + 2) / 3 * 4 + std::strlen(kSourceKey) + 8;
    if (size > NtvScoreFile::kMaxFileSize)
        Refuse(m_name + ": a score file that keeps this MusicXML file (" + std::to_string(m_bytes.size()) +
               " bytes, in base64) would hold " + std::to_string(size) + " bytes, more than the " +
               std::to_string(NtvScoreFile::kMaxFileSize >> 20) + " MiB a score file may hold");
    if (end == std::string::npos)
        return scoreText;
    size_t last = end;
    while (last > 0 && std::strchr(" \t\r\n", scoreText[last - 1]))
        --last;
    // An empty object takes no comma before its first key. Otherwise {"a": 1} becomes {"a": 1,
    // followed by the key on a line of its own and the closing brace on the next.
    const bool empty = last > 0 && scoreText[last - 1] == '{';
    return scoreText.substr(0, last) + (empty ? "\n  \"" : ",\n  \"") + kSourceKey + "\": \"" + Base64(m_bytes) +
           "\"\n" + scoreText.substr(end);
}

void NtvMusicXmlSource::Export(const NtvHost &host, const NtvHostDocument &doc, const std::string &scoreName,
                               std::ostream &out)
{
    const std::vector<NtvDrawnSystem> systems = NtvDrawing::Systems(doc, host.PageView() && host.PartId() <= 0);
    std::vector<std::string> warnings;
    NtvMusicXmlWriter::Write(doc, systems, out, warnings);
    warnings.push_back(scoreName + " keeps no MusicXML source, so its MusicXML holds only the parts, their names, "
                                   "the groups, the measures with their time signatures and the systems: no notes, "
                                   "clefs, keys or other music (every measure is a whole rest)");
    // Warnings go to stderr, apart from the MusicXML in out.
    for (const std::string &warning : warnings)
        std::fprintf(stderr, "notavia: warning: %s\n", warning.c_str());
}

// The ending .mxl asks for a container, .musicxml and .xml for plain MusicXML, and another ending
// for a score file unless musicxml is set, which then gives plain MusicXML. A kept source is
// embedded in the score file or patched for MusicXML; without one the host's score is saved or
// exported.
void NtvMusicXmlSource::Stage(NtvOutputFiles &files, const std::string &path, NtvHost &host,
                              const NtvHostDocument &doc, const NtvMusicXmlSource *source,
                              const std::string &scoreName, bool musicxml)
{
    const bool container = NtvMusicXmlText::EndsWith(path, ".mxl");
    // A pick's own saved score (whatever its kind) may replace the file the run read,
    // since it holds the whole score; --musicxml and export may not.
    const auto over = musicxml ? NtvOutputFiles::OverInput::Refuse : NtvOutputFiles::OverInput::Replace;
    const std::string what = musicxml ? "MusicXML" : "score";
    if (!container && !musicxml && !NtvMusicXmlText::EndsWith(path, ".musicxml") && !NtvMusicXmlText::EndsWith(path, ".xml")) {
        if (source)
            files.Add(path, source->WithSource(NtvScoreFile::SaveText(host)), what, over);
        else
            NtvScoreFile::Save(host, files.Open(path, what, over));
        return;
    }
    if (source) {
        files.Add(path, source->Patched(host, doc, container), what, over);
        return;
    }
    if (!container) {
        Export(host, doc, scoreName, files.Open(path, what, over));
        return;
    }
    // The container is built from the complete text, so the export is gathered in memory first,
    // while the plain form above is written straight to its file.
    std::ostringstream xml;
    Export(host, doc, scoreName, xml);
    files.Add(path, NewContainer(xml.str(), path), what, over);
}
