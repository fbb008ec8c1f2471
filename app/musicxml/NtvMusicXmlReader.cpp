/*
 * Turns the bytes of a MusicXML score, plain or zipped, into the measures, parts, staves, groups
 * and names of an NtvMusicXmlScore. A file is read whole, unpacked when it starts as a zip
 * container, parsed by pugixml and handed to Reader, which fills the score in one pass over the
 * part list and one over the parts, then derives full-name systems and staff groups. Input that
 * cannot be used ends in Refuse, which throws; what the score cannot hold becomes a warning and
 * reading goes on. Places ties both kinds of message to a line and column, so the parsed bytes
 * must stay unchanged until Reader is done.
 */
#include "app/musicxml/NtvMusicXmlReader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include <pugixml.hpp>
#include <zip.h>

#include "app/NtvAppError.h"
#include "app/musicxml/NtvMusicXmlText.h"

namespace {

/* The largest score read, from a file or unpacked from a container entry: a bound on
 * what a damaged or hostile file can make the program allocate. */
constexpr zip_uint64_t kMaxEntrySize = 1024ull << 20;
// Measure and staff numbers are kept as int16_t, so both limits stay within 32767; they are
// checked before the casts and counters that rely on them.
constexpr size_t kMaxMeasures = 32766;
constexpr size_t kMaxParts = 32767;

// Throws, so code after a call does not run: whatever is not held by an owning object must be
// released before calling it.
[[noreturn]] void Refuse(const std::string &message) { throw NtvAppError(message, NtvExitStatus::kBadInput); }

// pugixml gives an empty string, not a null pointer, as the name of a null node, so a missing
// element simply matches no name.
bool Is(const pugi::xml_node &node, const char *name) { return std::strcmp(node.name(), name) == 0; }

/* ---- the zip container ---------------------------------------------------------- */

struct ZipCloser {
    // Discards instead of closing: the archive is only read, so there is nothing to write back. It
    // also releases the source the archive took over.
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Unpacks one entry into memory, with the size limit applied twice: first to the size the archive
// declares, then to the bytes that really come out. where only serves the messages.
std::string ReadEntry(zip_t *zip, zip_uint64_t index, const std::string &where)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) != 0)
        Refuse(where + ": damaged zip entry (" + zip_strerror(zip) + ")");
    // The declared size counts only when libzip marks it as known. It can be absent or untrue, so
    // this check merely spares the work of unpacking; the one in the loop enforces the limit.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxEntrySize)
        Refuse(where + ": the entry unpacks to " + std::to_string(st.size) + " bytes, more than the " +
               std::to_string(kMaxEntrySize) + " read");
    zip_file_t *file = zip_fopen_index(zip, index, 0);
    if (!file)
        Refuse(where + ": cannot unpack (" + zip_strerror(zip) + ")");
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            // The reason is copied into a string before the file is closed, because the error it
            // is read from belongs to the open file.
            const std::string reason = zip_error_strerror(zip_file_get_error(file));
            zip_fclose(file);
            Refuse(where + ": cannot unpack (" + reason + ")");
        }
        if (n == 0)
            break;
        // Tested before the append, so bytes does not grow past the limit even by one buffer. The
        // file is closed by hand since Refuse leaves by an exception.
        if (bytes.size() + static_cast<size_t>(n) > kMaxEntrySize) {
            zip_fclose(file);
            Refuse(where + ": the entry unpacks to more than the " + std::to_string(kMaxEntrySize) + " bytes read");
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    zip_fclose(file);
    return bytes;
}

/* The score inside a zip container: the first MusicXML root file that
 * META-INF/container.xml names, or, without a container file, the one XML file outside
 * META-INF. name becomes "FILE/ENTRY" for later messages. */
std::string Unzip(const std::string &bytes, std::string &name)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from bytes, which must
    // therefore live and stay unchanged as long as the archive is open.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source)
        Refuse(name + ": not a zip container (" + zip_error_strerror(&error) + ")");
    // Without the strict consistency check: real containers whose local headers differ
    // from the central directory in small ways read fine with every unzip tool. What an
    // entry unpacks to is still bounded as it is read.
    ZipPtr zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!zip) {
        // A failed open does not take over the source, so it is freed here; after a successful
        // open it belongs to the archive and must not be freed separately. The reason is copied
        // before zip_error_fini releases what it may point to.
        zip_source_free(source);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        Refuse(name + ": not a zip container, or a damaged one (" + reason + ")");
    }
    zip_error_fini(&error);

    std::string entry;
    const zip_int64_t container = zip_name_locate(zip.get(), "META-INF/container.xml", 0);
    if (container >= 0) {
        const std::string where = name + "/META-INF/container.xml";
        std::string text = ReadEntry(zip.get(), static_cast<zip_uint64_t>(container), where);
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
        if (!parsed)
            Refuse(where + ": not XML (" + parsed.description() + ")");
        // A missing container or rootfiles element gives null nodes and so an empty loop, which
        // ends in the refusal below. The first entry of the right type wins; one without a
        // media-type is taken as a score too, while other types, such as a PDF rendering, are
        // passed over.
        for (pugi::xml_node root : doc.child("container").child("rootfiles").children("rootfile")) {
            const std::string type = root.attribute("media-type").value();
            if (type.empty() || type == "application/vnd.recordare.musicxml+xml") {
                entry = root.attribute("full-path").value();
                break;
            }
        }
        if (entry.empty())
            Refuse(where + ": names no MusicXML root file: a zip container without a score");
    } else {
        const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char *entryName = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
            if (!entryName)
                continue;
            const std::string candidate = entryName;
            // rfind with position 0 can only match at the start, so this is a prefix test:
            // META-INF/a.xml is skipped, while parts/META-INF/a.xml stays a candidate.
            if (candidate.rfind("META-INF/", 0) == 0 || !(NtvMusicXmlText::EndsWith(candidate, ".musicxml") || NtvMusicXmlText::EndsWith(candidate, ".xml")))
                continue;
            // Without a container file nothing says which of two scores is meant.
            if (!entry.empty())
                Refuse(name + ": a zip container without META-INF/container.xml that holds two scores, " + entry +
                       " and " + candidate + ": which one is meant is not said");
            entry = candidate;
        }
        if (entry.empty())
            Refuse(name + ": a zip container without a score (no META-INF/container.xml and no .musicxml or .xml file)");
    }
    // Both branches meet here with only a name. It is looked up again because the path from the
    // container file may name an entry the archive does not have.
    const zip_int64_t index = zip_name_locate(zip.get(), entry.c_str(), 0);
    if (index < 0)
        Refuse(name + ": the container names the score " + entry + ", which it does not hold");
    // Extended before the entry is read, so that a failure to unpack already names it, and the
    // caller's later places do too: a.mxl becomes a.mxl/score.xml.
    name += "/" + entry;
    return ReadEntry(zip.get(), static_cast<zip_uint64_t>(index), name);
}

