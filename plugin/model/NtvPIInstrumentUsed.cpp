#include "plugin/model/NtvPIInstrumentUsed.h"

#include <cstring>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/model/NtvPIStaffGroup.h"
#include "plugin/model/NtvPIStaffSystem.h"

NtvPIInstrumentUsed::NtvPIInstrumentUsed(int16_t listNumber, int16_t inci) : NtvPIOtherTemplate(listNumber, inci)
{
    // A base constructor cannot reach this class's Reset, so the entry defaults are set here.
    Reset(inci);
}

NtvPIInstrumentUsed::NtvPIInstrumentUsed(const NtvPIStaffSystem &system) : NtvPIOtherTemplate(system.Cmper1(), 0)
{
    Reset(0);
}

void NtvPIInstrumentUsed::Reset(int16_t inci)
{
    NtvPIOtherTemplate::Reset(inci);
    field12 = 1;
    field14 = 0;
    field18 = 0x7FFF;
    field20 = 0x7FFFFFFF;
}

int16_t NtvPIInstrumentUsed::Delete()
{
    // A second handle tests for the entry, so the fields held by this one are not overwritten by a
    // load.
    NtvPIInstrumentUsed present(m_cmper1, m_inci);
    if (!present.Load())
        return 0;
    return NtvPIOtherTemplate::Delete();
}

void NtvPIInstrumentUsed::SetEntry(int16_t staffNumber, int32_t entryValue)
{
    staff = staffNumber;
    value = entryValue;
}

int16_t NtvPIInstrumentUsed::CopyFromList(int16_t sourceList)
{
    if (sourceList == m_cmper1)
        return 1;
    for (;;) {
        NtvPIInstrumentUsed first(m_cmper1, 0);
        if (!first.Delete())
            break;
    }
    /* A load or delete that failed looks like the end of a list: the host's own slot
     * lookup tells the two apart, so that no entry is left over or left out. */
    if (SlotToInst(1, m_cmper1) > 0)
        return 0;
    int16_t copied = 0;
    for (int16_t i = 0; i >= 0; ++i) {
        NtvPIInstrumentUsed entry(sourceList, i);
        if (!entry.Load())
            break;
        Reset(-1);
        SetEntry(entry.staff, entry.value);
        if (!Commit())
            return 0;
        copied = static_cast<int16_t>(i + 1);
    }
    if (copied < INT16_MAX && SlotToInst(static_cast<int16_t>(copied + 1), sourceList) > 0)
        return 0;
    return CopyGroupsFrom(sourceList);
}

int16_t NtvPIInstrumentUsed::CopyGroupsFrom(int16_t sourceList)
{
    /* Every old group goes, or the copies would stand beside it (or it would name texts
     * already deleted): a delete that fails, or a group whose names do not load, fails. */
    NtvPIStaffGroup old(m_cmper1, -1, 0);
    while (old.LoadNext())
        if (!old.Delete())
            return 0;
    if (old.IsLoaded())
        return 0;

    NtvPIStaffGroup source(sourceList, -1, 0);
    while (source.LoadNext()) {
        NtvPIStaffGroup copy(m_cmper1, -1, 0);
        /* A group none of whose staves is in this list is not copied. */
        if (!copy.CopyAttributes(source))
            continue;
        if (!copy.Commit())
            return 0;
    }
    /* A group whose names did not load stopped the walk before the list's end: copying
     * the groups before it only would drop the others. */
    return source.IsLoaded() ? 0 : 1;
}

/* ---- serial form ---- */

uint16_t NtvPIInstrumentUsed::SerialVersion()
{
    return 1;
}

int32_t NtvPIInstrumentUsed::GetFieldSize(int16_t id, uint16_t)
{
    return (id == 1 || id == 2) ? 2 : 0;
}

int16_t NtvPIInstrumentUsed::GetField(int16_t id, uint16_t, void *buffer, int32_t length)
{
    if (id != 1 && id != 2)
        return 0;
    if (!buffer)
        return 0;
    // Only the low word travels: a value of 70000 (0x11170) is written as 0x1170 and comes back as
    // 4464.
    const int16_t word = id == 1 ? staff : static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
    if (length > 0)
        std::memcpy(buffer, &word, static_cast<size_t>(length < 2 ? length : 2));
    return 1;
}

int16_t NtvPIInstrumentUsed::PutField(int16_t id, uint16_t, const void *buffer, int32_t length)
{
    if (id != 1 && id != 2)
        return 0;
    if (length <= 0 || !buffer)
        return 1;
    // The word starts at zero, so a buffer of one byte leaves the other byte 0.
    int16_t word = 0;
    std::memcpy(&word, buffer, static_cast<size_t>(length < 2 ? length : 2));
    if (id == 1)
        staff = word;
    else
        value = word; /* sign-extended */
    return 1;
}

void NtvPIInstrumentUsed::ClearData() {}
