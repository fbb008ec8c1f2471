#include "plugin/data/NtvPIScoreData.h"

#include <cstring>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPICreateEDataFailed.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPISaveEDataFailed.h"
#include "plugin/data/NtvPIScoreCache.h"

NtvPIScoreData::NtvPIScoreData(uint32_t tag, int32_t version, int16_t clearOnReset)
    : NtvPIDoc(static_cast<int16_t>(0)), m_tag(tag), m_cmper1(-1), m_cmper2(-1), m_inci(0), m_loaded(0),
      m_version(version), m_clearOnReset(clearOnReset)
{
    /* The document is taken by the Reset that every kind runs once its buffer exists. */
}

/* ---- serial form: the driver comes with the serial block code ---- */

uint16_t NtvPIScoreData::SerialVersion()
{
    return 2;
}

int32_t NtvPIScoreData::GetFieldSize(int16_t, uint16_t)
{
    return 0;
}

int16_t NtvPIScoreData::GetField(int16_t, uint16_t, void *, int32_t)
{
    return 0;
}

int16_t NtvPIScoreData::PutField(int16_t, uint16_t, const void *, int32_t)
{
    return 0;
}

int16_t NtvPIScoreData::PutFieldToCache(int16_t, uint16_t, const void *, int32_t, NtvPIScoreCache &)
{
    return 0;
}

void NtvPIScoreData::ClearData()
{
    SetStruct(nullptr, DataSize());
}

/* ---- keys and state ---- */

void NtvPIScoreData::ClearKeys(int16_t inci)
{
    m_cmper1 = -1;
    m_cmper2 = -1;
    Reset(inci);
}

void NtvPIScoreData::ZeroKeys()
{
    m_cmper1 = 0;
    m_cmper2 = 0;
    Reset(0);
}

void NtvPIScoreData::Reset(int16_t inci)
{
    void *data = DataPtr();
    const int32_t size = DataSize();
    if (m_clearOnReset && data && size > 0)
        std::memset(data, 0, static_cast<size_t>(size));
    m_loaded = 0;
    m_inci = inci;
    m_docID = CurrentDocID();
}

void NtvPIScoreData::SetVersion(int32_t version)
{
    m_version = version;
}

int16_t NtvPIScoreData::GetCmper1()
{
    return m_cmper1;
}

int16_t NtvPIScoreData::IsLoaded() const
{
    return m_loaded;
}

/* ---- data ---- */

void NtvPIScoreData::SetData(const void *source, int32_t length)
{
    void *data = DataPtr();
    const int32_t size = DataSize();
    if (!data || !source || length <= 0 || size <= 0)
        return;
    std::memcpy(data, source, static_cast<size_t>(length < size ? length : size));
}

void NtvPIScoreData::GetData(void *target, int32_t length)
{
    const void *data = DataPtr();
    const int32_t size = DataSize();
    if (!data || !target || length <= 0 || size <= 0)
        return;
    std::memcpy(target, data, static_cast<size_t>(length < size ? length : size));
}

void NtvPIScoreData::SetStruct(const void *source, int32_t length)
{
    if (source) {
        SetData(source, length);
        return;
    }
    void *data = DataPtr();
    const int32_t size = DataSize();
    if (data && size > 0)
        std::memset(data, 0, static_cast<size_t>(size));
}

int16_t NtvPIScoreData::CopyAttributes(const NtvPIScoreData &other)
{
    SetData(other.DataPtr(), other.DataSize());
    return 1;
}

int16_t NtvPIScoreData::IsBlank()
{
    const unsigned char *data = static_cast<const unsigned char *>(DataPtr());
    const int32_t size = DataSize();
    if (!data)
        return 1;
    for (int32_t i = 0; i < size; ++i)
        if (data[i])
            return 0;
    return 1;
}

int16_t NtvPIScoreData::IsSame(const NtvPIScoreData &other, NtvPIScoreCache &) const
{
    const int32_t size = DataSize();
    if (size != other.DataSize())
        return 0;
    const void *mine = DataPtr();
    const void *theirs = other.DataPtr();
    if (size <= 0 || (!mine && !theirs))
        return 1;
    if (!mine || !theirs)
        return 0;
    return std::memcmp(mine, theirs, static_cast<size_t>(size)) == 0 ? 1 : 0;
}

int16_t NtvPIScoreData::IsSameExact(const NtvPIScoreData &other, NtvPIScoreCache &cache) const
{
    return IsSame(other, cache);
}

/* ---- host calls ---- */

int16_t NtvPIScoreData::Load()
{
    if (m_loaded)
        return m_loaded;
    void *data = DataPtr();
    if (!data)
        return 0;
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    int32_t size = DataSize();
    m_loaded = NtvPIHost::FX_LoadEData(m_tag, keys, data, &size, m_version) ? 1 : 0;
    if (m_loaded)
        m_docID = CurrentDocID();
    return m_loaded;
}

int16_t NtvPIScoreData::LoadNext()
{
    void *data = DataPtr();
    if (!data)
        return 0;
    m_loaded = 0;
    return LoadStep(NtvPIHost::FX_NextEData, data);
}

int16_t NtvPIScoreData::LoadNextInci()
{
    m_inci = static_cast<int16_t>(m_inci + 1);
    m_loaded = 0;
    if (Load())
        return 1;
    Reset(-1);
    return 0;
}

