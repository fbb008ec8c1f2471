/*
 * Ties a staff-attached record to its staff: cmper1 is the staff number, and one bit of the
 * staff's flags tells whether a record of the kind is there. SyncPresenceFlag probes this record's
 * keys and writes the bit; MeasHasThisOther reads it without looking for the record.
 */
#include "plugin/data/NtvPIStaffOther.h"

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIStaff.h"

NtvPIStaffOther::NtvPIStaffOther(uint32_t tag, int32_t version, int16_t clearOnReset, int16_t staffFlagBit,
                                 NtvPIRegion *targetRegion, NtvPIScoreCache *cache)
    : NtvPIMeasOther(tag, version, clearOnReset, 0, 0, targetRegion, cache), m_staffFlagBit(staffFlagBit)
{
}

uint16_t NtvPIStaffOther::MeasNum() const
{
    NtvPIAppError("NtvPIStaffOther::MeasNum() const", "MeasNum() not implemented for this StaffOther subclass.")
        .Raise();
    return 0;
}

uint16_t NtvPIStaffOther::InstNum() const
{
    return static_cast<uint16_t>(m_cmper1);
}

int16_t NtvPIStaffOther::SyncPresenceFlag()
{
    if (!m_staffFlagBit)
        return 1;
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    const int16_t exists = ProbeKind(keys);
    NtvPIStaff staff(static_cast<int16_t>(InstNum()));
    // A staff that cannot be read gives 0 before anything is changed.
    const int16_t read = m_cache ? staff.LoadVia(*m_cache) : staff.Load();
    if (!read)
        return 0;
    const uint16_t bit = static_cast<uint16_t>(m_staffFlagBit);
    // The other bits stay: with bit 0x0004, flags 0x0011 becomes 0x0015 when a record exists and
    // returns to 0x0011 when none does.
    staff.flags = static_cast<uint16_t>(exists ? (staff.flags | bit) : (staff.flags & ~bit));
    /* The staff's own commit keeps its dependents and older layouts in order. */
    return staff.Commit();
}

int16_t NtvPIStaffOther::MeasHasThisOther(const NtvPIMeas &) const
{
    NtvPIStaff staff(static_cast<int16_t>(InstNum()));
    if (!staff.Load())
        return 0;
    return (staff.flags & static_cast<uint16_t>(m_staffFlagBit)) ? 1 : 0;
}
