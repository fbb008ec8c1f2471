/*
 * Moves a record between its data buffer, the host's store, serial blocks and a cache. The keys
 * choose the record, and m_loaded says whether the buffer holds it; Load returns at once while it
 * is set, so code that changes the keys must clear it first. Commit picks the host call from that
 * flag and from whether the buffer is blank. Copying between documents builds on this: the source
 * is read from the cache, an equal record is searched for, and only then is a new one committed
 * and its keys noted in the cache.
 */
#include "plugin/data/NtvPIScoreData.h"

#include <cstring>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPICreateEDataFailed.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/data/NtvPISaveEDataFailed.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/data/NtvPISerialBlock.h"

// Reset cannot be called from here: it calls DataPtr and DataSize, which are pure virtual until
// the kind's own constructor runs.
NtvPIScoreData::NtvPIScoreData(uint32_t tag, int32_t version, int16_t clearOnReset)
    : NtvPIDoc(static_cast<int16_t>(0)), m_tag(tag), m_cmper1(-1), m_cmper2(-1), m_inci(0), m_loaded(0),
      m_version(version), m_clearOnReset(clearOnReset)
{
    /* The document is taken by the Reset that every kind runs once its buffer exists. */
}

/* ---- serial form ---- */

namespace {

/* A kind numbers its own fields from 2 in every block: in blocks of version 2 and
 * later, field 2 is the version word and the kind's fields follow one id later. */
int16_t KindFieldId(int16_t id, uint16_t serialVersion)
{
    // In a version 2 block, id 3 becomes the kind's field 2; in a version 1 block, id 2 is already
    // the kind's field 2.
    return serialVersion != 1 ? static_cast<int16_t>(id - 1) : id;
}

bool IsVersionField(int16_t id, uint16_t serialVersion)
{
    return id == 2 && serialVersion > 1;
}

bool IsNoRecord(int16_t number)
{
    return number == 0 || number == -1;
}

/* A content into a record the way GetContents took it: a block or the plain data. */
int16_t PutContentInto(NtvPIScoreData &record, const void *buffer, int32_t length)
{
    // The same SerializesFields answer steers GetContents, so a content is read back in the form
    // it was written in, as long as both records are of one kind.
    if (record.SerializesFields())
        return record.PutSerialized(buffer, length);
    record.SetData(buffer, length);
    return 1;
}

} // namespace

uint16_t NtvPIScoreData::SerialVersion()
{
    // Raising or lowering this number changes how ids are mapped by IsVersionField and
    // KindFieldId.
    return 2;
}

int32_t NtvPIScoreData::GetFieldSize(int16_t id, uint16_t serialVersion)
{
    if (DataSize() <= 0)
        return 0;
    if (id == 1)
        return DataSize();
    if (IsVersionField(id, serialVersion))
        return static_cast<int32_t>(sizeof(m_version));
    // The null buffer with length 0 asks the kind for the size alone; GetField makes the same call
    // with a real buffer and takes a result above 0 as success.
    return GetSerializedDependentStruct(KindFieldId(id, serialVersion), serialVersion, nullptr, 0);
}

int16_t NtvPIScoreData::GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length)
{
    if (DataSize() < 1)
        return 0;
    if (id == 1) {
        GetData(buffer, length);
        return 1;
    }
    if (IsVersionField(id, serialVersion)) {
        // The count is capped at the word's 4 bytes, and a negative length copies nothing yet
        // still counts as success.
        const int32_t count = length < 4 ? length : 4;
        if (buffer && count > 0)
            std::memcpy(buffer, &m_version, static_cast<size_t>(count));
        return 1;
    }
    return GetSerializedDependentStruct(KindFieldId(id, serialVersion), serialVersion, buffer, length) > 0 ? 1 : 0;
}

int16_t NtvPIScoreData::PutField(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length)
{
    if (id == 1) {
        // An empty data field is accepted and leaves the buffer as it is. With a length above 0
        // and a null buffer, SetStruct zeroes the data instead.
        if (length > 0)
            SetStruct(buffer, length);
        return 1;
    }
    if (IsVersionField(id, serialVersion)) {
        /* A shorter field replaces the leading bytes of the word the record has. */
        int32_t word = m_version;
        const int32_t count = length < 4 ? length : 4;
        if (buffer && count > 0)
            std::memcpy(&word, buffer, static_cast<size_t>(count));
        SetVersion(word);
        return 1;
    }
    return PutSerializedDependentStruct(KindFieldId(id, serialVersion), serialVersion, buffer, length);
}

