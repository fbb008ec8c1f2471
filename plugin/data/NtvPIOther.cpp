/*
 * Maps the key fields to a key array, cmper1 in word 0 and inci in word 1; the three key methods
 * must agree on that order.
 */
#include "plugin/data/NtvPIOther.h"

void NtvPIOther::GetKeys(int16_t *keys) const
{
    keys[0] = m_cmper1;
    keys[1] = m_inci;
}

void NtvPIOther::SetKeys(const int16_t *keys)
{
    m_cmper1 = keys[0];
    m_inci = keys[1];
}

int32_t NtvPIOther::CacheKey() const
{
    return m_cmper1;
}

int16_t NtvPIOther::KeySize() const
{
    // Counted in bytes: two 16-bit words.
    return 4;
}

int16_t NtvPIOther::KeysEqual(const int16_t *keys) const
{
    return keys[0] == m_cmper1 && keys[1] == m_inci;
}