/* ---- places ---------------------------------------------------------------------- */

/* Turns offsets into the parsed text into "NAME:LINE:COLUMN" (the column counts
 * characters, not bytes). At the first place asked for, one pass over the text records
 * the line starts and, every kBlock bytes, the characters before that point; a place then
 * costs a search and at most kBlock bytes, however long its line. */
class Places {
public:
    // Keeps a reference to the name and a pointer to the text, no copies, so both must outlive
    // this object.
    Places(const std::string &name, const char *text, size_t size) : m_name(name), m_text(text), m_size(size) {}
    std::string At(ptrdiff_t offset) const
    {
        // pugixml reports a negative offset for a node whose position it does not know; the
        // message then carries the name alone.
        if (offset < 0)
            return m_name;
        if (m_lineStarts.empty())
            Index();
        const size_t end = std::min(static_cast<size_t>(offset), m_size);
        // upper_bound finds the first line that starts after the offset, and the one before it
        // holds the offset. The list starts with 0, so there is such a line. In "ab\ncd" the lines
        // start at 0 and 3; offset 4 falls in the second, and 4 - 3 + 1 gives column 2, so the
        // place ends in 2:2.
        const auto line = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), end) - 1;
        const size_t column = CharactersBefore(end) - CharactersBefore(*line) + 1;
        return m_name + ":" + std::to_string(line - m_lineStarts.begin() + 1) + ":" + std::to_string(column);
    }
    /* An element's place is its '<'; the parser records the name after it. */
    std::string At(const pugi::xml_node &node) const
    {
        const ptrdiff_t offset = node.offset_debug();
        return At(node.type() == pugi::node_element && offset > 0 ? offset - 1 : offset);
    }
    const std::string &Name() const { return m_name; }
    /* The text as written from offset up to the next markup. */
    std::string_view RawText(ptrdiff_t offset) const
    {
        // An unknown offset or one at or past the end gives an empty view, which keeps the
        // subtraction below from wrapping around.
        if (offset < 0 || static_cast<size_t>(offset) >= m_size)
            return {};
        const char *at = m_text + offset;
        const void *markup = std::memchr(at, '<', m_size - static_cast<size_t>(offset));
        return std::string_view(at, markup ? static_cast<size_t>(static_cast<const char *>(markup) - at)
                                           : m_size - static_cast<size_t>(offset));
    }

private:
    // Trades memory for speed: a smaller block means more stored counts, a larger one more bytes
    // to recount for each place.
    static constexpr size_t kBlock = 256;

    // UTF-8 continuation bytes have the form 10xxxxxx; all other bytes start a character. A
    // two-byte letter such as C3 A9 thus counts once.
    static bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

    void Index() const
    {
        m_lineStarts.push_back(0);
        // The ++at steps over the line break found, which gives both the start to record and the
        // point to search on from. Without it the same break would be found again for ever. A CR
        // before the LF stays part of the line it ends.
        for (const char *at = m_text, *end = m_text + m_size;
             (at = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(end - at)))) != nullptr;)
            m_lineStarts.push_back(static_cast<size_t>(++at - m_text));
        m_blockCharacters.reserve(m_size / kBlock + 1);
        size_t characters = 0;
        for (size_t i = 0; i < m_size; ++i) {
            // Stored before the character at i is counted, so entry b holds the characters that
            // start in the first b * kBlock bytes, that byte itself left out.
            if (i % kBlock == 0)
                m_blockCharacters.push_back(characters);
            characters += StartsCharacter(m_text[i]);
        }
    }

    /* The characters that start in the text before offset. */
    size_t CharactersBefore(size_t offset) const
    {
        const size_t block = offset / kBlock;
        // An offset at the very end of a text whose size is a multiple of kBlock has no block of
        // its own. With 512 bytes there are entries for 0 and 256; offset 512 asks for block 2, so
        // the count runs on from block 1. An empty text has no entries and gives 0.
        if (block >= m_blockCharacters.size())
            return m_blockCharacters.empty() ? 0 : CountFrom(m_blockCharacters.size() - 1, offset);
        return CountFrom(block, offset);
    }
    size_t CountFrom(size_t block, size_t offset) const
    {
        size_t characters = m_blockCharacters[block];
        for (size_t i = block * kBlock; i < offset; ++i)
            characters += StartsCharacter(m_text[i]);
        return characters;
    }

    const std::string &m_name;
    const char *m_text;
    size_t m_size;
    mutable std::vector<size_t> m_lineStarts;
    mutable std::vector<size_t> m_blockCharacters; /* characters before each kBlock bytes */
};

