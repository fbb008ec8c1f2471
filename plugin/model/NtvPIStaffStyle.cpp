#include "plugin/model/NtvPIStaffStyle.h"

#include <cstring>
#include <typeinfo>

#include "plugin/data/NtvPIAppError.h"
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

uint16_t Word(const void *record, size_t offset)
{
    uint16_t value;
    std::memcpy(&value, static_cast<const uint8_t *>(record) + offset, sizeof(value));
    return value;
}

/* The byte ranges of the 144-byte record that IsSame compares (names apart). */
struct Range {
    size_t first;
    size_t end;
};
constexpr Range kCompared[] = {{0, 4}, {8, 30}, {34, 46}, {48, 72}, {84, 90}, {94, 96}};

const NtvPIStaffStyle *AsStyle(const NtvPIScoreData &other, const char *location)
{
    const NtvPIStaffStyle *style = dynamic_cast<const NtvPIStaffStyle *>(&other);
    if (!style)
        NtvPIAppError(location, "dynamic_cast failed.").Raise();
    return style;
}

/* Two dependents are the same when both are absent (number 0), or when the other one
 * loads and this one, loaded in the current document, holds the same record. */
int16_t SameDependent(NtvPIScoreData &mine, NtvPIScoreData &theirs, NtvPIScoreCache &cache)
{
    if (mine.Cmper1() == 0)
        return theirs.Cmper1() == 0 ? 1 : 0;
    if (!theirs.LoadVia(cache))
        return 0;
    return mine.Load() && mine.IsSame(theirs, cache) ? 1 : 0;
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
    FromOldLayout(old.Record(), Record());
    m_loaded = 1;
    m_docID = CurrentDocID();
    return 1;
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
    return Load();
}

int16_t NtvPIStaffStyle::Save()
{
    if (!OldHost())
        return NtvPIOtherTemplate::Save();
    NtvPIStaffStyle2003 old(m_cmper1);
    if (!old.Load())
        return 0;
    ToOldLayout(Record(), old.Record());
    if (!old.Commit())
        return 0;
    m_loaded = 0;
    return Load();
}

int16_t NtvPIStaffStyle::Delete()
{
    DeleteDependents();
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
    for (uint16_t number : {fullName, abbrevName})
        if (number != 0) {
            NtvPIText text(TAG_RAW_TEXT_BL, static_cast<int16_t>(number), 1);
            if (text.IsLoaded())
                text.Delete();
        }
    if (fretInstrument != 0)
        NtvPIFretInstrument(static_cast<int16_t>(fretInstrument)).Delete();
    NtvPINamePos(TAG_STYLE_FULL_POS, m_cmper1).Delete();
    NtvPINamePos(TAG_STYLE_ABBREV_POS, m_cmper1).Delete();
    NtvPIShapeNoteDoubleWhole(m_cmper1, TAG_SHAPE_NOTES_STYLE).Delete();
    NtvPIShapeNoteWhole(m_cmper1, TAG_SHAPE_NOTES_STYLE).Delete();
    NtvPIShapeNoteHalf(m_cmper1, TAG_SHAPE_NOTES_STYLE).Delete();
    NtvPIShapeNoteQuarter(m_cmper1, TAG_SHAPE_NOTES_STYLE).Delete();
    NtvPIDrumStaff(TAG_DRUM_STAFF_STYLE, m_cmper1).Delete();
    return 1;
}

/* ---- comparing ---- */

