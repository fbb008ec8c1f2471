#include "plugin/model/NtvPIStaffStyle.h"

#include <cstring>
#include <typeinfo>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPICreateEDataFailed.h"
#include "plugin/data/NtvPISaveEDataFailed.h"
#include "plugin/data/NtvPIKindCast.h"
#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/data/NtvPILittleEndian.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIDrumStaff.h"
#include "plugin/model/NtvPIFretInstrument.h"
#include "plugin/model/NtvPINamePos.h"
#include "plugin/model/NtvPIShapeNoteDoubleWhole.h"
#include "plugin/model/NtvPIShapeNoteHalf.h"
#include "plugin/model/NtvPIShapeNoteQuarter.h"
#include "plugin/model/NtvPIShapeNoteWhole.h"
#include "plugin/model/NtvPIStaffStyle2003.h"
#include "plugin/model/NtvPIText.h"
#include "sdk/NtvVersion.h"

namespace {

constexpr uint16_t kWholeMeasureFlag84A = 0x0100; /* with bit 15 of the word at 20 */
constexpr uint16_t kWholeMeasureFlag84B = 0x0004; /* with bit 0x2000 of the word at 10 */

/* The byte ranges of the 144-byte record that IsSame compares (names apart). */
struct Range {
    size_t first;
    size_t end;
};
constexpr Range kCompared[] = {{0, 4}, {8, 30}, {34, 46}, {48, 72}, {84, 90}, {94, 96}};

/* The records a style refers to, in the order of its serial fields (ids 2 to 11):
 * the two name text blocks and the fret instrument by the numbers at 30, 32 and 46,
 * the others keyed by the style's own number. */
class StyleDependents {
public:
    static constexpr int16_t kFirstId = 2;
    static constexpr int16_t kLastId = 11;

    /** Handles on the dependents of style; keyed ones under number (the style's own). */
    StyleDependents(const EDTStaffStyle2010 &style, int16_t number)
        : m_full(TAG_RAW_TEXT_BL), m_abbrev(TAG_RAW_TEXT_BL), m_fret(static_cast<int16_t>(style.fretInstrument)),
          m_fullPos(TAG_STYLE_FULL_POS, number), m_abbrevPos(TAG_STYLE_ABBREV_POS, number),
          m_shape0(number, TAG_SHAPE_NOTES_STYLE), m_shape1(number, TAG_SHAPE_NOTES_STYLE),
          m_shape2(number, TAG_SHAPE_NOTES_STYLE), m_shape3(number, TAG_SHAPE_NOTES_STYLE),
          m_drum(TAG_DRUM_STAFF_STYLE, number)
    {
        /* A text block handle takes 0 as no block; references keep 0 as the number. */
        m_full.SetCmper1(static_cast<int16_t>(style.fullName));
        m_abbrev.SetCmper1(static_cast<int16_t>(style.abbrevName));
    }

    NtvPIScoreData &Record(int16_t id)
    {
        switch (id) {
        case 2:
            return m_full;
        case 3:
            return m_abbrev;
        case 4:
            return m_fret;
        case 5:
            return m_fullPos;
        case 6:
            return m_abbrevPos;
        case 7:
            return m_shape0;
        case 8:
            return m_shape1;
        case 9:
            return m_shape2;
        case 10:
            return m_shape3;
        default:
            return m_drum;
        }
    }

    /** Whether the group of field id is in force in style (its mask or flag bit). */
    static bool InForce(const EDTStaffStyle2010 &style, int16_t id)
    {
        switch (id) {
        case 2:
            return style.mask & STYLE_MASK_FULL_NAME;
        case 3:
            return style.mask & STYLE_MASK_ABBREV_NAME;
        case 4:
            return style.staffFlags & STAFF_FLAG_FRET_INSTRUMENT;
        case 5:
            return style.mask & STYLE_MASK_FULL_POS;
        case 6:
            return style.mask & STYLE_MASK_ABBREV_POS;
        case 11:
            return style.staffFlags & STAFF_FLAG_DRUM_STAFF;
        default:
            return style.staffFlags & STAFF_FLAG_SHAPE_NOTES;
        }
    }

