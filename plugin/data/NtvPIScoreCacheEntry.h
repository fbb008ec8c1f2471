/*
 * One record copy held by a NtvPIScoreCache: the record's key array, version word and
 * data as they were cached, and where the record's copy in a target document is, once
 * one has been noted (target document 0: none yet). Copying an entry copies its data.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISCORECACHEENTRY_H
#define NTV_PLUGIN_DATA_NTVPISCORECACHEENTRY_H

#include <cstdint>
#include <cstring>
#include <vector>

class NtvPIScoreCacheEntry {
public:
    /** Words of a key array (8 bytes). */
    static constexpr int kKeyWords = 4;

    /** An entry for a record with this key array, version word and data. */
    NtvPIScoreCacheEntry(const int16_t *keys, int32_t version, const void *data, int32_t size);

    /** Whether the first keySize bytes of the entry's key array equal those of keys. */
    bool MatchesKeys(const int16_t *keys, int16_t keySize) const;

    int32_t Version() const { return m_version; }
    void SetVersion(int32_t version) { m_version = version; }
    int32_t DataSize() const { return static_cast<int32_t>(m_data.size()); }
    /** Copies min(capacity, DataSize()) bytes into target; returns the count. */
    int32_t CopyDataTo(void *target, int32_t capacity) const;
    /** Copies min(size, DataSize()) bytes of source over the start of the data. */
    void OverwriteData(const void *source, int32_t size);

    /** 0 until a copy in another document is noted, then that document's id. */
    int16_t TargetDocument() const { return m_targetDoc; }
    const int16_t *TargetKeys() const { return m_targetKeys; }
    /** Notes the keys of the record's copy in document docID. */
    void SetTarget(int16_t docID, const int16_t *keys);

private:
    int16_t m_keys[kKeyWords];
    int32_t m_version;
    std::vector<uint8_t> m_data;
    int16_t m_targetDoc = 0;
    int16_t m_targetKeys[kKeyWords] = {};
};

#endif