int16_t NtvPIScoreData::LoadInci(int16_t inci)
{
    Reset(inci);
    return Load();
}

int16_t NtvPIScoreData::LoadLastBefore(int16_t cmper1, const char *location)
{
    void *data = DataPtr();
    if (!data) {
        NtvPIAppError(location, "No data buffer exists.").Raise();
        return 0;
    }
    m_cmper1 = cmper1;
    Reset(0);
    return LoadStep(NtvPIHost::FX_PreviousEData, data);
}

int16_t NtvPIScoreData::LoadStep(HostStep step, void *data)
{
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    m_loaded = step(m_tag, keys, data, DataSize(), m_version) ? 1 : 0;
    if (m_loaded) {
        SetKeys(keys);
        m_docID = CurrentDocID();
    } else {
        Reset(-1);
    }
    return m_loaded;
}

int16_t NtvPIScoreData::LoadLastInci()
{
    /* The first key is unsigned to the host, so 0x7FFF + 1 wraps to the key after it. */
    const int16_t next = static_cast<int16_t>(static_cast<uint16_t>(m_cmper1) + 1u);
    return LoadLastBefore(next, "NtvPIScoreData::LoadLastInci");
}

int16_t NtvPIScoreData::LoadLastCmper1(int16_t value)
{
    return LoadLastBefore(value, "NtvPIScoreData::LoadLastCmper1");
}

int16_t NtvPIScoreData::LoadVia(NtvPIScoreCache &cache)
{
    if (cache.DocID() == CurrentDocID())
        return Load();
    int16_t targetKeys[kMaxKeys] = {};
    int16_t hasTarget = 0;
    return LoadFromCache(cache, targetKeys, &hasTarget);
}

int16_t NtvPIScoreData::Save()
{
    void *data = DataPtr();
    if (!data) {
        NtvPIAppError("NtvPIScoreData::Save", "No data buffer exists.").Raise();
        return 0;
    }
    if (!m_loaded) {
        NtvPIAppError("NtvPIScoreData::Save", "Attempted to Save but never Loaded.").Raise();
        return 0;
    }
    const int16_t inci = m_inci;
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    const int16_t result = NtvPIHost::FX_SaveEData(m_tag, keys, data, DataSize(), m_version) ? 1 : 0;
    if (result) {
        if (inci == -1)
            SetKeys(keys);
    } else {
        NtvPISaveEDataFailed("NtvPIScoreData::Save", m_tag).Raise();
    }
    return result;
}

int16_t NtvPIScoreData::Create()
{
    void *data = DataPtr();
    if (!data) {
        NtvPIAppError("NtvPIScoreData::Create", "No data buffer exists.").Raise();
        return 0;
    }
    if (m_loaded) {
        NtvPIAppError("NtvPIScoreData::Create", "Attempted to Create but already Loaded.").Raise();
        return 0;
    }
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    if (NtvPIHost::FX_CreateEData(m_tag, keys, data, DataSize(), m_version)) {
        SetKeys(keys);
        Reload();
    }
    if (!m_loaded)
        NtvPICreateEDataFailed("NtvPIScoreData::Create", m_tag).Raise();
    return m_loaded;
}

int16_t NtvPIScoreData::Delete()
{
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    const int16_t result = NtvPIHost::FX_DeleteEData(m_tag, keys, m_version) ? 1 : 0;
    if (result)
        Reset(-1);
    return result;
}

int16_t NtvPIScoreData::Commit()
{
    if (IsBlank())
        return m_loaded ? Delete() : 1;
    return m_loaded ? Save() : Create();
}

int16_t NtvPIScoreData::Reload()
{
    return Load();
}

/* ---- cache and dependents: the cache comes later ---- */

int16_t NtvPIScoreData::LoadFromCache(NtvPIScoreCache &, int16_t *, int16_t *hasTarget)
{
    if (hasTarget)
        *hasTarget = 0;
    return 0;
}

void NtvPIScoreData::CacheTargetID(const int16_t *, NtvPIScoreCache &) {}

int16_t NtvPIScoreData::CacheThis(NtvPIScoreCache &, int16_t, int16_t)
{
    return 0;
}

int16_t NtvPIScoreData::CacheDependents(NtvPIScoreCache &)
{
    return 1;
}

int16_t NtvPIScoreData::CopyDependentStructs(const NtvPIScoreData &, NtvPIScoreCache &, int16_t)
{
    return 1;
}

int32_t NtvPIScoreData::GetContents(void *, int32_t)
{
    return 0;
}

int16_t NtvPIScoreData::PutContents(const void *, int32_t, NtvPIScoreData *, int16_t)
{
    return 0;
}

int32_t NtvPIScoreData::GetSerializedDependentStruct(int16_t, uint16_t, void *, int32_t) const
{
    return 0;
}

int16_t NtvPIScoreData::PutSerializedDependentStruct(int16_t, uint16_t, const void *, int32_t)
{
    return 0;
}

int16_t NtvPIScoreData::PutSerializedDependentStructToCache(int16_t, uint16_t, const void *, int32_t,
                                                            NtvPIScoreCache &)
{
    return 0;
}

int16_t NtvPIScoreData::SerializesFields()
{
    return 0;
}
