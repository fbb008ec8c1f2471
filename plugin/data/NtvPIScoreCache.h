/*
 * Copies of records of one document (-1: a scratch cache of no document), so that they
 * can be read while another document is current and copied into it with the records
 * they refer to. Entries are ordered by tag and then by the record's CacheKey; several
 * may share both, and among those an entry belongs to a record when the first KeySize
 * bytes of their key arrays are equal.
 *
 * Each entry also notes the keys of the record's copy in a target document once one is
 * made, so that a record referred to many times is copied once. The cache owns its
 * entries; it lives on the stack of the operation that copies or compares.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISCORECACHE_H
#define NTV_PLUGIN_DATA_NTVPISCORECACHE_H

#include <cstdint>
#include <map>
#include <utility>

#include "plugin/data/NtvPIScoreCacheEntry.h"

class NtvPIScoreData;

class NtvPIScoreCache {
public:
    /** An empty cache of the records of document docID (-1: no document). */
    explicit NtvPIScoreCache(int16_t docID = -1) : m_docID(docID) {}

    /** The document whose records this cache holds; -1 for a scratch cache. */
    int16_t DocID() const { return m_docID; }

    /**
     * Keeps a copy of size bytes of data for record: a new entry (no target yet), or,
     * when the record has one and keepExisting is 0, the entry's version replaced and
     * min(size, entry size) bytes copied over its data. Returns 1.
     */
    int16_t Put(const NtvPIScoreData &record, const void *data, int32_t size, int32_t version,
                int16_t keepExisting);
    /**
     * The entry of record, read for document: 0 when document is not the cache's or
     * there is no entry. Else copies min(capacity, entry size) bytes into buffer, gives
     * the entry's version, and whether a copy in a target document is noted with its
     * keys (kMaxKeys words of room), and answers 1. Every out pointer may be null.
     */
    int16_t Get(int16_t document, const NtvPIScoreData &record, int32_t *version, void *buffer, int32_t capacity,
                int16_t *targetKeys, int16_t *hasTarget) const;
    /** Bytes in the entry of record; 0 without one. */
    int32_t GetSize(const NtvPIScoreData &record) const;
    /**
     * Notes targetKeys in currentDoc as the copy of record. Raises "No target document
     * id." when currentDoc is 0; nothing happens when record has no entry.
     */
    void CacheTargetID(int16_t currentDoc, const int16_t *targetKeys, const NtvPIScoreData &record);
    /** Replaces the version word of record's entry, when it has one. */
    void SetEntryVersion(const NtvPIScoreData &record, int32_t version);

    /** Entries held. */
    size_t Count() const { return m_entries.size(); }

private:
    using Order = std::pair<uint32_t, int32_t>; /* tag, CacheKey */

    NtvPIScoreCacheEntry *Find(const NtvPIScoreData &record);
    const NtvPIScoreCacheEntry *Find(const NtvPIScoreData &record) const;

    int16_t m_docID;
    std::multimap<Order, NtvPIScoreCacheEntry> m_entries;
};

#endif