int16_t NtvPIScoreData::PutFieldToCache(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length,
                                        NtvPIScoreCache &cache)
{
    if (id == 1) {
        // Without a number there is no key to file the data under, so the field is accepted and
        // dropped rather than failing the whole block.
        if (IsNoRecord(GetCmper1()))
            return 1;
        if (length > 0)
            SetData(buffer, length);
        // The last argument keeps an entry that is already cached, and the 0 leaves the dependents
        // to their own fields.
        return CacheThis(cache, 0, 1);
    }
    if (IsVersionField(id, serialVersion)) {
        PutField(id, serialVersion, buffer, length);
        // An entry put earlier by field 1 carries the version word this object had at that moment,
        // so the new word has to be written into the entry as well.
        cache.SetEntryVersion(*this, m_version);
        return 1;
    }
    return PutSerializedDependentStructToCache(KindFieldId(id, serialVersion), serialVersion, buffer, length, cache);
}

int32_t NtvPIScoreData::GetContents(void *buffer, int32_t length)
{
    if (!IsNoRecord(GetCmper1()) && Load()) {
        if (SerializesFields()) {
            // The full size is returned even when length is smaller, so a caller can pass a null
            // buffer to learn the size and then call again with enough room.
            const int32_t size = GetSerializedSize();
            if (buffer)
                GetSerialized(buffer, length);
            return size;
        }
        if (buffer)
            GetData(buffer, length);
        return DataSize();
    }
    // This single zero byte is the mark for "no record" that PutContents recognises for plain
    // data.
    if (buffer && length > 0)
        *static_cast<uint8_t *>(buffer) = 0;
    return 1;
}

int16_t NtvPIScoreData::PutContents(const void *buffer, int32_t length, NtvPIScoreData *work, int16_t alwaysNew)
{
    if (!buffer)
        return 0;
    // For a block, anything shorter than the header is refused. For plain data, length 1 with byte
    // 0 is the "no record" mark, but length 1 with byte 5 is a real content.
    const bool tooShort = SerializesFields()
                              ? length < NtvPISerialBlock::kHeaderSize
                              : length < 1 || (length == 1 && *static_cast<const uint8_t *>(buffer) == 0);
    if (tooShort)
        return 0;
    if (!alwaysNew && work) {
        if (!PutContentInto(*work, buffer, length))
            return 0;
        // The search runs within the current document, so the cache is made for that document and
        // serves only the comparisons.
        NtvPIScoreCache here(CurrentDocID());
        if (FindMatching(*work, here, 0, 0))
            return GetCmper1();
    }
    // This has to come before the content is put: Reset may zero the buffer. It also clears
    // m_loaded, so that Commit creates a new record instead of saving over the last one visited.
    ClearKeys(-1);
    if (!PutContentInto(*this, buffer, length))
        return 0;
    return Commit() ? GetCmper1() : 0;
}

int16_t NtvPIScoreData::PutAndCommitSerialized(const void *block, int32_t size, int16_t loadFirst, int16_t commit,
                                               int16_t mustLoad, NtvPIScoreData *work, int16_t exactOnly)
{
    if (work) {
        // Document id -1 marks a scratch cache, which CacheThis lets unloaded records into; work
        // is filled from the block and was never loaded.
        NtvPIScoreCache scratch(-1);
        if (work->PutSerializedToCache(block, size, scratch)) {
            const int32_t own = m_version;
            // The search runs under the block's version word, since Load and LoadNext pass
            // m_version to the host. The object's own word is put back if nothing matches.
            SetVersion(work->Version());
            if (FindMatching(*work, scratch, exactOnly, 0))
                return 1;
            SetVersion(own);
            // The search has moved the keys, so they are cleared here; the keys the caller had set
            // do not survive a failed search.
            ClearKeys(-1);
        }
    }
    // A failed load stops the call only with mustLoad. Otherwise the block is put into an unloaded
    // record, which Commit then creates.
    if (loadFirst && !Load() && mustLoad)
        return 0;
    if (PutSerialized(block, size))
        return commit ? Commit() : 1;
    // The exception is raised and reported in one go, so a caller sees only the 0 and finds
    // nothing pending.
    NtvPIAppError("NtvPIScoreData::PutAndCommitSerialized", "PutSerialized failed.").Raise();
    NtvPIException::ReportAndDiscardPending();
    return 0;
}

