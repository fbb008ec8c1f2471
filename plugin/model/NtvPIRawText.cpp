/*
 * Gives a raw text its string setter, its comparison and a key made of one 16-bit number, which
 * the four key methods share as keys[0].
 */
#include "plugin/model/NtvPIRawText.h"

#include <cstring>

#include "plugin/data/NtvPIKindCast.h"

int16_t NtvPIRawText::SetText(const char *text)
{
    return StoreText(text);
}

int16_t NtvPIRawText::IsSame(const NtvPIScoreData &other, NtvPIScoreCache &) const
{
    const NtvPIRawText *raw = TSFX_KindCast<NtvPIRawText>(other, "NtvPIRawText::IsSame(const NtvPIScoreData &, NtvPIScoreCache &) const");
    if (!raw)
        return 0;
    // An empty string counts as none, so two empty texts do not compare as the same.
    if (!HasString() || !raw->HasString())
        return 0;
    return std::strcmp(String(), raw->String()) == 0 ? 1 : 0;
}

void NtvPIRawText::GetKeys(int16_t *keys) const
{
    keys[0] = m_cmper1;
}

void NtvPIRawText::SetKeys(const int16_t *keys)
{
    m_cmper1 = keys[0];
}

int16_t NtvPIRawText::KeySize() const
{
    return 2;
}

int16_t NtvPIRawText::KeysEqual(const int16_t *keys) const
{
    return keys[0] == m_cmper1 ? 1 : 0;
}
