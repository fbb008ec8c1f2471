/*
 * Reads, writes, copies and serializes a staff group whose two names live in text blocks of their
 * own, tied to the record only by the numbers in fullName and abbrevName. Commit and Delete
 * therefore handle the names before the record, while Load needs the record first to learn the
 * numbers. The slots are derived from the staves and the list number, so ComputeSlots runs again
 * after a load, a create or a refit of the staves. A step that answers 0 ends the operation at
 * once.
 */
#include "plugin/model/NtvPIStaffGroup.h"

#include <cstdio>
#include <cstring>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIKindCast.h"

namespace {

/* Loads a name text block by its number in the group record (0: none, number -1). */
int16_t LoadName(NtvPIText &text, uint16_t number)
{
    if (number == 0) {
        text.ClearKeys(0);
        return 1;
    }
    // The handle may still hold the text of the group before, so it is moved to the new number and
    // reset ahead of Load. Numbers above 32767 turn negative here but keep their 16 bits: 40000
    // becomes -25536, and the cast in CommitName gives 40000 again.
    text.SetCmper1(static_cast<int16_t>(number));
    text.Reset(0);
    return text.Load();
}

/* Commits a name text block; its number for the record, or 0 when it holds no text. */
int16_t CommitName(NtvPIText &text, uint16_t &number)
{
    if (!text.Commit())
        return 0;
    // A block that started at -1 has no usable number before its commit, so the number is read
    // afterwards; a failed commit leaves the record's number as it was.
    number = text.RawText().HasString() ? static_cast<uint16_t>(text.Cmper1()) : 0;
    return 1;
}

int16_t DeleteName(NtvPIText &text, uint16_t &number)
{
    // An unloaded name counts as success and keeps its number; the number is zeroed only once its
    // block is deleted.
    if (number == 0 || !text.IsLoaded())
        return 1;
    if (!text.Delete())
        return 0;
    number = 0;
    return 1;
}

} // namespace

NtvPIStaffGroup::NtvPIStaffGroup(int16_t listNumber, int16_t groupNumber, int16_t inci)
    : NtvPIDetailTemplate(listNumber, groupNumber, inci), m_fullText(TAG_RAW_TEXT_BL, -1, 0),
      m_abbrevText(TAG_RAW_TEXT_BL, -1, 0), m_startSlot(0), m_endSlot(0)
{
}

void NtvPIStaffGroup::ComputeSlots()
{
    m_startSlot = InstToSlot(startStaff, m_cmper1);
    m_endSlot = InstToSlot(endStaff, m_cmper1);
}

int16_t NtvPIStaffGroup::Load()
{
    if (!NtvPIDetailTemplate::Load())
        return 0;
    ComputeSlots();
    return LoadNames();
}

int16_t NtvPIStaffGroup::LoadNext()
{
    const int16_t list = m_cmper1;
    if (!NtvPIDetailTemplate::LoadNext())
        return 0;
    // The base walk can step from the last group of list 3 to one of list 4. The list is put back
    // before ClearKeys, which leaves cmper1 alone, so the handle ends at list 3, group -1.
    if (m_cmper1 != list) {
        m_cmper1 = list;
        ClearKeys(0);
        return 0;
    }
    ComputeSlots();
    return LoadNames();
}

void NtvPIStaffGroup::ClearKeys(int16_t)
{
    m_cmper2 = -1;
    Reset(0);
}

void NtvPIStaffGroup::Reset(int16_t)
{
    NtvPIDetailTemplate::Reset(0);
    m_fullText.Reset(0);
    m_abbrevText.Reset(0);
    m_startSlot = 0;
    m_endSlot = 0;
}

int16_t NtvPIStaffGroup::LoadNames()
{
    if (!LoadName(m_fullText, fullName))
        return 0;
    return LoadName(m_abbrevText, abbrevName);
}

int16_t NtvPIStaffGroup::CommitNames()
{
    if (!CommitName(m_fullText, fullName))
        return 0;
    return CommitName(m_abbrevText, abbrevName);
}

