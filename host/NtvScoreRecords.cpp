/*
 * Loads a score's stored records into a document byte for byte, after checking that they fit the
 * running host version. Load takes the records one at a time, testing tag, key words, size and
 * uniqueness before each is put in the document, then checks across all of them that incis run
 * without gaps. The remaining keys, fonts and settings follow. Every fault leaves by a thrown
 * refusal.
 */
#include "host/NtvScoreRecords.h"

#include <map>
#include <vector>

#include "host/NtvHostDocument.h"
#include "host/NtvHostKeys.h"
#include "sdk/NtvHostFunctions.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

// score must be an object that holds "records", because the const operator[] used below does not
// tolerate an absent key. Records go into doc as they are read and nothing here takes them back,
// so after a refusal doc may be partly filled and the caller has to discard it.
void NtvScoreRecords::Load(NtvHostDocument &doc, const json &score, const std::string &where, uint32_t hostVersion,
                           NtvScoreSettings &settings)
{
    const std::string vw = Join(where, "hostVersion");
    const uint32_t version =
        Word32(Need(score, "hostVersion", where, "the records' layouts are of one host version"), vw);
    // Compared before any record is read, because the bytes are stored unconverted and FixedSize
    // gives sizes for this version.
    if (version != hostVersion)
        Refuse(vw, "the records are for host version " + Hex8(version) + ", this run is host version " +
                       Hex8(hostVersion) + " (run with --host-version " + Hex8(version) + ")");
    // For each tag, the packed key words of the records read so far, with the place of each
    // record. It serves to find duplicates during the loop and, being sorted, to walk the incis
    // afterwards.
    std::map<uint32_t, std::map<uint64_t, std::string>> seen;
    const auto recordKeys = {"tag", "keys", "data"};
    const std::string rw = Join(where, "records");
    ForEachObject(score["records"], rw, recordKeys, [&](const json &r, const std::string &w, size_t) {
        const uint32_t tag = Tag(Need(r, "tag", w), Join(w, "tag"));
        if (tag == TAG_STAFF_AT_MEASURE)
            Refuse(Join(w, "tag"), "the staff at a measure is computed, never stored");
        const std::string kw = Join(w, "keys");
        const json &keys = Array(Need(r, "keys", w), kw);
        const int count = NtvHostKeys::Count(tag);
        // Must precede the packing of the words by NtvHostKeys::Order, which is then handed
        // exactly the number of words the tag has.
        if (static_cast<int>(keys.size()) != count)
            Refuse(kw, "tag " + Hex8(tag) + " has " + std::to_string(count) + " key word" + (count == 1 ? "" : "s"));
        std::vector<int16_t> words;
        for (size_t k = 0; k < keys.size(); ++k)
            words.push_back(static_cast<int16_t>(Int(keys[k], Index(kw, k), INT16_MIN, INT16_MAX)));
        const Bytes data = FromHex(Str(Need(r, "data", w), Join(w, "data")), Join(w, "data"));
        // For a tag without a fixed size this is the one limit on its length.
        if (data.size() > NTV_MAX_RECORD_SIZE)
            Refuse(Join(w, "data"), "larger than the host's largest record");
        // A record of a fixed layout at another size would be cut or padded by the
        // next save of it: refused, so nothing of the file is lost.
        if (const size_t size = FixedSize(tag, version); size != 0 && data.size() != size)
            Refuse(Join(w, "data"), "a " + Hex8(tag) + " record has " + std::to_string(size) +
                                        " bytes at host version " + Hex8(version) + ", this one has " +
                                        std::to_string(data.size()));
        // emplace leaves an existing entry alone, so on a duplicate it->second is still the place
        // of the earlier record and the message can name both.
        const auto [it, inserted] = seen[tag].emplace(NtvHostKeys::Order(tag, words), w);
        if (!inserted)
            Refuse(kw, "the same tag and keys as " + it->second);
        doc.RawPut(tag, words, data);
    });
    /* Incis count 0, 1, 2, ... under each key. */
    for (const auto &[tag, orders] : seen) {
        if (!NtvHostKeys::HasInci(tag))
            continue;
        // The inci is the last key word of a tag that has one.
        const int inciIndex = NtvHostKeys::Count(tag) - 1;
        // Starts at a value meant to match no group, so the first record opens one with expected
        // at 0.
        uint64_t group = ~uint64_t{0};
        int32_t expected = 0;
        for (const auto &[order, w] : orders) {
            const uint64_t g = NtvHostKeys::FirstOfGroup(tag, order);
            if (g != group) {
                group = g;
                expected = 0;
            }
            // The map yields the orders ascending, so the records may stand in any order in the
            // file. Incis 0, 1, 3 under one key are refused at 3, where 2 is expected; a group
            // that begins at 1 is refused at once.
            const int16_t inci = NtvHostKeys::Word(order, inciIndex);
            if (inci != expected)
                Refuse(Join(w, "keys"), "inci " + std::to_string(inci) + " of tag " + Hex8(tag) +
                                            " leaves a gap: expected inci " + std::to_string(expected));
            ++expected;
        }
    }
    // Runs after the records, so a fault in a record is reported ahead of an unknown key. A new
    // key of the readable part has to be listed here too, or files that carry it beside records
    // are refused.
    OnlyKeys(score, where,
             {"hostVersion",
              "records",
              "measuresPerSystem",
              "fonts",
              "pageView",
              "partId",
              "documents",
              "musicxmlSource",
              /* a readable part beside the records is ignored */ "measures",
              "timeSignature",
              "timeSignatures",
              "staves",
              "staffLists",
              "groups",
              "styles",
              "assignments",
              "measureNumberRegions",
              "systems",
              "fullNameMeasures",
              "pageViewList",
              "defaults"});
    // A score without the key gets 4 measures per system; zero and negative numbers are refused.
    doc.SetMeasuresPerSystem(static_cast<int16_t>(IntOr(score, "measuresPerSystem", where, 1, INT16_MAX, 4)));
    if (const json *fonts = Opt(score, "fonts")) {
        const auto fontKeys = {"number", "name"};
        ForEachObject(*fonts, Join(where, "fonts"), fontKeys, [&](const json &f, const std::string &w, size_t) {
            doc.AddFont(static_cast<int16_t>(Int(Need(f, "number", w), Join(w, "number"), 1, INT16_MAX)),
                        HostStr(Need(f, "name", w), Join(w, "name")));
        });
    }
    settings.Read(score, where);
}