int16_t NtvPIStaffStyle::IsSame(const NtvPIScoreData &otherRecord, NtvPIScoreCache &cache) const
{
    const NtvPIStaffStyle *other =
        AsStyle(otherRecord, "NtvPIStaffStyle::IsSame(const NtvPIScoreData &, NtvPIScoreCache &) const");
    if (!other)
        return 0;
    const uint8_t *mine = static_cast<const uint8_t *>(DataPtr());
    const uint8_t *theirs = static_cast<const uint8_t *>(other->DataPtr());
    for (const Range &range : kCompared)
        if (std::memcmp(mine + range.first, theirs + range.first, range.end - range.first) != 0)
            return 0;
    if (std::strncmp(name, other->name, kNameSize) != 0)
        return 0;

    for (const bool full : {true, false}) {
        if (!(mask & (full ? STYLE_MASK_FULL_NAME : STYLE_MASK_ABBREV_NAME)))
            continue;
        NtvPIText a(TAG_RAW_TEXT_BL), b(TAG_RAW_TEXT_BL);
        a.SetCmper1(static_cast<int16_t>(full ? fullName : abbrevName));
        b.SetCmper1(static_cast<int16_t>(full ? other->fullName : other->abbrevName));
        if (!SameDependent(a, b, cache))
            return 0;
    }
    if (staffFlags & STAFF_FLAG_FRET_INSTRUMENT) {
        NtvPIFretInstrument a(static_cast<int16_t>(fretInstrument)), b(static_cast<int16_t>(other->fretInstrument));
        if (!SameDependent(a, b, cache))
            return 0;
    }
    if (mask & STYLE_MASK_FULL_POS) {
        NtvPINamePos a(TAG_STYLE_FULL_POS, m_cmper1), b(TAG_STYLE_FULL_POS, other->m_cmper1);
        if (!SameDependent(a, b, cache))
            return 0;
    }
    if (mask & STYLE_MASK_ABBREV_POS) {
        NtvPINamePos a(TAG_STYLE_ABBREV_POS, m_cmper1), b(TAG_STYLE_ABBREV_POS, other->m_cmper1);
        if (!SameDependent(a, b, cache))
            return 0;
    }
    if (staffFlags & STAFF_FLAG_SHAPE_NOTES) {
        NtvPIShapeNoteDoubleWhole a0(m_cmper1, TAG_SHAPE_NOTES_STYLE), b0(other->m_cmper1, TAG_SHAPE_NOTES_STYLE);
        NtvPIShapeNoteWhole a1(m_cmper1, TAG_SHAPE_NOTES_STYLE), b1(other->m_cmper1, TAG_SHAPE_NOTES_STYLE);
        NtvPIShapeNoteHalf a2(m_cmper1, TAG_SHAPE_NOTES_STYLE), b2(other->m_cmper1, TAG_SHAPE_NOTES_STYLE);
        NtvPIShapeNoteQuarter a3(m_cmper1, TAG_SHAPE_NOTES_STYLE), b3(other->m_cmper1, TAG_SHAPE_NOTES_STYLE);
        if (!SameDependent(a0, b0, cache) || !SameDependent(a1, b1, cache) || !SameDependent(a2, b2, cache) ||
            !SameDependent(a3, b3, cache))
            return 0;
    }
    if (staffFlags & STAFF_FLAG_DRUM_STAFF) {
        NtvPIDrumStaff a(TAG_DRUM_STAFF_STYLE, m_cmper1), b(TAG_DRUM_STAFF_STYLE, other->m_cmper1);
        if (!SameDependent(a, b, cache))
            return 0;
    }
    return 1;
}

int16_t NtvPIStaffStyle::IsSameExact(const NtvPIScoreData &otherRecord, NtvPIScoreCache &cache) const
{
    const NtvPIStaffStyle *other =
        AsStyle(otherRecord, "NtvPIStaffStyle::IsSameExact(const NtvPIScoreData &, NtvPIScoreCache &) const");
    if (!other)
        return 0;
    if (cache.DocID() != CurrentDocID())
        return IsSame(otherRecord, cache);
    if (m_cmper1 == other->m_cmper1)
        return 1;
    return std::memcmp(DataPtr(), other->DataPtr(), sizeof(EDTStaffStyle2010)) == 0 ? 1 : 0;
}

/* ---- style operations ---- */

int16_t NtvPIStaffStyle::IsWholeMeasure() const
{
    const uint16_t flags84 = staffFlags;
    if ((flags84 & kWholeMeasureFlag84A) && (Word(this->settings0, 20) & 0x8000))
        return 1;
    if ((flags84 & kWholeMeasureFlag84B) && (Word(this->settings0, 10) & 0x2000))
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
    const NtvPIRawText &raw = text.RawText();
    block.RawText().SetData(raw.DataPtr(), raw.DataSize());
    if (!block.Commit())
        return 0;
    abbrevName = static_cast<uint16_t>(block.Cmper1());
    mask = static_cast<uint16_t>(mask | STYLE_MASK_ABBREV_NAME);
    return 1;
}

int16_t NtvPIStaffStyle::SetAbbrevNamePos(const NtvPINamePos &namePos, int16_t forceFlag)
{
    NtvPINamePos position(TAG_STYLE_ABBREV_POS, m_cmper1);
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