int16_t NtvPIStaffGroup::DeleteNames()
{
    if (!DeleteName(m_fullText, fullName))
        return 0;
    return DeleteName(m_abbrevText, abbrevName);
}

int16_t NtvPIStaffGroup::Commit()
{
    if (!CommitNames())
        return 0;
    return NtvPIDetailTemplate::Commit();
}

int16_t NtvPIStaffGroup::Delete()
{
    if (!DeleteNames())
        return 0;
    return NtvPIDetailTemplate::Delete();
}

int16_t NtvPIStaffGroup::Create()
{
    const int16_t created = NtvPIDetailTemplate::Create();
    if (created)
        ComputeSlots();
    return created;
}

void NtvPIStaffGroup::SetStruct(const void *source, int32_t length)
{
    // The source may carry another group's name numbers, so this handle's own are put back after
    // the copy. A short source leaves the remaining bytes zero, a long one is cut at DataSize, and
    // the slots are not recomputed.
    const uint16_t full = fullName;
    const uint16_t abbrev = abbrevName;
    std::memset(&Record(), 0, sizeof(EDTGroupSpec));
    if (source && length > 0)
        std::memcpy(&Record(), source, static_cast<size_t>(length < DataSize() ? length : DataSize()));
    fullName = full;
    abbrevName = abbrev;
}

int16_t NtvPIStaffGroup::FitStaves(int16_t firstStaff, int16_t lastStaff, int16_t sourceList)
{
    const int16_t s1 = InstToSlot(firstStaff, sourceList);
    const int16_t s2 = InstToSlot(lastStaff, sourceList);
    if (s1 == 0 || s2 == 0 || s2 < s1)
        return 0;
    int16_t first = 0;
    // If source slots 2 to 5 hold staves 7, 9, 4, 8 and this list has only 9 and 4, the upward
    // scan gives 9 and the downward one 4. The counter is 32 bits wide because a 16-bit one could
    // never pass an end slot of 32767.
    for (int32_t s = s1; s <= s2 && first == 0; ++s) {
        const int16_t staff = SlotToInst(static_cast<int16_t>(s), sourceList);
        if (staff != 0 && InstToSlot(staff, m_cmper1) != 0)
            first = staff;
    }
    int16_t last = 0;
    for (int32_t s = s2; s >= s1 && last == 0; --s) {
        const int16_t staff = SlotToInst(static_cast<int16_t>(s), sourceList);
        if (staff != 0 && InstToSlot(staff, m_cmper1) != 0)
            last = staff;
    }
    if (first == 0 || last == 0)
        return 0;
    // Nothing is written before this point, so a refused range leaves the staves and slots
    // unchanged.
    startStaff = first;
    endStaff = last;
    ComputeSlots();
    return 1;
}

int16_t NtvPIStaffGroup::CopyAttributes(const NtvPIScoreData &other)
{
    const NtvPIStaffGroup *source = TSFX_KindCast<NtvPIStaffGroup>(other, "NtvPIStaffGroup::CopyAttributes(const NtvPIScoreData &)");
    if (!source)
        return 0;
    if (!FitStaves(source->startStaff, source->endStaff, source->m_cmper1))
        return 0;
    // The record copy below overwrites the staves FitStaves chose, so they are saved here and put
    // back at the end.
    const int16_t first = startStaff;
    const int16_t last = endStaff;
    if (!m_fullText.CopyAttributes(source->m_fullText) || !m_abbrevText.CopyAttributes(source->m_abbrevText))
        return 0;
    std::memcpy(&Record(), &source->Record(), sizeof(EDTGroupSpec));
    // The copied record holds the source's name numbers; they are replaced by those of this
    // group's own blocks, which CommitNames settles when the group is committed.
    fullName = static_cast<uint16_t>(m_fullText.Cmper1());
    abbrevName = static_cast<uint16_t>(m_abbrevText.Cmper1());
    startStaff = first;
    endStaff = last;
    return 1;
}

NtvPIGroupNamePosition NtvPIStaffGroup::FullNamePosition() const
{
    NtvPIGroupNamePosition position;
    position.value1 = fullPos1;
    position.value2 = fullPos2;
    position.code3 = static_cast<int16_t>(flags20 & GROUP_FULL_CODE3_MASK);
    position.code2 = static_cast<int16_t>(flags28 & GROUP_FULL_CODE2_MASK);
    position.flag = (flags28 & GROUP_FULL_FLAG) ? 1 : 0;
    return position;
}

