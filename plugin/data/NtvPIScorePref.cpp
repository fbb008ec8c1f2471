/*
 * Narrows the general score record to what a preference allows. Save reaches the base only when
 * the tag or the host version permits it, while Create and Delete raise an error and give 0.
 * Commit marks the record loaded before it hands over to the base, and the key methods carry three
 * keys of which CacheKey uses the first.
 */
#include "plugin/data/NtvPIScorePref.h"

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIModule.h"

namespace {
/* The tags of document preferences (pf) and their companions (gb) save on every host. */
bool AlwaysSaves(uint32_t tag)
{
    const uint32_t high = tag >> 16;
    return high == 0x7066u || high == 0x6762u;
}
} // namespace

int16_t NtvPIScorePref::Save()
{
    if (AlwaysSaves(m_tag) || NtvPIModule::HostVersion() >= 0x08000000u)
        return NtvPIScoreData::Save();
    NtvPIAppError("NtvPIScorePref::Save", "Saving is not supported in this Notavia version.").Raise();
    return 0;
}

int16_t NtvPIScorePref::Create()
{
    NtvPIAppError("NtvPIScorePref::Create", "A Score Pref cannot be created.").Raise();
    return 0;
}

int16_t NtvPIScorePref::Delete()
{
    NtvPIAppError("NtvPIScorePref::Delete", "A Score Pref cannot be deleted.").Raise();
    return 0;
}

int16_t NtvPIScorePref::Commit()
{
    m_loaded = 1;
    return NtvPIScoreData::Commit();
}

int16_t NtvPIScorePref::IsBlank()
{
    return 0;
}

int16_t NtvPIScorePref::IsSame(const NtvPIScoreData &, NtvPIScoreCache &) const
{
    return 1;
}

void NtvPIScorePref::GetKeys(int16_t *keys) const
{
    // Three keys are written although KeySize covers one, so the caller's array needs room for
    // three.
    keys[0] = m_cmper1;
    keys[1] = m_cmper2;
    keys[2] = m_inci;
}

void NtvPIScorePref::SetKeys(const int16_t *keys)
{
    m_cmper1 = keys[0];
    m_cmper2 = keys[1];
    m_inci = keys[2];
}

int32_t NtvPIScorePref::CacheKey() const
{
    return m_cmper1;
}

int16_t NtvPIScorePref::KeySize() const
{
    // Two bytes, the size of the single int16_t key cmper1.
    return 2;
}

int16_t NtvPIScorePref::KeysEqual(const int16_t *keys) const
{
    return keys[0] == m_cmper1 && keys[1] == m_cmper2 && keys[2] == m_inci;
}