void NtvPIScoreData::ClearData()
{
    // The null source selects the zeroing branch of SetStruct, which clears the whole buffer
    // whatever length is given.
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
    // With the clear flag set, a reset wipes the data, so new content must be written after Reset,
    // ClearKeys or ZeroKeys and not before. The two comparison keys are left alone here.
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
    // A shorter source changes only the leading bytes: 5 bytes put into an 8-byte buffer leave
    // bytes 5 to 7 as they were.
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
    // A missing or zero-length buffer counts as blank, so Commit does not try to save or create
    // from it.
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
    // Two records without data are equal; if just one of them lacks a buffer, they differ. The
    // cache is not needed for a plain byte comparison but is there for kinds that override this.
    if (size <= 0 || (!mine && !theirs))
        return 1;
    if (!mine || !theirs)
        return 0;
    return std::memcmp(mine, theirs, static_cast<size_t>(size)) == 0 ? 1 : 0;
}

int16_t NtvPIScoreData::IsSameExact(const NtvPIScoreData &other, NtvPIScoreCache &cache) const
{
    // The call is virtual, so a kind that overrides only IsSame gets the same answer from both
    // tests.
    return IsSame(other, cache);
}

/* ---- host calls ---- */

int16_t NtvPIScoreData::Load()
{
    // Keys changed since the last load are not noticed here, which is why LoadNextInci and
    // FindMatching clear the flag before calling.
    if (m_loaded)
        return m_loaded;
    void *data = DataPtr();
    if (!data)
        return 0;
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    // The host gets the address of a local copy of the size, so whatever it writes there does not
    // reach the object.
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
    // The first two keys stay as they are, so the walk ends at the first gap: with incis 0, 1 and
    // 3, the step after 1 fails and leaves inci at -1.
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
    // The key is set before Reset(0), so the backward step starts from (cmper1, inci 0) and finds
    // what lies in front of it.
    m_cmper1 = cmper1;
    Reset(0);
    return LoadStep(NtvPIHost::FX_PreviousEData, data);
}

int16_t NtvPIScoreData::LoadStep(HostStep step, void *data)
{
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    // The step function works on the local key array, and the object takes those keys only on
    // success. On failure Reset(-1) changes inci but not the other two keys.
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
    // With first key 5 the walk starts at (6, inci 0) and steps back to the last record of 5. If 5
    // has none, it lands on a record with a lower key, so callers should check the key they get.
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
    // LoadFromCache needs somewhere to report a noted copy, but this caller only wants the data,
    // so both values are dropped.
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
        // Inci -1 leaves the choice to the host, so its answer is read back from the array. For a
        // fixed inci the object's keys are kept.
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
    // The host may change the keys in the array, so they are taken over before Reload reads the
    // record back. Only that load sets m_loaded, so the check below covers both a failed creation
    // and a failed read.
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
    // After a deletion the object counts as unloaded, so a later Commit with data creates a record
    // rather than saving to one that is gone.
    if (result)
        Reset(-1);
    return result;
}

int16_t NtvPIScoreData::Commit()
{
    // A blank buffer means the record should not exist: a loaded one is deleted, and an unloaded
    // one needs no host call and succeeds. To remove a record, a caller can therefore zero its
    // data and commit.
    if (IsBlank())
        return m_loaded ? Delete() : 1;
    return m_loaded ? Save() : Create();
}

int16_t NtvPIScoreData::Reload()
{
    return Load();
}

/* ---- cache and dependents ---- */

int16_t NtvPIScoreData::LoadFromCache(NtvPIScoreCache &cache, int16_t *targetKeys, int16_t *hasTarget)
{
    if (hasTarget)
        *hasTarget = 0;
    void *data = DataPtr();
    // An object that is already loaded returns here with hasTarget 0, so a caller that needs the
    // noted copy must pass an unloaded one.
    if (m_loaded || !data)
        return m_loaded;
    int32_t version = m_version;
    m_loaded = cache.Get(cache.DocID(), *this, &version, data, DataSize(), targetKeys, hasTarget) ? 1 : 0;
    if (m_loaded) {
        if (version != m_version)
            SetVersion(version);
        // The data belongs to the cache's document, which need not be the current one, so the
        // document id comes from the cache and not from the host as in Load.
        m_docID = cache.DocID();
    }
    return m_loaded;
}