    /** The style's number field of a group referred to by number; null for keyed ones. */
    static uint16_t *NumberField(EDTStaffStyle2010 &style, int16_t id)
    {
        switch (id) {
        case 2:
            return &style.fullName;
        case 3:
            return &style.abbrevName;
        case 4:
            return &style.fretInstrument;
        default:
            return nullptr;
        }
    }

private:
    NtvPIText m_full;
    NtvPIText m_abbrev;
    NtvPIFretInstrument m_fret;
    NtvPINamePos m_fullPos;
    NtvPINamePos m_abbrevPos;
    NtvPIShapeNoteDoubleWhole m_shape0;
    NtvPIShapeNoteWhole m_shape1;
    NtvPIShapeNoteHalf m_shape2;
    NtvPIShapeNoteQuarter m_shape3;
    NtvPIDrumStaff m_drum;
};

/* Whether a put takes the group of field id: only one in force in style. One that is
 * not puts nothing, and a name or fret instrument then refers to none. */
bool TakesGroup(EDTStaffStyle2010 &style, int16_t id)
{
    if (StyleDependents::InForce(style, id))
        return true;
    if (uint16_t *number = StyleDependents::NumberField(style, id))
        *number = 0;
    return false;
}

/* Copies source (of the cache's document) into target at target's own keys, never onto
 * another record that equals it; the records it refers to are copied or reused by its
 * kind. A source that is not there is nothing to copy. */
int16_t CopyAtOwnKeys(NtvPIScoreData &target, NtvPIScoreData &source, NtvPIScoreCache &cache, int16_t alwaysCopy)
{
    const bool sameDocument = cache.DocID() == NtvPIDoc::CurrentDocID();
    int16_t targetKeys[NtvPIScoreData::kMaxKeys] = {};
    int16_t hasTarget = 0;
    if (!(sameDocument ? source.Load() : source.LoadFromCache(cache, targetKeys, &hasTarget)))
        return 1;
    target.CopyAttributes(source);
    if (!sameDocument && !target.CopyDependentStructs(source, cache, alwaysCopy))
        return 0;
    return target.CommitWithTargetCache(source, cache);
}

/* Puts a content that GetContents gave into record at its keys (which stay) and commits
 * it; the single zero byte of no record puts nothing. */
int16_t PutContentAtKeys(NtvPIScoreData &record, const void *buffer, int32_t length)
{
    if (!buffer || length <= 1)
        return 1;
    if (record.SerializesFields()) {
        if (!record.PutSerialized(buffer, length))
            return 0;
    } else {
        record.SetData(buffer, length);
    }
    return record.Commit();
}

} // namespace

bool NtvPIStaffStyle::OldHost()
{
    return NtvPIModule::HostVersion() < NTV_VERSION_0F00;
}

/* ---- layouts ---- */

void NtvPIStaffStyle::FromOldLayout(const EDTStaffStyle2003 &old, EDTStaffStyle2010 &style)
{
    std::memcpy(&style, old.common, sizeof(old.common));
    style.staffFlags = old.staffFlags;
    style.mask = old.mask;
    style.setting88 = old.setting76;
    style.setting94 = old.setting82;
    std::memcpy(style.name, old.name, sizeof(style.name));
}

void NtvPIStaffStyle::ToOldLayout(const EDTStaffStyle2010 &style, EDTStaffStyle2003 &old)
{
    std::memcpy(old.common, &style, sizeof(old.common));
    old.staffFlags = style.staffFlags;
    old.mask = style.mask;
    old.setting76 = style.setting88;
    old.setting82 = style.setting94;
    std::memcpy(old.name, style.name, sizeof(old.name));
}