/* ---- names ----------------------------------------------------------------------- */

/* Attributes of a name element that the host carries or that say nothing drawn. */
bool Carried(const pugi::xml_attribute &a)
{
    const char *n = a.name();
    return !std::strcmp(n, "font-family") || !std::strcmp(n, "font-size") || !std::strcmp(n, "print-object") ||
           !std::strcmp(n, "xml:space") || !std::strcmp(n, "xml:lang");
}

// One warning for each attribute that would be lost, with its value, so that a font-weight or a
// color on a name does not vanish silently.
void WarnUncarried(const pugi::xml_node &node, const std::string &where, std::vector<std::string> &warnings)
{
    for (const pugi::xml_attribute &a : node.attributes())
        if (!Carried(a))
            warnings.push_back(where + ": " + node.name() + " " + a.name() + "=\"" + a.value() +
                               "\" is not carried (the host's names carry font and size)");
}

/* Entity references in the text of an element as the file spells it, other than XML's
 * own: the parser does not read the document type, so each stays in the text as written. */
void WarnUnexpanded(const Places &places, const pugi::xml_node &node, const std::string &where,
                    std::vector<std::string> &warnings)
{
    // An entity used several times in one element is reported once, through the result of the
    // insert below.
    std::set<std::string> named;
    for (const pugi::xml_node &text : node.children()) {
        // CDATA sections have a node type of their own and are passed over: an ampersand in them
        // is plain text, not a reference.
        if (text.type() != pugi::node_pcdata)
            continue;
        // The raw text is searched, not the parsed value: the parser has already turned &amp;x;
        // into &x; there, which would look like an entity reference though the file spells none.
        const std::string_view raw = places.RawText(text.offset_debug());
        // The search goes on one character after the ampersand, not after the semicolon, so a
        // stray ampersand does not hide a real reference. In "R&B &eacute;" the first try gives "B
        // &eacute", which holds a space and is no name; the second finds eacute.
        for (size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', amp + 1)) {
            const size_t semicolon = raw.find(';', amp);
            if (semicolon == std::string_view::npos)
                break;
            const std::string_view name = raw.substr(amp + 1, semicolon - amp - 1);
            // Character references begin with # and are resolved by the parser, so they are not
            // reported.
            const bool isName = !name.empty() && name[0] != '#' &&
                                name.find_first_of(" \t\r\n&<") == std::string_view::npos;
            const bool own = name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
            if (isName && !own && named.insert(std::string(name)).second)
                warnings.push_back(where + ": the entity &" + std::string(name) + "; in " + node.name() +
                                   " is not expanded (the document type is not read); the name holds it as written");
        }
    }
}

// Font and size stay as the file spells them, empty when the attribute is missing; turning them
// into the score's form is left to ToScoreText.
NtvMusicXmlRun TextRun(const Places &places, const pugi::xml_node &node, const std::string &where,
                       std::vector<std::string> &warnings)
{
    WarnUnexpanded(places, node, where, warnings);
    NtvMusicXmlRun run;
    run.text = node.text().get();
    run.font = node.attribute("font-family").value();
    run.size = node.attribute("font-size").value();
    return run;
}

/* The score-file text of a name: its display form when there is one, else the plain
 * element; a name not shown is empty. */
std::string Name(const Places &places, const pugi::xml_node &plain, const pugi::xml_node &display, const std::string &what,
                 const std::string &where, std::vector<std::string> &warnings)
{
    // Either element can hide the name, even if the other one would show it. A null node counts as
    // absent and hides nothing.
    const bool hidden = (plain && std::strcmp(plain.attribute("print-object").value(), "no") == 0) ||
                        (display && std::strcmp(display.attribute("print-object").value(), "no") == 0);
    if (hidden) {
        warnings.push_back(where + ": the " + what + " is not shown (print-object=\"no\"): the host draws none");
        return std::string();
    }
    std::vector<NtvMusicXmlRun> runs;
    // A display element without children does not count as a display form, so the plain name is
    // used instead of an empty one. When it has children, the plain element is not read at all,
    // and its attributes raise no warnings.
    if (display && display.first_child()) {
        for (const pugi::xml_node &child : display.children()) {
            if (Is(child, "display-text")) {
                WarnUncarried(child, where, warnings);
                runs.push_back(TextRun(places, child, where, warnings));
            } else if (Is(child, "accidental-text")) {
                // An accidental is a run of its own in its place among the texts, with only
                // accidental set, so that the order of signs and letters in the name is kept.
                NtvMusicXmlRun sign;
                sign.accidental = child.text().get();
                runs.push_back(sign);
            }
        }
    } else if (plain) {
        WarnUncarried(plain, where, warnings);
        runs.push_back(TextRun(places, plain, where, warnings));
    }
    return NtvMusicXmlText::ToScoreText(runs, where, warnings);
}

// Looks up the two spellings of a name under owner, a score-part or a part-group. A child that is
// missing arrives in Name as a null node.
std::string ChildName(const Places &places, const pugi::xml_node &owner, const char *plain, const char *display, const char *what,
                      const std::string &where, std::vector<std::string> &warnings)
{
    return Name(places, owner.child(plain), owner.child(display), what, where, warnings);
}

