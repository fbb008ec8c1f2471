/*
 * Finds a record's entry in two steps, by tag and cache key and then by its full keys. All reads
 * and changes go through Find, so they agree on which entry is whose. Put adds or overwrites an
 * entry, CacheTargetID marks where its copy went, and Get hands back data, version and mark.
 */
#include "plugin/data/NtvPIScoreCache.h"

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIScoreData.h"

const NtvPIScoreCacheEntry *NtvPIScoreCache::Find(const NtvPIScoreData &record) const
{
    int16_t keys[NtvPIScoreData::kMaxKeys] = {};
    record.GetKeys(keys);
    // Two NtvPIOther records with one tag, cmper1 5 and inci 0 and 1 both fall in this range; only
    // the key comparison tells them apart.
    const auto range = m_entries.equal_range(Order(record.Tag(), record.CacheKey()));
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.MatchesKeys(keys, record.KeySize()))
            return &it->second;
    return nullptr;
}

NtvPIScoreCacheEntry *NtvPIScoreCache::Find(const NtvPIScoreData &record)
{
    return const_cast<NtvPIScoreCacheEntry *>(static_cast<const NtvPIScoreCache *>(this)->Find(record));
}

int16_t NtvPIScoreCache::Put(const NtvPIScoreData &record, const void *data, int32_t size, int32_t version,
                             int16_t keepExisting)
{
    if (NtvPIScoreCacheEntry *entry = Find(record)) {
        // Either way the entry keeps its noted target, and 1 is returned even when nothing was
        // replaced.
        if (!keepExisting) {
            entry->SetVersion(version);
            entry->OverwriteData(data, size);
        }
        return 1;
    }
    int16_t keys[NtvPIScoreData::kMaxKeys] = {};
    record.GetKeys(keys);
    // Reached only when Find gave nothing, so a record never gets a second entry.
    m_entries.emplace(Order(record.Tag(), record.CacheKey()), NtvPIScoreCacheEntry(keys, version, data, size));
    return 1;
}

int16_t NtvPIScoreCache::Get(int16_t document, const NtvPIScoreData &record, int32_t *version, void *buffer,
                             int32_t capacity, int16_t *targetKeys, int16_t *hasTarget) const
{
    if (document != m_docID)
        return 0;
    const NtvPIScoreCacheEntry *entry = Find(record);
    if (!entry)
        return 0;
    entry->CopyDataTo(buffer, capacity);
    if (version)
        *version = entry->Version();
    // Document 0 stands for no target, which is why CacheTargetID refuses it.
    const bool noted = entry->TargetDocument() != 0;
    if (hasTarget)
        *hasTarget = noted ? 1 : 0;
    // Without a noted target the caller's keys stay as they were, so hasTarget has to be looked at
    // first.
    if (targetKeys && noted)
        for (int i = 0; i < NtvPIScoreCacheEntry::kKeyWords; ++i)
            targetKeys[i] = entry->TargetKeys()[i];
    return 1;
}

int32_t NtvPIScoreCache::GetSize(const NtvPIScoreData &record) const
{
    const NtvPIScoreCacheEntry *entry = Find(record);
    return entry ? entry->DataSize() : 0;
}

void NtvPIScoreCache::CacheTargetID(int16_t currentDoc, const int16_t *targetKeys, const NtvPIScoreData &record)
{
    if (currentDoc == 0) {
        NtvPIAppError("NtvPIScoreCache::CacheTargetID", "No target document id.").Raise();
        return;
    }
    if (NtvPIScoreCacheEntry *entry = Find(record))
        entry->SetTarget(currentDoc, targetKeys);
}

void NtvPIScoreCache::SetEntryVersion(const NtvPIScoreData &record, int32_t version)
{
    if (NtvPIScoreCacheEntry *entry = Find(record))
        entry->SetVersion(version);
}
