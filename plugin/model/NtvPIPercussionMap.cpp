/*
 * Treats a percussion map as one string record plus two arrays of member records, a name and a
 * definition for each note, keyed by map number and note index. Loading, committing, deleting,
 * copying and comparing handle the string first and then walk the members. After the map number
 * changes, SyncNoteKeys must run before the members are read or written. For the serial form,
 * FieldRecord turns a field id into the record that holds it, and the field methods work on that
 * record.
 */
#include "plugin/model/NtvPIPercussionMap.h"

#include <cstring>

#include "plugin/data/NtvPIKindCast.h"

namespace {

/* Bytes of a string field: the text and its zero, 1 for no text. */
int32_t StringFieldSize(const NtvPIScoreString &record)
{
    return static_cast<int32_t>(std::strlen(record.String())) + 1;
}

/* A string field into a string record: the text up to its zero or the field's end. */
int16_t PutStringField(NtvPIScoreString &record, const void *buffer, int32_t length)
{
    const char *text = static_cast<const char *>(buffer);
    size_t n = 0;
    // The length test comes first, so a field without a zero is not read past its end.
    while (n < static_cast<size_t>(length) && text[n])
        ++n;
    if (n == 0) {
        record.SetData(nullptr, 0);
        return 1;
    }
    // The extra byte is for the zero: "Drum" needs 5 bytes. The copy below fills only the n text
    // bytes and relies on SetData having left the last one zero.
    record.SetData(nullptr, static_cast<int32_t>(n) + 1);
    if (!record.DataPtr())
        return 0;
    std::memcpy(record.DataPtr(), text, n);
    return 1;
}

bool IsStringField(int16_t id)
{
    return id == NtvPIPercussionMap::kNameField ||
           (id >= NtvPIPercussionMap::kFirstNoteNameField && id < NtvPIPercussionMap::kEndField);
}

} // namespace

NtvPIPercussionMap::NtvPIPercussionMap(int16_t map) : NtvPIOtherString(kTag, 0x0C000000, map)
{
    SyncNoteKeys(true);
}

// Gives both members of each note the map number as cmper1 and the array index as cmper2, so note
// 36 is keyed (map, 36). With reset, each member is also reset once its keys are in place.
void NtvPIPercussionMap::SyncNoteKeys(bool reset)
{
    for (int i = 0; i < kNotes; ++i) {
        for (NtvPIScoreData *member : {static_cast<NtvPIScoreData *>(&m_noteNames[i]),
                                       static_cast<NtvPIScoreData *>(&m_noteDefs[i])}) {
            member->SetCmper1(m_cmper1);
            member->SetCmper2(static_cast<int16_t>(i));
            if (reset)
                member->Reset(0);
        }
    }
}

void NtvPIPercussionMap::Reset(int16_t)
{
    NtvPIOtherString::Reset(0);
    SyncNoteKeys(true);
}

int16_t NtvPIPercussionMap::Load()
{
    if (!NtvPIOtherString::Load())
        return 0;
    // SyncNoteKeys gives all members the same cmper1, so the first name alone shows whether the
    // map number has changed since.
    if (m_noteNames[0].Cmper1() != m_cmper1)
        SyncNoteKeys(false);
    // The results are ignored on purpose: a note without a name or definition record does not make
    // the map fail to load.
    for (int i = 0; i < kNotes; ++i) {
        m_noteNames[i].Load();
        m_noteDefs[i].Load();
    }
    return 1;
}

int16_t NtvPIPercussionMap::LoadFromCache(NtvPIScoreCache &cache, int16_t *targetKeys, int16_t *hasTarget)
{
    if (!NtvPIOtherString::LoadFromCache(cache, targetKeys, hasTarget))
        return 0;
    if (m_noteNames[0].Cmper1() != m_cmper1)
        SyncNoteKeys(false);
    /* The members' own target notes do not matter to the caller, which asked about the map. */
    int16_t memberKeys[kMaxKeys] = {};
    int16_t memberHasTarget = 0;
    for (int i = 0; i < kNotes; ++i) {
        m_noteNames[i].LoadFromCache(cache, memberKeys, &memberHasTarget);
        m_noteDefs[i].LoadFromCache(cache, memberKeys, &memberHasTarget);
    }
    return 1;
}

// Reads only the map's own string again; the members are not touched.
int16_t NtvPIPercussionMap::Reload()
{
    return NtvPIOtherString::Load();
}

void NtvPIPercussionMap::DeleteMembers()
{
    for (int i = 0; i < kNotes; ++i) {
        m_noteNames[i].Delete();
        m_noteDefs[i].Delete();
    }
    // Gives the members this map's keys again after the deletions, without resetting them.
    SyncNoteKeys(false);
}

int16_t NtvPIPercussionMap::Commit()
{
    // Must be read before the base Commit, since m_loaded afterwards tells only the new state.
    // Going from loaded to unloaded means the map record was removed, and its members then go with
    // it.
    const bool existed = m_loaded != 0;
    if (!NtvPIOtherString::Commit())
        return 0;
    if (!m_loaded) {
        /* No map record now: notes committed here would belong to no map. */
        if (existed)
            DeleteMembers();
        return 1;
    }
    // The members take m_cmper1 as it stands after the map's own commit, which is why the map is
    // committed first.
    SyncNoteKeys(false);
    // The first failure ends the loop, so a result of 0 can come after the map and some earlier
    // notes were committed.
    for (int i = 0; i < kNotes; ++i)
        if (!m_noteNames[i].Commit() || !m_noteDefs[i].Commit())
            return 0;
    return 1;
}