/* ---- time signatures ------------------------------------------------------------- */

/* A whole number of the text, or -1. */
long Whole(std::string text)
{
    const size_t first = text.find_first_not_of(" \t\n\r");
    const size_t last = text.find_last_not_of(" \t\n\r");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    // At most six digits are taken, leading zeros included, so strtol cannot overflow. Signs,
    // decimal points and inner spaces give -1: " 12 " is 12, while "+4", "3.5" and "3+2" are not
    // whole numbers.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::strtol(text.c_str(), nullptr, 10);
}

/* Reads one time element into t; leaves t as it was, with a warning, when the host
 * cannot hold it. */
void ReadTime(const pugi::xml_node &time, NtvMusicXmlScore::Time &t, const std::string &where,
              std::vector<std::string> &warnings)
{
    if (time.child("senza-misura")) {
        warnings.push_back(where + ": a measure without time signature (senza-misura) keeps the time signature before it");
        return;
    }
    // Pairs of beats and beat-type; beats may be a sum ("3+2"). The total is carried in
    // beats of the shortest beat type.
    long total4096 = 0, shortest = 0;
    std::string written;
    bool composite = false;
    for (pugi::xml_node beats = time.child("beats"); beats; beats = beats.next_sibling("beats")) {
        const pugi::xml_node type = beats.next_sibling("beat-type");
        const long beatType = Whole(type.text().get());
        // Whole gives -1 for a missing or unreadable beat type, and the first test also keeps zero
        // away from the division. What divides 4096 is a power of two from 1 to 4096, so 8 passes
        // and 6 does not.
        if (beatType <= 0 || 4096 % beatType != 0) {
            warnings.push_back(where + ": the beat type \"" + type.text().get() +
                               "\" is not carried (the host takes whole notes to 1/4096); the time signature before it is kept");
            return;
        }
        std::string sum = beats.text().get();
        long count = 0;
        std::stringstream parts(sum);
        std::string term;
        int terms = 0;
        // Splits a sum at its plus signs: "3+2" gives 3 and 2 and a count of 5. An empty term, as
        // in "3++2", is refused by Whole and drops the whole signature.
        while (std::getline(parts, term, '+')) {
            const long n = Whole(term);
            if (n <= 0) {
                warnings.push_back(where + ": the beats \"" + sum + "\" are not carried; the time signature before it is kept");
                return;
            }
            count += n;
            ++terms;
        }
        // Composite means a sum within one pair or a second pair; written is still empty at the
        // first pair, so it must be tested before the pair is added to it.
        composite = composite || terms > 1 || !written.empty();
        written += (written.empty() ? "" : " + ") + sum + "/" + type.text().get();
        // Summed in 1/4096 notes, so pairs of different beat types can be added. For 3/4 + 3/8
        // that is 3 * 1024 + 3 * 512 = 4608; the shortest type is 8, its duration 512, and 4608 /
        // 512 gives 9/8.
        total4096 += count * (4096 / beatType);
        shortest = std::max(shortest, beatType);
    }
    if (shortest == 0) {
        warnings.push_back(where + ": a time signature without beats keeps the one before it");
        return;
    }
    const long duration = 4096 / shortest;
    // Divides without remainder: the beat types are powers of two, so the duration of each is a
    // multiple of the shortest one's.
    const long beats = total4096 / duration;
    if (beats > 32767) {
        warnings.push_back(where + ": the time signature " + written + " is longer than the host holds; the one before it is kept");
        return;
    }
    if (composite)
        warnings.push_back(where + ": the composite time signature " + written + " is carried as " +
                           std::to_string(beats) + "/" + std::to_string(shortest));
    // The only writes to t, after the last return, so a refused signature leaves the earlier one
    // whole. The beat is stored as a duration in 1/4096 notes: a quarter is 1024.
    t.beats = static_cast<int16_t>(beats);
    t.beatDuration = static_cast<int16_t>(duration);
}

/* ---- the score ------------------------------------------------------------------- */

/* What a part shows from a print on: bits of the names that the text equals. */
enum Shown : uint8_t { kOther = 0, kAbbrev = 1, kFull = 2 };

// One change of what a part shows, from the start of measure (counted from 1). shown combines the
// bits of Shown: 3 when the part's name and abbreviation are the same text, 0 when the text is
// neither.
struct DisplayChange {
    int16_t measure;
    uint8_t shown;
};

/* A group of the part list in the order groups start, over parts (from 1) until the
 * staves are known; or, with part set, the place of that part's own group. */
struct Pending {
    NtvMusicXmlScore::Group group;
    // Counted from 0, unlike first and last of the group, which count from 1; -1 marks a group
    // that comes from a part-group element.
    int part = -1;
};

// Fills one score from one document. It gathers state across its steps and does not reset it, so a
// Reader serves a single call of Read.
class Reader {
public:
    Reader(const Places &places, NtvMusicXmlScore &score) : m_places(places), m_score(score) {}