void NtvPIStaffGroup::SetAbbrevNamePosition(int16_t value1, int16_t value2, int16_t code3, int16_t code2,
                                            int16_t flag)
{
    abbrevPos1 = value1;
    abbrevPos2 = value2;
    // The old bits are cleared first and the code is cut to its width, so neighbouring bits
    // survive: a code3 of 9 is stored as 1.
    flags20 = static_cast<uint16_t>((flags20 & ~GROUP_ABBREV_CODE3_MASK) |
                                    ((static_cast<uint16_t>(code3) & 7u) << GROUP_ABBREV_CODE3_SHIFT));
    flags28 = static_cast<uint16_t>((flags28 & ~GROUP_ABBREV_CODE2_MASK) |
                                    ((static_cast<uint16_t>(code2) & 3u) << GROUP_ABBREV_CODE2_SHIFT));
    if (flag)
        flags28 = static_cast<uint16_t>(flags28 | GROUP_ABBREV_FLAG);
    else
        flags28 = static_cast<uint16_t>(flags28 & ~GROUP_ABBREV_FLAG);
    flags20 = static_cast<uint16_t>(flags20 | GROUP_FLAG_OWN_ABBREV_POS);
}

/* ---- serial form ---- */

uint16_t NtvPIStaffGroup::SerialVersion()
{
    return 1;
}

int32_t NtvPIStaffGroup::GetFieldSize(int16_t id, uint16_t)
{
    switch (id) {
    case 1:
        return DataSize();
    case 2:
    case 3: {
        NtvPIText &name = NameOfField(id);
        // The single byte matches the terminator GetField writes for a name without text.
        return name.RawText().HasString() ? name.GetSerializedSize() : 1;
    }
    case 4:
    case 5:
        return 2;
    default:
        return 0;
    }
}

int16_t NtvPIStaffGroup::GetField(int16_t id, uint16_t, void *buffer, int32_t length)
{
    if (!buffer || length < 1)
        return 0;
    switch (id) {
    case 1:
        GetData(buffer, length);
        return 1;
    case 2:
    case 3: {
        NtvPIText &name = NameOfField(id);
        if (!name.RawText().HasString()) {
            static_cast<char *>(buffer)[0] = '\0';
            return 1;
        }
        if (name.GetSerialized(buffer, length))
            return 1;
        char message[NtvPIAppError::kMessageSize];
        std::snprintf(message, sizeof message, "GetSerialized failed for fieldID %d", id);
        NtvPIAppError("NtvPIStaffGroup::GetField", message).Raise();
        return 0;
    }
    case 4:
    case 5: {
        const int16_t slot = id == 4 ? m_startSlot : m_endSlot;
        std::memcpy(buffer, &slot, static_cast<size_t>(length < 2 ? length : 2));
        return 1;
    }
    default:
        return 0;
    }
}

int16_t NtvPIStaffGroup::PutField(int16_t id, uint16_t, const void *buffer, int32_t length)
{
    switch (id) {
    case 1:
        if (buffer && length > 0)
            SetStruct(buffer, length);
        return 1;
    case 2:
    case 3: {
        NtvPIText &name = NameOfField(id);
        // A shorter content, such as GetField's single zero byte, clears the text, and the next
        // CommitNames then records 0 for the name.
        if (buffer && length > 11)
            return name.PutSerialized(buffer, length);
        return name.RawText().SetText(nullptr);
    }
    case 4:
    case 5: {
        // Starting from zero gives a defined slot for a missing or one-byte content. The value
        // goes to the member only, and the next ComputeSlots replaces it.
        int16_t slot = 0;
        if (buffer && length > 0)
            std::memcpy(&slot, buffer, static_cast<size_t>(length < 2 ? length : 2));
        (id == 4 ? m_startSlot : m_endSlot) = slot;
        return 1;
    }
    default:
        return 0;
    }
}