int16_t NtvPIPercussionMap::Delete()
{
    if (!NtvPIOtherString::Delete())
        return 0;
    DeleteMembers();
    return 1;
}

int16_t NtvPIPercussionMap::IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const
{
    const NtvPIPercussionMap *map = TSFX_KindCast<NtvPIPercussionMap>(other, "NtvPIPercussionMap::IsSame(const NtvPIScoreData &, NtvPIScoreCache &) const");
    if (!map)
        return 0;
    if (!SameText(*this, *map))
        return 0;
    for (int i = 0; i < kNotes; ++i) {
        // Names are compared as text and definitions by their own IsSame; the first difference
        // decides.
        if (!SameText(m_noteNames[i], map->m_noteNames[i]) || !m_noteDefs[i].IsSame(map->m_noteDefs[i], cache))
            return 0;
    }
    return 1;
}

int16_t NtvPIPercussionMap::CopyAttributes(const NtvPIScoreData &other)
{
    const NtvPIPercussionMap *map = TSFX_KindCast<NtvPIPercussionMap>(other, "NtvPIPercussionMap::CopyAttributes(const NtvPIScoreData &)");
    if (!map)
        return 0;
    SetData(map->DataPtr(), map->DataSize());
    for (int i = 0; i < kNotes; ++i)
        if (!m_noteNames[i].CopyAttributes(map->m_noteNames[i]) || !m_noteDefs[i].CopyAttributes(map->m_noteDefs[i]))
            return 0;
    return 1;
}

int16_t NtvPIPercussionMap::CacheDependents(NtvPIScoreCache &cache)
{
    // Members that are not loaded are skipped and do not count as failures; a loaded member that
    // cannot be cached ends the walk with 0.
    for (int i = 0; i < kNotes; ++i) {
        if (m_noteNames[i].IsLoaded() && !m_noteNames[i].CacheThis(cache, 1, 1))
            return 0;
        if (m_noteDefs[i].IsLoaded() && !m_noteDefs[i].CacheThis(cache, 1, 1))
            return 0;
    }
    return 1;
}

/* ---- serial form ---- */

uint16_t NtvPIPercussionMap::SerialVersion()
{
    return 1;
}

int16_t NtvPIPercussionMap::SerializesFields()
{
    return 1;
}

NtvPIScoreData *NtvPIPercussionMap::FieldRecord(int16_t id)
{
    if (id == kNameField)
        return this;
    // The id less the start of its range is the note index: kFirstDefField + 5 gives
    // m_noteDefs[5]. This holds only while each range is no longer than kNotes.
    if (id >= kFirstDefField && id < kFirstNoteNameField)
        return &m_noteDefs[id - kFirstDefField];
    if (id >= kFirstNoteNameField && id < kEndField)
        return &m_noteNames[id - kFirstNoteNameField];
    return nullptr;
}

int32_t NtvPIPercussionMap::GetFieldSize(int16_t id, uint16_t)
{
    NtvPIScoreData *record = FieldRecord(id);
    if (!record)
        return 0;
    if (IsStringField(id))
        return StringFieldSize(static_cast<NtvPIScoreString &>(*record));
    return record->DataSize();
}

int16_t NtvPIPercussionMap::GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length)
{
    NtvPIScoreData *record = FieldRecord(id);
    if (!record || !buffer || length < 0)
        return 0;
    if (IsStringField(id)) {
        // At most the text and its zero are copied. "Snare" has size 6, so a length of 4 yields
        // "Snar" without a zero, while a length of 10 leaves the last 4 bytes untouched.
        const int32_t size = GetFieldSize(id, serialVersion);
        std::memcpy(buffer, static_cast<NtvPIScoreString &>(*record).String(),
                    static_cast<size_t>(length < size ? length : size));
    } else {
        record->GetData(buffer, length);
    }
    return 1;
}

int16_t NtvPIPercussionMap::PutField(int16_t id, uint16_t, const void *buffer, int32_t length)
{
    NtvPIScoreData *record = FieldRecord(id);
    if (!record)
        return 0;
    // An empty field is accepted and leaves the record as it was; only an unknown id fails.
    if (!buffer || length <= 0)
        return 1;
    if (IsStringField(id))
        return PutStringField(static_cast<NtvPIScoreString &>(*record), buffer, length);
    record->SetData(buffer, length);
    return 1;
}

// Hands the bytes to the record that owns the field. The call names the base class's version
// because an ordinary virtual call would enter this method again for the name field, whose record
// is this object.
int16_t NtvPIPercussionMap::PutFieldToCache(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length,
                                            NtvPIScoreCache &cache)
{
    NtvPIScoreData *record = FieldRecord(id);
    if (!record)
        return 0;
    /* Each addressed record takes its bytes as a record's field 1 does. */
    return record->NtvPIScoreData::PutFieldToCache(1, serialVersion, buffer, length, cache);
}
