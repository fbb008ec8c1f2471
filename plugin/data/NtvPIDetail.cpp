/*
 * Passes the record's keys to and from an array in the fixed order cmper1, cmper2, inci, and packs
 * the first two into one cache key.
 */
#include "plugin/data/NtvPIDetail.h"

void NtvPIDetail::GetKeys(int16_t *keys) const
{
    keys[0] = m_cmper1;
    keys[1] = m_cmper2;
    keys[2] = m_inci;
}

void NtvPIDetail::SetKeys(const int16_t *keys)
{
    m_cmper1 = keys[0];
    m_cmper2 = keys[1];
    m_inci = keys[2];
}

int32_t NtvPIDetail::CacheKey() const
{
    // The uint16_t casts stop sign extension: cmper1 = 1 and cmper2 = -1 give 0x0001FFFF, not
    // 0xFFFFFFFF. Records that differ only in inci share a key.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(m_cmper1)) << 16 |
                                static_cast<uint16_t>(m_cmper2));
}

int16_t NtvPIDetail::KeySize() const
{
    return 6;
}

int16_t NtvPIDetail::KeysEqual(const int16_t *keys) const
{
    return keys[0] == m_cmper1 && keys[1] == m_cmper2 && keys[2] == m_inci;
}