    void Read(const pugi::xml_document &doc)
    {
        const pugi::xml_node root = doc.document_element();
        if (Is(root, "score-timewise"))
            Refuse(m_places.At(root) + ": score-timewise is not read; convert the score to score-partwise");
        if (!Is(root, "score-partwise"))
            Refuse(m_places.At(root) + ": not a MusicXML score: the document element is <" + root.name() +
                   ">, not <score-partwise>");
        const pugi::xml_node list = root.child("part-list");
        if (!list)
            Refuse(m_places.At(root) + ": score-partwise without a part-list");
        // The order matters. ReadPartList sets up the parts and their index, which ReadParts needs
        // to match the part elements and settle the staves. SetFullNameMeasures uses the system
        // starts and name changes found there, and SetGroups needs the final staves to turn part
        // numbers into staff numbers.
        ReadPartList(list);
        ReadParts(root);
        SetFullNameMeasures();
        SetGroups();
    }

private:
    void Warn(const std::string &text) { m_score.m_warnings.push_back(text); }

    std::string PartPlace(const pugi::xml_node &node, const std::string &id) const
    {
        return m_places.At(node) + ": part " + id;
    }

    // Walks the list in document order, since the place of a part-group among the score-parts
    // decides which parts it spans. Open groups are kept by their number, so groups with different
    // numbers may nest or overlap freely.
    void ReadPartList(const pugi::xml_node &list)
    {
        struct Open {
            int16_t first;
            pugi::xml_node start;
            // An index and not a pointer, because the vector grows while the group is open and may
            // move its entries.
            size_t group; /* its entry in groups */
        };
        std::map<std::string, Open> open;
        std::vector<Pending> &groups = m_pending; // in the order they start
        size_t symbols = 0;
        // Ends an open group after part last (from 1); a group that holds no part is left out.
        const auto close = [&](std::map<std::string, Open>::iterator was, int last, const pugi::xml_node &at) {
            NtvMusicXmlScore::Group &g = groups[was->second.group].group;
            g.first = was->second.first;
            g.last = static_cast<int16_t>(last);
            // A group that stops before a part has followed it ends one before its start: after
            // two parts it has first 3 and last 2. Its entry is set to 0, which SetGroups skips,
            // and not erased, since that would shift the indices other open groups hold.
            if (g.last < g.first) {
                Warn(m_places.At(at) + ": part-group " + was->first + " holds no part and is left out");
                g.first = g.last = 0;
            }
            open.erase(was);
        };
        for (const pugi::xml_node &node : list.children()) {
            if (Is(node, "score-part")) {
                const std::string id = node.attribute("id").value();
                if (id.empty())
                    Refuse(m_places.At(node) + ": part-list: a score-part without an id");
                if (m_index.count(id))
                    Refuse(m_places.At(node) + ": part-list: the part id " + id + " is given twice");
                if (m_score.m_parts.size() >= kMaxParts)
                    Refuse(m_places.At(node) + ": part-list: more parts than the host's " + std::to_string(kMaxParts) +
                           " staves");
                // Emplaced before the part is pushed, so the current size is the index the part is
                // about to get.
                m_index.emplace(id, m_score.m_parts.size());
                m_partNodes.push_back(node);
                // A place is kept for the part's own group although its staves are not known yet;
                // SetGroups drops it if the part has one staff. Adding it here puts it after the
                // groups that start before this part.
                groups.push_back(Pending{{}, static_cast<int>(m_score.m_parts.size())});
                const std::string where = PartPlace(node, id);
                NtvMusicXmlScore::Part part;
                part.id = id;
                part.full = ChildName(m_places, node, "part-name", "part-name-display", "part-name", where, m_score.m_warnings);
                part.abbrev = ChildName(m_places, node, "part-abbreviation", "part-abbreviation-display", "part-abbreviation",
                                        where, m_score.m_warnings);
                m_score.m_parts.push_back(std::move(part));
            } else if (Is(node, "part-group")) {
                const std::string type = node.attribute("type").value();
                std::string number = node.attribute("number").value();
                if (number.empty())
                    number = "1";
                // The number, from 1, of the score-part that would come next: a group that starts
                // here begins with it, and one that stops here ends with the part before it, next
                // - 1.
                const int16_t next = static_cast<int16_t>(m_score.m_parts.size() + 1);
                if (type == "start") {
                    const auto was = open.find(number);
                    if (was != open.end()) {
                        Warn(m_places.At(node) + ": part-group " + number + " starts again before it stops (started at " +
                             m_places.At(was->second.start) + "); the open group is closed before this one starts");
                        close(was, next - 1, node);
                    }
                    // groups.size() is the index of the entry pushed at the end of this branch, so
                    // nothing may be added to groups in between.
                    open.emplace(number, Open{next, node, groups.size()});
                    NtvMusicXmlScore::Group g;
                    const std::string where = m_places.At(node) + ": part-group " + number;
                    g.full = ChildName(m_places, node, "group-name", "group-name-display", "group-name", where, m_score.m_warnings);
                    g.abbrev = ChildName(m_places, node, "group-abbreviation", "group-abbreviation-display", "group-abbreviation",
                                         where, m_score.m_warnings);
                    if ((node.child("group-symbol") && std::strcmp(node.child_value("group-symbol"), "none") != 0) ||
                        node.child("group-barline"))
                        ++symbols;
                    groups.push_back(Pending{std::move(g), -1});
                } else if (type == "stop") {
                    const auto was = open.find(number);
                    if (was == open.end())
                        Warn(m_places.At(node) + ": part-group " + number + " stops without having started; the stop is ignored");
                    else
                        close(was, next - 1, node);
                } else {
                    Refuse(m_places.At(node) + ": part-group: type \"" + type + "\", expected start or stop");
                }
            }
        }
        // Groups left open end with the part list, reported in the order they start.
        std::vector<std::map<std::string, Open>::iterator> unclosed;
        // The map is sorted by number as text, "10" before "2", so the iterators are put in
        // starting order first. Closing one erases it from the map, which leaves the iterators to
        // the others valid.
        for (auto it = open.begin(); it != open.end(); ++it)
            unclosed.push_back(it);
        std::sort(unclosed.begin(), unclosed.end(),
                  [](const auto &a, const auto &b) { return a->second.group < b->second.group; });
        for (const auto &it : unclosed) {
            Warn(m_places.At(it->second.start) + ": part-group " + it->first +
                 " starts here and never stops; it is closed at the end of the part-list (" +
                 m_places.At(list.last_child()) + ")");
            close(it, static_cast<int>(m_score.m_parts.size()), list.last_child());
        }
        if (symbols)
            Warn(m_places.Name() + ": the brackets and barlines of " + std::to_string(symbols) +
                 (symbols == 1 ? " part group are" : " part groups are") +
                 " not carried (the host's groups carry their names)");
        if (m_score.m_parts.empty())
            Refuse(m_places.At(list) + ": part-list names no part");
    }

