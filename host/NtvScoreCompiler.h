/*
 * The compiler of a score file's readable part (measures, staves, staff lists, groups,
 * styles, assignments, measure number regions, systems and the document's records) into
 * records of one document, in the layouts of the document's host version. Each key of
 * the readable part is compiled by the method named after it; a new key lands here.
 * Refusals throw NtvScoreJson::Refusal, naming the place in the file.
 */
#ifndef NTV_HOST_NTVSCORECOMPILER_H
#define NTV_HOST_NTVSCORECOMPILER_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/NtvHostDocument.h"
#include "host/NtvScoreJson.h"
#include "host/NtvScoreSettings.h"

/* The checked getters are inherited so that the compiler reads as the format does. */
class NtvScoreCompiler : private NtvScoreJson {
public:
    /* Compiles into doc; where is the score's place in the file ("" or "documents[1]"). */
    NtvScoreCompiler(NtvHostDocument &doc, const std::string &where)
        : m_doc(doc), m_where(where), m_v(doc.HostVersion())
    {
    }

    /* Compiles score into the document, and what it asks of the host into settings. */
    void Compile(const json &score, NtvScoreSettings &settings);

private:
    std::string At(const char *key) const { return Join(m_where, key); }
    /* A new text block holding raw (0 for an empty text); refuses the text at where when
     * the host's records cannot hold it, rather than lose it. */
    int16_t Text(const std::string &raw, const std::string &where);
    /* Stores the position record tag of a staff or style that has its own name position. */
    void OwnPosition(uint32_t tag, int16_t owner, std::pair<int16_t, int16_t> pos);
    /* Edits the stored record tag/keys as the layout T, at its own length; nothing when
     * there is no such record. */
    template <class T, class Edit> void EditRecord(uint32_t tag, const std::vector<int16_t> &keys, Edit edit);
    /* Edits the document record tag (key 0) as the layout T, made or lengthened to the
     * layout's size where it is missing or shorter. */
    template <class T, class Edit> void EditDocumentRecord(uint32_t tag, Edit edit);
    /* The measures item[firstKey] through item[lastKey]; without lastKey, through
     * lastByDefault, or through the first measure where lastByDefault is 0. */
    std::pair<int16_t, int16_t> Span(const json &item, const std::string &where, const char *firstKey,
                                     const char *lastKey, int16_t lastByDefault) const;
    /* [beats, beat duration]. */
    static std::pair<int16_t, int16_t> TimeSignature(const json &v, const std::string &where);
    /* Calls each(item, itemWhere, i) for the objects of the array score[key], when given. */
    template <class Each>
    void Entries(const json &score, const char *key, std::initializer_list<const char *> allowed, Each each) const
    {
        if (const json *list = Opt(score, key))
            ForEachObject(*list, At(key), allowed, each);
    }
    int16_t Measure(const json &v, const std::string &where) const
    {
        return static_cast<int16_t>(Int(v, where, 1, m_measures));
    }

    void Measures(const json &score);
    void Fonts(const json &score);
    void Staves(const json &score);
    void StaffLists(const json &score);
    void Groups(const json &score);
    void Styles(const json &score);
    void Assignments(const json &score);
    void MeasureNumberRegions(const json &score);
    void Systems(const json &score);
    void DocumentRecords(const json &score, NtvScoreSettings &settings);

    NtvHostDocument &m_doc;
    std::string m_where;
    uint32_t m_v;
    int16_t m_measures = 0;
    std::map<int16_t, std::string> m_staffWhere; /* staff number -> where it is named */
    std::set<int16_t> m_lists;                   /* staff lists given */
    std::set<int16_t> m_styles;
};

#endif