void NtvPIScoreData::CacheTargetID(const int16_t *targetKeys, NtvPIScoreCache &cache)
{
    cache.CacheTargetID(CurrentDocID(), targetKeys, *this);
}

int16_t NtvPIScoreData::CacheThis(NtvPIScoreCache &cache, int16_t withDependents, int16_t keepExisting)
{
    void *data = DataPtr();
    if (!data) {
        NtvPIAppError("NtvPIScoreData::CacheThis", "No data buffer exists.").Raise();
        return 0;
    }
    // A document's cache must only hold what that document really contains, hence the checks for
    // the current document and for a loaded record. A scratch cache skips both.
    if (cache.DocID() != -1) {
        if (cache.DocID() != CurrentDocID()) {
            NtvPIAppError("NtvPIScoreData::CacheThis", "Wrong Score Document for Score Cache.").Raise();
            return 0;
        }
        if (!m_loaded)
            return 0;
    }
    if (!cache.Put(*this, data, DataSize(), m_version, keepExisting))
        return 0;
    return withDependents ? CacheDependents(cache) : 1;
}

int16_t NtvPIScoreData::CacheDependents(NtvPIScoreCache &)
{
    return 1;
}

int16_t NtvPIScoreData::CopyDependentStructs(const NtvPIScoreData &, NtvPIScoreCache &, int16_t)
{
    return 1;
}

int16_t NtvPIScoreData::FindMatching(const NtvPIScoreData &other, NtvPIScoreCache &cache, int16_t exactOnly,
                                     int16_t skipSameFirstKey)
{
    const int16_t otherFirst = other.m_cmper1;
    // Starting from zero keys makes the walk cover the records from the beginning of the host's
    // order. The record at zero is tried with Load first, because LoadNext only gives what comes
    // after the keys.
    ZeroKeys();
    if (!(skipSameFirstKey && m_cmper1 == otherFirst) && Load() && IsSame(other, cache))
        return 1;
    int16_t candidate[kMaxKeys] = {};
    bool noted = false;
    while (LoadNext()) {
        if (skipSameFirstKey && m_cmper1 == otherFirst)
            continue;
        if (IsSameExact(other, cache))
            return 1;
        // Only the first loose match is remembered, and the walk goes on in case an exact one
        // follows. If record 3 is the same and record 7 is exactly the same, 7 wins; without 7 the
        // result is 3.
        if (!exactOnly && !noted && IsSame(other, cache)) {
            GetKeys(candidate);
            noted = true;
        }
    }
    if (!noted)
        return 0;
    // By now the walk has run off the end and reset the object, so the remembered record has to be
    // loaded again by its keys.
    SetKeys(candidate);
    m_loaded = 0;
    return Load();
}

int16_t NtvPIScoreData::SameThroughCache(NtvPIScoreData &other, NtvPIScoreCache &cache)
{
    int16_t targetKeys[kMaxKeys] = {};
    int16_t hasTarget = 0;
    const int16_t found =
        cache.DocID() != CurrentDocID() ? other.LoadFromCache(cache, targetKeys, &hasTarget) : other.Load();
    if (!found)
        return 0;
    // A noted copy settles the question by keys alone, without loading this record or comparing
    // data.
    if (hasTarget)
        return KeysEqual(targetKeys);
    if (!Load() || !IsSame(other, cache))
        return 0;
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    // Noting the match lets the next comparison through this cache take the short way above.
    other.CacheTargetID(keys, cache);
    return 1;
}

int16_t NtvPIScoreData::SameReference(NtvPIScoreData &other, NtvPIScoreCache &cache)
{
    // Number 0 refers to no record, so it must not go through a load; it matches another 0 and
    // nothing else.
    if (m_cmper1 == 0)
        return other.m_cmper1 == 0 ? 1 : 0;
    return SameThroughCache(other, cache);
}