/* ---- version-aware record operations ---- */

int16_t NtvPIStaffStyle::Load()
{
    if (!OldHost())
        return NtvPIOtherTemplate::Load();
    if (m_loaded)
        return m_loaded;
    NtvPIStaffStyle2003 old(m_cmper1);
    if (!old.Load())
        return 0;
    return TakeOldRecord(old);
}

int16_t NtvPIStaffStyle::LoadNext()
{
    if (!OldHost())
        return NtvPIOtherTemplate::LoadNext();
    /* Walk the records the host holds: below 0x0F000000 there are no 144-byte ones. */
    NtvPIStaffStyle2003 old(m_cmper1, m_inci);
    m_loaded = 0;
    if (!old.LoadNext()) {
        Reset(-1);
        return 0;
    }
    return TakeOldRecord(old);
}

int16_t NtvPIStaffStyle::TakeOldRecord(const NtvPIStaffStyle2003 &old)
{
    m_cmper1 = old.Cmper1();
    m_inci = old.Inci();
    FromOldLayout(old.Record(), Record());
    m_loaded = 1;
    m_docID = CurrentDocID();
    return 1;
}

int16_t NtvPIStaffStyle::Create()
{
    if (!OldHost())
        return NtvPIOtherTemplate::Create();
    if (m_loaded) {
        NtvPIAppError("NtvPIScoreData::Create", "Attempted to Create but already Loaded.").Raise();
        return 0;
    }
    NtvPIStaffStyle2003 old(-1);
    ToOldLayout(Record(), old.Record());
    if (!old.Commit() || !old.IsLoaded())
        return 0;
    m_cmper1 = old.Cmper1();
    Reset(0);
    if (!Load()) {
        /* Created but not read back: the caller must not go on as if it had no style. */
        NtvPICreateEDataFailed("NtvPIScoreData::Create", m_tag).Raise();
        return 0;
    }
    return 1;
}

int16_t NtvPIStaffStyle::Save()
{
    if (!OldHost())
        return NtvPIOtherTemplate::Save();
    NtvPIStaffStyle2003 old(m_cmper1);
    if (!old.Load()) {
        NtvPISaveEDataFailed("NtvPIScoreData::Save", m_tag).Raise();
        return 0;
    }
    ToOldLayout(Record(), old.Record());
    if (!old.Commit())
        return 0;
    m_loaded = 0;
    if (!Load()) {
        NtvPISaveEDataFailed("NtvPIScoreData::Save", m_tag).Raise();
        return 0;
    }
    return 1;
}

int16_t NtvPIStaffStyle::Delete()
{
    if (!DeleteDependents())
        return 0;
    if (!OldHost())
        return NtvPIOtherTemplate::Delete();
    NtvPIStaffStyle2003 old(m_cmper1);
    if (!old.NtvPIScoreData::Delete())
        return 0;
    Reset(-1);
    return 1;
}

/* ---- dependents ---- */

int16_t NtvPIStaffStyle::DeleteDependents()
{
    StyleDependents dependents(Record(), m_cmper1);
    for (int16_t id = StyleDependents::kFirstId; id <= StyleDependents::kLastId; ++id) {
        NtvPIScoreData &record = dependents.Record(id);
        if (StyleDependents::NumberField(Record(), id) && (record.Cmper1() == 0 || record.Cmper1() == -1))
            continue;
        /* A text block takes its raw text with it. One that is there and stays fails
         * the delete: the style would leave it half deleted. */
        if (record.Load() && !record.Delete())
            return 0;
    }
    return 1;
}

/* ---- comparing ---- */

int16_t NtvPIStaffStyle::IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const
{
    return Compare(other, cache, 0, "NtvPIStaffStyle::IsSame(const NtvPIScoreData &, NtvPIScoreCache &) const");
}

