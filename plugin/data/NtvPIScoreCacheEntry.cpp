/*
 * Keeps a private copy of a record's keys and bytes; the methods here clip each later read or
 * overwrite to the data length set at construction and do not resize it.
 */
#include "plugin/data/NtvPIScoreCacheEntry.h"

#include <algorithm>

NtvPIScoreCacheEntry::NtvPIScoreCacheEntry(const int16_t *keys, int32_t version, const void *data, int32_t size)
    : m_version(version)
{
    std::memcpy(m_keys, keys, sizeof(m_keys));
    if (data && size > 0) {
        const uint8_t *bytes = static_cast<const uint8_t *>(data);
        m_data.assign(bytes, bytes + size);
    }
}

bool NtvPIScoreCacheEntry::MatchesKeys(const int16_t *keys, int16_t keySize) const
{
    // A zero or negative keySize compares no bytes and so matches any keys, while one above the 8
    // stored bytes is cut to 8, which keeps memcmp inside m_keys.
    const size_t bytes = std::min<size_t>(keySize > 0 ? static_cast<size_t>(keySize) : 0, sizeof(m_keys));
    return std::memcmp(m_keys, keys, bytes) == 0;
}

int32_t NtvPIScoreCacheEntry::CopyDataTo(void *target, int32_t capacity) const
{
    const int32_t count = std::min(capacity, DataSize());
    if (!target || count <= 0)
        return 0;
    std::memcpy(target, m_data.data(), static_cast<size_t>(count));
    return count;
}

void NtvPIScoreCacheEntry::OverwriteData(const void *source, int32_t size)
{
    const int32_t count = std::min(size, DataSize());
    if (source && count > 0)
        std::memcpy(m_data.data(), source, static_cast<size_t>(count));
}

void NtvPIScoreCacheEntry::SetTarget(int16_t docID, const int16_t *keys)
{
    m_targetDoc = docID;
    std::memcpy(m_targetKeys, keys, sizeof(m_targetKeys));
}