// The byte count a record of this tag must have at the given version, or 0 when the size is not
// fixed, which makes Load skip the comparison. Staff and text block records depend on the version:
// a text block has 48 bytes below NTV_VERSION_0900 and 26 from it on. A tag missing from the
// switch is accepted at any length up to the host's maximum.
size_t NtvScoreRecords::FixedSize(uint32_t tag, uint32_t version)
{
    switch (tag) {
    case TAG_MEASURE: return sizeof(EDTMeasureSpec2005);
    case TAG_STAFF: return version < NTV_VERSION_0800 ? sizeof(EDTStaffSpecOld) : sizeof(EDTStaffSpec2003);
    case TAG_TEXT_BLOCK: return version < NTV_VERSION_0900 ? 48 : 26;
    case TAG_STAFF_STYLE: return sizeof(EDTStaffStyle2010);
    case TAG_STAFF_STYLE_2003: return sizeof(EDTStaffStyle2003);
    case TAG_STAFF_SYSTEM: return sizeof(EDTStaffSystem);
    case TAG_INSTRUMENT_USED: return sizeof(EDTInstrumentUsed);
    case TAG_STAFF_GROUP: return sizeof(EDTGroupSpec);
    case TAG_STYLE_ASSIGN: return sizeof(EDTStaffStyleAssign);
    case TAG_STAFF_FULL_POS:
    case TAG_STAFF_ABBREV_POS:
    case TAG_STYLE_FULL_POS:
    case TAG_STYLE_ABBREV_POS: return sizeof(MyEDTNamePos);
    case TAG_MISC_DOC_PREFS: return sizeof(EDTMiscDocPrefs);
    case TAG_NAME_POS_DEFAULT: return sizeof(MyEDTNamePos);
    case TAG_GROUP_POS_DEFAULT: return sizeof(EDTGroupPosDefault);
    case TAG_HOST_STATE: return sizeof(EDTHostState);
    default: return 0;
    }
}