int16_t NtvPIStaffStyle::IsSameStyle(const NtvPIStaffStyle &other, NtvPIScoreCache &cache) const
{
    return Compare(other, cache, 1, "NtvPIStaffStyle::IsSameStyle(const NtvPIStaffStyle &, NtvPIScoreCache &) const");
}

int16_t NtvPIStaffStyle::Compare(const NtvPIScoreData &otherRecord, NtvPIScoreCache &cache, int16_t exactTexts,
                                 const char *location) const
{
    const NtvPIStaffStyle *other = TSFX_KindCast<NtvPIStaffStyle>(otherRecord, location);
    if (!other)
        return 0;
    const uint8_t *mine = static_cast<const uint8_t *>(DataPtr());
    const uint8_t *theirs = static_cast<const uint8_t *>(other->DataPtr());
    for (const Range &range : kCompared)
        if (std::memcmp(mine + range.first, theirs + range.first, range.end - range.first) != 0)
            return 0;
    if (std::strncmp(name, other->name, kNameSize) != 0)
        return 0;

    StyleDependents own(Record(), m_cmper1);
    StyleDependents others(other->Record(), other->m_cmper1);
    for (int16_t id = StyleDependents::kFirstId; id <= StyleDependents::kLastId; ++id) {
        if (!StyleDependents::InForce(Record(), id))
            continue;
        NtvPIScoreData &a = own.Record(id);
        NtvPIScoreData &b = others.Record(id);
        if (exactTexts && id <= 3) {
            /* Names byte for byte as raw texts, both in the current document. */
            if (a.Cmper1() == 0 || b.Cmper1() == 0) {
                if (a.Cmper1() != b.Cmper1())
                    return 0;
                continue;
            }
            if (!a.Load() || !b.Load() || !a.IsSameExact(b, cache))
                return 0;
            continue;
        }
        if (!a.SameReference(b, cache))
            return 0;
    }
    return 1;
}

int16_t NtvPIStaffStyle::IsSameExact(const NtvPIScoreData &otherRecord, NtvPIScoreCache &cache) const
{
    const NtvPIStaffStyle *other = TSFX_KindCast<NtvPIStaffStyle>(
        otherRecord, "NtvPIStaffStyle::IsSameExact(const NtvPIScoreData &, NtvPIScoreCache &) const");
    if (!other)
        return 0;
    if (cache.DocID() != CurrentDocID())
        return IsSame(otherRecord, cache);
    if (m_cmper1 == other->m_cmper1)
        return 1;
    return std::memcmp(DataPtr(), other->DataPtr(), sizeof(EDTStaffStyle2010)) == 0 ? 1 : 0;
}

/* ---- cache and copies ---- */

int16_t NtvPIStaffStyle::CacheDependents(NtvPIScoreCache &cache)
{
    StyleDependents dependents(Record(), m_cmper1);
    for (int16_t id = StyleDependents::kFirstId; id <= StyleDependents::kLastId; ++id)
        if (!dependents.Record(id).CacheReference(cache, 1, 1, 0))
            return 0;
    return 1;
}

int16_t NtvPIStaffStyle::CopyDependentStructs(const NtvPIScoreData &sourceRecord, NtvPIScoreCache &cache,
                                              int16_t alwaysCopy)
{
    const NtvPIStaffStyle *source = TSFX_KindCast<NtvPIStaffStyle>(
        sourceRecord,
        "NtvPIStaffStyle::CopyDependentStructs(const NtvPIScoreData &, NtvPIScoreCache &, const short)");
    if (!source)
        return 0;
    StyleDependents from(source->Record(), source->m_cmper1);
    StyleDependents to(Record(), m_cmper1);
    for (int16_t id = StyleDependents::kFirstId; id <= StyleDependents::kLastId; ++id) {
        uint16_t *number = StyleDependents::NumberField(Record(), id);
        if (!number)
            continue;
        const int16_t sourceNumber = from.Record(id).Cmper1();
        if (sourceNumber == 0 || sourceNumber == -1) {
            *number = 0;
            continue;
        }
        int16_t copied = 0;
        if (!to.Record(id).CopyReference(from.Record(id), cache, alwaysCopy, &copied, 0))
            return 0;
        *number = static_cast<uint16_t>(copied > 0 ? copied : 0);
    }
    /* The others are keyed by this style's number, which a new style gets only when it
     * is committed: they are copied then. */
    m_keyedSource = source;
    m_keyedCache = &cache;
    m_keyedAlwaysCopy = alwaysCopy;
    if (m_cmper1 > 0 && m_loaded)
        return CopyKeyedDependents();
    return 1;
}

