/*
 * Carries a string record's three keys to and from a key array, and compares records by two of
 * them.
 */
#include "plugin/data/NtvPIDetailString.h"

NtvPIDetailString::NtvPIDetailString(uint32_t tag, int32_t version, int16_t cmper1, int16_t cmper2, int16_t inci)
    : NtvPIScoreString(tag, version, cmper1, inci)
{
    // Set here because the base constructor takes only cmper1 and inci.
    m_cmper2 = cmper2;
}

void NtvPIDetailString::GetKeys(int16_t *keys) const
{
    keys[0] = m_cmper1;
    keys[1] = m_cmper2;
    keys[2] = m_inci;
}

void NtvPIDetailString::SetKeys(const int16_t *keys)
{
    m_cmper1 = keys[0];
    m_cmper2 = keys[1];
    m_inci = keys[2];
}

int16_t NtvPIDetailString::KeysEqual(const int16_t *keys) const
{
    // keys[1] is left out, so records that differ only in cmper2 compare equal.
    return keys[0] == m_cmper1 && keys[2] == m_inci;
}