int16_t NtvPIScoreData::CopyWithDependents(NtvPIScoreData &source, NtvPIScoreCache &cache, int16_t alwaysCopy,
                                           int16_t clearKeys, int16_t *commitLater, int16_t required)
{
    static constexpr const char *kLocation = "NtvPIScoreData::CopyWithDependents";
    if (commitLater)
        *commitLater = 0;
    const bool sameDocument = cache.DocID() == CurrentDocID();
    int16_t targetKeys[kMaxKeys] = {};
    int16_t hasTarget = 0;
    if (!sameDocument) {
        if (!source.LoadFromCache(cache, targetKeys, &hasTarget)) {
            if (!required)
                return 1;
            NtvPIAppError(kLocation, "Source data not cached.").Raise();
            return 0;
        }
        // Forgetting the noted copy sends the call on to make a new one, whose keys then replace
        // the noted ones when it is committed.
        if (alwaysCopy)
            hasTarget = 0;
    } else if (!source.Load()) {
        if (!required)
            return 1;
        NtvPILoadEDataFailed(kLocation, source.Tag()).Raise();
        return 0;
    }

    if (hasTarget) {
        // The noted record already stands for the source here, so this object just moves onto it.
        // The flag is cleared because Load would otherwise keep the old data.
        SetKeys(targetKeys);
        m_loaded = 0;
        Load();
        return 1;
    }
    if (!alwaysCopy) {
        /* The search walks this object's keys; the caller's keys come back when it fails. */
        int16_t ownKeys[kMaxKeys] = {};
        GetKeys(ownKeys);
        if (FindMatching(source, cache, 0, 0)) {
            int16_t keys[kMaxKeys] = {};
            GetKeys(keys);
            source.CacheTargetID(keys, cache);
            return 1;
        }
        // Without this, a copy made with clearKeys 0 would be created at the keys the search ended
        // on instead of those the caller chose.
        SetKeys(ownKeys);
        m_loaded = 0;
    }
    if (clearKeys)
        ClearKeys(-1);
    // The data is copied after ClearKeys, since the Reset inside it may zero the buffer.
    CopyAttributes(source);

    // Within one document the references in the copied data still name existing records, so the
    // dependents are copied only when the documents differ.
    if (sameDocument || CopyDependentStructs(source, cache, alwaysCopy)) {
        // The caller can now change the copy, but must call CommitWithTargetCache afterwards;
        // until then nothing is stored or noted. On the paths that reuse a record, commitLater
        // stays 0.
        if (commitLater) {
            *commitLater = 1;
            return 1;
        }
        return CommitWithTargetCache(source, cache);
    }
    NtvPIAppError(kLocation, "CopyDependentStructs() failed.").Raise();
    return 0;
}

int16_t NtvPIScoreData::CommitWithTargetCache(NtvPIScoreData &source, NtvPIScoreCache &cache)
{
    if (!Commit()) {
        NtvPICreateEDataFailed("NtvPIScoreData::CommitWithTargetCache", m_tag).Raise();
        return 0;
    }
    // The keys are read after Commit because Create may have taken new ones from the host.
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    source.CacheTargetID(keys, cache);
    return 1;
}

int16_t NtvPIScoreData::CopyReference(NtvPIScoreData &source, NtvPIScoreCache &cache, int16_t alwaysCopy,
                                      int16_t *number, int16_t required)
{
    if (IsNoRecord(source.GetCmper1()))
        return 1;
    // The keys are cleared so that the copy gets its own number, and the null commitLater has it
    // committed at once, since that number is needed below.
    if (!CopyWithDependents(source, cache, alwaysCopy, 1, nullptr, required))
        return 0;
    /* A source that was not there (and not required) leaves no record to refer to. */
    if (number)
        *number = m_loaded ? GetCmper1() : 0;
    return 1;
}

int16_t NtvPIScoreData::CacheReference(NtvPIScoreCache &cache, int16_t withDependents, int16_t keepExisting,
                                       int16_t required)
{
    if (IsNoRecord(GetCmper1()))
        return 1;
    if (Load())
        return CacheThis(cache, withDependents, keepExisting);
    // A reference to a record that does not load is an error only if the caller requires it;
    // otherwise caching goes on without it.
    return required ? 0 : 1;
}

int32_t NtvPIScoreData::GetSerializedDependentStruct(int16_t, uint16_t, void *, int32_t) const
{
    return 0;
}

int16_t NtvPIScoreData::PutSerializedDependentStruct(int16_t, uint16_t, const void *, int32_t)
{
    // The base has no fields of its own, so an id that reaches this point is refused and PutField
    // passes the 0 on.
    return 0;
}

int16_t NtvPIScoreData::PutSerializedDependentStructToCache(int16_t, uint16_t, const void *, int32_t,
                                                            NtvPIScoreCache &)
{
    return 0;
}

int16_t NtvPIScoreData::SerializesFields()
{
    // A kind that returns nonzero switches GetContents and PutContents to serial blocks together,
    // including the minimum length check.
    return 0;
}