int16_t NtvPIStaffStyle::CopyKeyedDependents()
{
    const NtvPIStaffStyle *source = m_keyedSource;
    NtvPIScoreCache *cache = m_keyedCache;
    m_keyedSource = nullptr;
    m_keyedCache = nullptr;
    if (!source || !cache)
        return 1;
    StyleDependents from(source->Record(), source->m_cmper1);
    StyleDependents to(Record(), m_cmper1);
    for (int16_t id = StyleDependents::kFirstId; id <= StyleDependents::kLastId; ++id) {
        if (StyleDependents::NumberField(Record(), id))
            continue;
        if (!CopyAtOwnKeys(to.Record(id), from.Record(id), *cache, m_keyedAlwaysCopy))
            return 0;
    }
    return 1;
}

int16_t NtvPIStaffStyle::Commit()
{
    if (!NtvPIOtherTemplate::Commit())
        return 0;
    return m_keyedSource ? CopyKeyedDependents() : 1;
}

/* ---- serial form of the dependents ---- */

int32_t NtvPIStaffStyle::GetSerializedDependentStruct(int16_t id, uint16_t, void *buffer, int32_t length) const
{
    if (id < StyleDependents::kFirstId || id > StyleDependents::kLastId)
        return 0;
    StyleDependents dependents(Record(), m_cmper1);
    NtvPIScoreData &record = dependents.Record(id);
    /* A group in force whose record does not load would travel as no record. Shape notes
     * are left out: a style may carry some of the four and not the others. */
    const bool shapeNote = id >= 7 && id <= 10;
    const int16_t number = record.Cmper1();
    const int32_t size = record.GetContents(buffer, length);
    if (!shapeNote && StyleDependents::InForce(Record(), id) && number != 0 && number != -1 && !record.IsLoaded())
        m_unreadDependent = record.Tag();
    return size;
}

int16_t NtvPIStaffStyle::TakeSerialized(std::vector<uint8_t> &block)
{
    static constexpr const char *kLocation = "NtvPIStaffStyle::TakeSerialized";
    m_unreadDependent = 0;
    const int32_t size = GetSerializedSize();
    block.assign(static_cast<size_t>(size > 0 ? size : 0), 0);
    const int16_t taken = GetSerialized(block.data(), size);
    if (m_unreadDependent != 0) {
        NtvPILoadEDataFailed(kLocation, m_unreadDependent).Raise();
        return 0;
    }
    if (!taken) {
        NtvPIAppError(kLocation, "The style changed while its serial form was taken.").Raise();
        return 0;
    }
    return 1;
}

int16_t NtvPIStaffStyle::PutSerializedDependentStruct(int16_t id, uint16_t, const void *buffer, int32_t length)
{
    if (id < StyleDependents::kFirstId || id > StyleDependents::kLastId)
        return 0;
    if (!TakesGroup(Record(), id))
        return 1;
    StyleDependents dependents(Record(), m_cmper1);
    NtvPIScoreData &record = dependents.Record(id);
    if (uint16_t *number = StyleDependents::NumberField(Record(), id)) {
        StyleDependents work(Record(), m_cmper1);
        const int16_t put = record.PutContents(buffer, length, &work.Record(id), 1);
        if (put == 0 && length > 1)
            return 0;
        /* A content that leaves no record (a name without text) answers -1 and is no
         * reference. Numbers above 0x7FFF come back negative and keep their 16 bits. */
        *number = static_cast<uint16_t>(put == -1 ? 0 : put);
        return 1;
    }
    /* Keyed by this style's number, so the style finds it there. */
    if (m_cmper1 <= 0)
        return length <= 1 ? 1 : 0;
    return PutContentAtKeys(record, buffer, length);
}