    void ReadParts(const pugi::xml_node &root)
    {
        // Part elements may come in another order than the part list; they are put in list order
        // here, so that index i means the same part in parts, m_score.m_parts and m_partNodes.
        std::vector<bool> seen(m_score.m_parts.size(), false);
        std::vector<pugi::xml_node> parts(m_score.m_parts.size());
        for (const pugi::xml_node &part : root.children("part")) {
            const std::string id = part.attribute("id").value();
            if (id.empty())
                Refuse(m_places.At(part) + ": a part without an id (each part names its score-part by id)");
            const auto found = m_index.find(id);
            if (found == m_index.end())
                Refuse(m_places.At(part) + ": part " + id + " is not in the part-list");
            if (seen[found->second])
                Refuse(m_places.At(part) + ": part " + id + " is given twice");
            seen[found->second] = true;
            parts[found->second] = part;
        }
        for (size_t i = 0; i < parts.size(); ++i)
            if (!seen[i])
                Refuse(m_places.At(m_partNodes[i]) + ": part-list names part " + m_score.m_parts[i].id +
                       ", which the score does not hold");

        // The score has one row of measures shared by all parts, so each part must have as many as
        // the first one.
        size_t measures = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            size_t n = 0;
            for (pugi::xml_node m = parts[i].child("measure"); m; m = m.next_sibling("measure"))
                ++n;
            if (i == 0)
                measures = n;
            else if (n != measures)
                Refuse(m_places.At(parts[i]) + ": part " + m_score.m_parts[i].id + " has " + std::to_string(n) +
                       " measures where part " + m_score.m_parts[0].id + " has " + std::to_string(measures));
        }
        // Checked before the loop below, whose int16_t counter would overflow on a longer score.
        if (measures > kMaxMeasures)
            Refuse(m_places.At(parts[0]) + ": " + std::to_string(measures) + " measures, more than the host's " +
                   std::to_string(kMaxMeasures));
        // Returns before any measure is read: m_changes stays empty, so SetFullNameMeasures does
        // nothing, and the parts keep the staves they were made with.
        if (measures == 0) {
            Warn(m_places.At(parts[0]) + ": the score has no measures; the host needs one, so one empty measure is added");
            m_score.m_times.assign(1, NtvMusicXmlScore::Time{});
            return;
        }
        m_score.m_times.assign(measures, NtvMusicXmlScore::Time{});
        // Indexed by measure number from 1, hence the extra entry; entry 0 is not used.
        std::vector<uint8_t> starts(measures + 1, 0);
        bool anyStart = false, music = false;
        m_changes.assign(parts.size(), {});
        for (size_t i = 0; i < parts.size(); ++i) {
            // Declared outside the measure loop, so a time signature lasts until the next one; a
            // new part starts again from the default.
            NtvMusicXmlScore::Time time;
            int16_t number = 0;
            for (pugi::xml_node m = parts[i].child("measure"); m; m = m.next_sibling("measure")) {
                ++number;
                for (pugi::xml_node child = m.first_child(); child; child = child.next_sibling()) {
                    const char *name = child.name();
                    if (!std::strcmp(name, "print")) {
                        // A break at measure 1 adds nothing, since the first system starts there
                        // anyway. A break in any one part counts for the whole score.
                        if (number > 1 && (!std::strcmp(child.attribute("new-system").value(), "yes") ||
                                           !std::strcmp(child.attribute("new-page").value(), "yes"))) {
                            starts[static_cast<size_t>(number)] = 1;
                            anyStart = true;
                        }
                        if (child.child("part-abbreviation-display") || child.child("part-name-display"))
                            ReadDisplay(child, i, number);
                    } else if (!std::strcmp(name, "attributes")) {
                        ReadAttributes(child, i, time);
                    } else if (std::strcmp(name, "barline") != 0 && std::strcmp(name, "backup") != 0 &&
                               (std::strcmp(name, "note") != 0 || !child.child("rest"))) {
                        music = true;
                    }
                }
                // Stored after all children of the measure are read, so a signature given in a
                // measure already holds for it. Only the first part's signatures are used, as in
                // ReadAttributes.
                if (i == 0)
                    m_score.m_times[static_cast<size_t>(number - 1)] = time;
            }
        }
        // m_systemStarts stays empty when the file asks for no breaks, which SetFullNameMeasures
        // takes as a sign to use the regular layout; otherwise it lists measure 1 and each break
        // in rising order.
        if (anyStart) {
            m_score.m_systemStarts.push_back(1);
            for (size_t m = 2; m <= measures; ++m)
                if (starts[m])
                    m_score.m_systemStarts.push_back(static_cast<int16_t>(m));
        }
        if (music)
            Warn(m_places.Name() + ": the notes, clefs, keys and directions are not carried (the host's score holds "
                                   "measures, staves, groups and their names)");
    }

    void ReadAttributes(const pugi::xml_node &attributes, size_t part, NtvMusicXmlScore::Time &time)
    {
        for (pugi::xml_node child = attributes.first_child(); child; child = child.next_sibling()) {
            if (part == 0 && Is(child, "time")) {
                ReadTime(child, time, m_places.At(child), m_score.m_warnings);
            } else if (Is(child, "staves")) {
                NtvMusicXmlScore::Part &p = m_score.m_parts[part];
                const long staves = Whole(child.text().get());
                if (staves < 1 || staves > static_cast<long>(kMaxParts)) {
                    Warn(PartPlace(child, p.id) + ": staves \"" + child.text().get() + "\" is not read; the part keeps " +
                         std::to_string(p.staves));
                } else if (!m_stavesSet.insert(part).second) {
                    if (staves != p.staves)
                        Warn(PartPlace(child, p.id) + ": a change to " + std::to_string(staves) +
                             " staves in mid-score is not carried; the part has " +
                             std::to_string(std::max<long>(staves, p.staves)) + " throughout");
                    p.staves = static_cast<int16_t>(std::max<long>(staves, p.staves));
                } else {
                    p.staves = static_cast<int16_t>(staves);
                }
            }
        }
    }

    /* A print element that changes the names shown from here on. */
    void ReadDisplay(const pugi::xml_node &print, size_t part, int16_t measure)
    {
        const NtvMusicXmlScore::Part &p = m_score.m_parts[part];
        const std::string where = PartPlace(print, p.id) + " measure " + std::to_string(measure);
        if (print.child("part-name-display"))
            Warn(where + ": a changed part-name-display is not carried (the host draws the full names on the first "
                         "system from the part-list)");
        if (const pugi::xml_node abbrev = print.child("part-abbreviation-display")) {
            // Warnings about the changed name are dropped: its text is only compared with the
            // names from the part list, not stored.
            std::vector<std::string> ignored;
            const std::string text = Name(m_places, pugi::xml_node(), abbrev, "part-abbreviation", where, ignored);
            // Both sides of the comparison went through Name, so they are in the same form, fonts
            // and sizes included. A hidden display gives an empty text, which matches only an
            // empty name.
            const uint8_t shown = static_cast<uint8_t>((text == p.full ? kFull : 0) | (text == p.abbrev ? kAbbrev : 0));
            if (shown == kOther)
                Warn(where + ": the abbreviation shown from here on, \"" + text +
                     "\", is neither the part's name nor its abbreviation and is not carried");
            // A text that matches neither name is recorded too, as it ends what the part showed
            // before.
            m_changes[part].push_back({measure, shown});
        }
    }

    /* Systems after the first whose every part shows its full name in place of its
     * abbreviation: the host draws them from the full-names bits of their first measure. */
    void SetFullNameMeasures()
    {
        const bool any = std::any_of(m_changes.begin(), m_changes.end(), [](const auto &c) { return !c.empty(); });
        if (!any)
            return;
        // Without breaks in the file, systems are taken to start at every kMeasuresPerSystem
        // measures, from measure 1.
        std::vector<int16_t> starts = m_score.m_systemStarts;
        if (starts.empty())
            for (size_t m = 1; m <= m_score.m_times.size(); m += NtvMusicXmlScore::kMeasuresPerSystem)
                starts.push_back(static_cast<int16_t>(m));
        // A part whose full name is its abbreviation shows either; the system draws the
        // full names when no part shows only its abbreviation and some part shows only its
        // full name.
        std::vector<size_t> next(m_changes.size(), 0);
        // Until its first change a part shows its abbreviation on systems after the first.
        std::vector<uint8_t> shown(m_changes.size(), kAbbrev);
        // Starts with the second system; the first is left out as it draws the full names in any
        // case.
        for (size_t s = 1; s < starts.size(); ++s) {
            size_t fullOnly = 0, abbrevOnly = 0;
            for (size_t p = 0; p < m_changes.size(); ++p) {
                // Changes and system starts both rise by measure, so next[p] only moves forward
                // and the last change at or before the start wins. A change in mid-system takes
                // effect at the next system start, and what is shown carries over from system to
                // system.
                while (next[p] < m_changes[p].size() && m_changes[p][next[p]].measure <= starts[s])
                    shown[p] = m_changes[p][next[p]++].shown;
                // Compared with whole values, not tested for bits: a part with both bits set
                // counts on neither side and so does not stand in the way of a full-name system.
                if (shown[p] == kFull)
                    ++fullOnly;
                else if (shown[p] == kAbbrev)
                    ++abbrevOnly;
            }
            if (fullOnly > 0 && abbrevOnly == 0)
                m_score.m_fullNameMeasures.push_back(starts[s]);
            else if (fullOnly > 0)
                Warn(m_places.Name() + ": measure " + std::to_string(starts[s]) + ": the system shows the full names of " +
                     std::to_string(fullOnly) + " of " + std::to_string(m_changes.size()) +
                     " parts; the host draws all full names or none there, and draws the abbreviations");
        }
    }

    /* The staves and groups of the score: a part of several staves becomes that many
     * staves without names of their own under a group with the part's names, as the host
     * shows a piano; the part groups span the staves of their parts. Groups keep the order
     * in which they start, a part's own group after the part groups that start with it. */
    void SetGroups()
    {
        // One entry more than there are parts, so that the last staff of part p is firstStaff[p +
        // 1] - 1 for the last part too. Parts of 1, 2 and 1 staves give 1, 2, 4, 5; the middle
        // part has staves 2 to 3.
        std::vector<int> firstStaff(m_score.m_parts.size() + 1, 1);
        size_t staves = 0;
        for (size_t p = 0; p < m_score.m_parts.size(); ++p) {
            firstStaff[p] = static_cast<int>(staves + 1);
            staves += static_cast<size_t>(m_score.m_parts[p].staves);
            // Tested as the sum grows, before staff numbers are narrowed to int16_t below.
            if (staves > kMaxParts)
                Refuse(m_places.At(m_partNodes[p]) + ": part " + m_score.m_parts[p].id + ": more staves than the host's " +
                       std::to_string(kMaxParts));
        }
        firstStaff[m_score.m_parts.size()] = static_cast<int>(staves + 1);
        for (Pending &pending : m_pending) {
            if (pending.part >= 0) {
                const size_t p = static_cast<size_t>(pending.part);
                if (m_score.m_parts[p].staves < 2)
                    continue;
                NtvMusicXmlScore::Group g;
                g.first = static_cast<int16_t>(firstStaff[p]);
                g.last = static_cast<int16_t>(firstStaff[p + 1] - 1);
                g.full = m_score.m_parts[p].full;
                g.abbrev = m_score.m_parts[p].abbrev;
                m_score.m_groups.push_back(std::move(g));
            } else if (pending.group.first != 0) {
                NtvMusicXmlScore::Group &g = pending.group;
                // Part numbers from 1 become staff numbers. first - 1 is the index of the first
                // part, and last, taken as an index, is the part after the last one. With first
                // staves 1, 2, 4, 5 a group of parts 2 to 3 gets staves 2 to 4.
                g.first = static_cast<int16_t>(firstStaff[static_cast<size_t>(g.first - 1)]);
                g.last = static_cast<int16_t>(firstStaff[static_cast<size_t>(g.last)] - 1);
                m_score.m_groups.push_back(std::move(g));
            }
        }
    }

    const Places &m_places;
    NtvMusicXmlScore &m_score;
    // The index of each part by its id, valid for m_score.m_parts, m_partNodes and m_changes
    // alike.
    std::unordered_map<std::string, size_t> m_index;
    // The score-part elements, kept so that refusals found later can point to their place in the
    // part list.
    std::vector<pugi::xml_node> m_partNodes;
    std::vector<std::vector<DisplayChange>> m_changes;
    std::set<size_t> m_stavesSet; /* parts whose staves are given */
    // Filled in starting order by ReadPartList and emptied of its names by SetGroups, which moves
    // them into the score.
    std::vector<Pending> m_pending;
};

} // namespace

