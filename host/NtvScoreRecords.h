/*
 * The lossless part of a score file: the host version, then every stored record as tag,
 * key words and bytes, loaded into a document as it stands. A record is refused where
 * the next save could not write it back the same (a fixed layout at another size, a key
 * given twice, a gap in the incis of one key). Refusals throw NtvScoreJson::Refusal.
 */
#ifndef NTV_HOST_NTVSCORERECORDS_H
#define NTV_HOST_NTVSCORERECORDS_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/NtvScoreJson.h"
#include "host/NtvScoreSettings.h"

class NtvHostDocument;

/* The checked getters are inherited so that the loader reads as the format does. */
class NtvScoreRecords : private NtvScoreJson {
public:
    /* Loads the records of score (at where in the file) into doc, which runs at
     * hostVersion, and what the score asks of the host into settings. */
    static void Load(NtvHostDocument &doc, const json &score, const std::string &where, uint32_t hostVersion,
                     NtvScoreSettings &settings);

private:
    /* The size of the records of a kind the host keeps in one fixed layout per host
     * version; 0 for kinds of other sizes (views, texts, extra storage). */
    static size_t FixedSize(uint32_t tag, uint32_t version);
};

#endif