int16_t NtvPIStaffStyle::PutSerializedDependentStructToCache(int16_t id, uint16_t, const void *buffer,
                                                             int32_t length, NtvPIScoreCache &cache)
{
    if (id < StyleDependents::kFirstId || id > StyleDependents::kLastId)
        return 0;
    if (!TakesGroup(Record(), id))
        return 1;
    StyleDependents dependents(Record(), m_cmper1);
    NtvPIScoreData &record = dependents.Record(id);
    if (record.Cmper1() == 0 || record.Cmper1() == -1 || !buffer || length <= 1)
        return 1;
    if (record.SerializesFields())
        return record.PutSerializedToCache(buffer, length, cache);
    record.SetData(buffer, length);
    return record.CacheThis(cache, 0, 1);
}

/* ---- style operations ---- */

int16_t NtvPIStaffStyle::IsWholeMeasure() const
{
    const uint16_t flags84 = staffFlags;
    if ((flags84 & kWholeMeasureFlag84A) && (TSFX_ReadLE16(settings0 + 20) & 0x8000))
        return 1;
    if ((flags84 & kWholeMeasureFlag84B) && (TSFX_ReadLE16(settings0 + 10) & 0x2000))
        return 1;
    return 0;
}

void NtvPIStaffStyle::SetName(const char *styleName)
{
    std::memset(name, 0, sizeof(name));
    NtvPICopyString(name, styleName ? styleName : "", sizeof(name));
}

int16_t NtvPIStaffStyle::FindByName(const char *styleName, int16_t exceptNumber)
{
    ZeroKeys();
    return FindNextByName(styleName, exceptNumber);
}

int16_t NtvPIStaffStyle::FindNextByName(const char *styleName, int16_t exceptNumber)
{
    while (LoadNext())
        if (m_cmper1 != exceptNumber && std::strncmp(name, styleName, kNameSize) == 0)
            return 1;
    ZeroKeys();
    return 0;
}

int16_t NtvPIStaffStyle::SetAbbrevNameText(const NtvPIText &text)
{
    NtvPIText block(TAG_RAW_TEXT_BL, static_cast<int16_t>(abbrevName));
    if (block.Cmper1() != -1)
        block.Load();
    if (!block.RawText().SetText(text.RawText().String()))
        return 0;
    if (!block.Commit())
        return 0;
    /* An empty text leaves no block: the override is then no name. */
    abbrevName = block.IsLoaded() ? static_cast<uint16_t>(block.Cmper1()) : 0;
    mask = static_cast<uint16_t>(mask | STYLE_MASK_ABBREV_NAME);
    return 1;
}

int16_t NtvPIStaffStyle::SetAbbrevNamePos(const NtvPINamePos &namePos, int16_t forceFlag)
{
    /* A position the style has already is saved over: a host may refuse a create at
     * the keys of a record it holds. */
    NtvPINamePos position(TAG_STYLE_ABBREV_POS, m_cmper1);
    position.Load();
    position.CopyAttributes(namePos);
    if (forceFlag)
        position.flags = static_cast<uint16_t>(position.flags | NAMEPOS_FLAG_OWN);
    if (!position.Commit())
        return 0;
    if (position.flags & NAMEPOS_FLAG_OWN)
        mask = static_cast<uint16_t>(mask | STYLE_MASK_ABBREV_POS);
    else
        mask = static_cast<uint16_t>(mask & ~STYLE_MASK_ABBREV_POS);
    return 1;
}
