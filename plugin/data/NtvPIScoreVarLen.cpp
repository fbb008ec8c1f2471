/*
 * Keeps a record's bytes in an owned buffer that is sized before the base class does its loading.
 * Load asks the host for the size and LoadFromCache asks the cache; both then hand over to the
 * base. LoadNext finds the next keys, drops the old content and runs Load. The text helpers treat
 * the same buffer as a zero-terminated string.
 */
#include "plugin/data/NtvPIScoreVarLen.h"

#include <cstring>

#include "plugin/data/NtvPIKindCast.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPIScoreCache.h"

NtvPIScoreVarLen::NtvPIScoreVarLen(uint32_t tag, int32_t version, int16_t cmper1, int16_t inci)
    : NtvPIScoreData(tag, version, 1)
{
    m_cmper1 = cmper1;
    NtvPIScoreVarLen::Reset(inci);
}

int16_t NtvPIScoreVarLen::Load()
{
    if (!m_loaded) {
        int16_t keys[kMaxKeys] = {};
        GetKeys(keys);
        int32_t stored = 0;
        // The null buffer makes this first call fetch only the size; a stored size of 0 leaves the
        // record unloaded.
        if (NtvPIHost::FX_LoadEData(m_tag, keys, nullptr, &stored, m_version) && stored > 0 && Resize(stored))
            NtvPIScoreData::Load();
    }
    return m_loaded;
}

int16_t NtvPIScoreVarLen::LoadNext()
{
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    if (!NtvPIHost::FX_NextEData(m_tag, keys, nullptr, 0, m_version)) {
        ClearKeys(0);
        return 0;
    }
    SetKeys(keys);
    // Runs after SetKeys so that the inci just found is the one handed to the reset.
    Reset(m_inci);
    return Load();
}

int16_t NtvPIScoreVarLen::LoadFromCache(NtvPIScoreCache &cache, int16_t *targetKeys, int16_t *hasTarget)
{
    if (!m_loaded) {
        const int32_t cached = cache.GetSize(*this);
        // When the cached copy cannot be given room, the base is not asked, and a caller that
        // passed hasTarget finds 0 there.
        if (cached > 0 && !Resize(cached)) {
            if (hasTarget)
                *hasTarget = 0;
            return 0;
        }
    }
    return NtvPIScoreData::LoadFromCache(cache, targetKeys, hasTarget);
}

void NtvPIScoreVarLen::SetData(const void *source, int32_t length)
{
    Resize(length);
    // Copies the smaller of length and the size held, so the write stays inside the buffer even if
    // Resize gave less than asked.
    if (data() && source && length > 0)
        std::memcpy(data(), source, static_cast<size_t>(length < size() ? length : size()));
}

void NtvPIScoreVarLen::Reset(int16_t inci)
{
    Resize(0);
    NtvPIScoreData::Reset(inci);
}

void NtvPIScoreVarLen::ClearKeys(int16_t)
{
    NtvPIScoreData::ClearKeys(0);
}

int16_t NtvPIScoreVarLen::IsSame(const NtvPIScoreData &other, NtvPIScoreCache &) const
{
    const NtvPIScoreVarLen *varLen = TSFX_KindCast<NtvPIScoreVarLen>(other, "NtvPIScoreVarLen::IsSame(const NtvPIScoreData &, NtvPIScoreCache &) const");
    if (!varLen)
        return 0;
    if (!data() && !varLen->data())
        return 1;
    if (!data() || !varLen->data())
        return 0;
    if (size() != varLen->size())
        return 0;
    return std::memcmp(data(), varLen->data(), static_cast<size_t>(size())) == 0 ? 1 : 0;
}

const char *NtvPIScoreVarLen::TerminatedText() const
{
    const char *text = reinterpret_cast<const char *>(data());
    if (!text || size() <= 0)
        return "";
    if (std::memchr(text, 0, static_cast<size_t>(size())))
        return text;
    m_terminated.assign(text, static_cast<size_t>(size()));
    return m_terminated.c_str();
}

int16_t NtvPIScoreVarLen::StoreText(const char *text)
{
    // Drops the old buffer before text is read, so text must not point into it.
    Resize(0);
    if (!text || !*text)
        return 1;
    const size_t length = std::strlen(text);
    // The limit keeps length + 1 within int32_t: the longest text accepted, 0x7FFFFFFE bytes,
    // needs 0x7FFFFFFF.
    if (length >= 0x7FFFFFFF || !Resize(static_cast<int32_t>(length) + 1))
        return 0;
    std::memcpy(data(), text, length);
    return 1;
}

void NtvPIScoreVarLen::GetKeys(int16_t *keys) const
{
    keys[0] = m_cmper1;
    keys[1] = m_inci;
}

void NtvPIScoreVarLen::SetKeys(const int16_t *keys)
{
    m_cmper1 = keys[0];
    m_inci = keys[1];
}

int32_t NtvPIScoreVarLen::CacheKey() const
{
    return m_cmper1;
}

int16_t NtvPIScoreVarLen::KeySize() const
{
    // Two int16_t keys of two bytes each.
    return 4;
}

int16_t NtvPIScoreVarLen::KeysEqual(const int16_t *keys) const
{
    return keys[0] == m_cmper1 && keys[1] == m_inci;
}