NtvMusicXmlScore NtvMusicXmlReader::ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Refuse(path + ": cannot open the file (" + std::strerror(errno) + ")");
    // Read in blocks up to the bound, so that a device or an endless pipe is refused too.
    std::string bytes;
    char buffer[1 << 16];
    // The last block is usually short: read then reports failure though bytes arrived, so gcount
    // decides whether there is something left to append. The loop ends when a read brings nothing.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        if (bytes.size() + static_cast<size_t>(in.gcount()) > kMaxEntrySize)
            Refuse(path + ": larger than the " + std::to_string(kMaxEntrySize) + " bytes read");
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
    }
    // Sorts a real read error from the normal end of the file, both of which end the loop.
    if (in.bad())
        Refuse(path + ": cannot read the file");
    return Read(std::move(bytes), path);
}

// The :: is needed: a plain Unzip here would find this method itself and call it without end.
std::string NtvMusicXmlReader::Unzip(const std::string &bytes, std::string &name) { return ::Unzip(bytes, name); }

NtvMusicXmlScore NtvMusicXmlReader::Read(std::string bytes, const std::string &name)
{
    std::string where = name;
    // The two signatures are those of a zip's first local entry and of the end record that an
    // empty archive starts with. The size test keeps shorter input out. The archive is closed when
    // Unzip returns, so bytes can be replaced; where then names the entry inside it.
    if (bytes.size() >= 4 && (bytes.compare(0, 4, "PK\x03\x04", 4) == 0 || bytes.compare(0, 4, "PK\x05\x06", 4) == 0))
        bytes = Unzip(bytes, where);
    pugi::xml_document doc;
    // The parser works on its own copy, so the text stays as read for turning offsets
    // into lines and columns.
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    // Built from where and bytes, which are not touched again below, as places keeps pointing into
    // both.
    const Places places(where, bytes.data(), bytes.size());
    if (!parsed) {
        // An error at the last byte or beyond suggests a cut-off file, so the message says so.
        // Input without a document element, such as an empty file, also fails at its end but is
        // not called truncated.
        const bool atEnd = parsed.offset >= static_cast<ptrdiff_t>(bytes.size()) - 1 &&
                           parsed.status != pugi::status_no_document_element;
        Refuse(places.At(parsed.offset) + ": not XML: " + parsed.description() +
               (atEnd ? " (the file ends inside an element: truncated?)" : ""));
    }
    NtvMusicXmlScore score;
    // Fills score through a reference. If Reader refuses the document, the exception passes
    // through here and no half-filled score is returned.
    Reader(places, score).Read(doc);
    return score;
}
