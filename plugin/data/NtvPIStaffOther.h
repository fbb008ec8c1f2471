/*
 * A record attached to a staff (keyed cmper1 = staff, inci). It carries the staff flag
 * bit that the staff record keeps for its kind (0 for none); Commit keeps that bit in
 * step with whether a record remains at this record's keys.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISTAFFOTHER_H
#define NTV_PLUGIN_DATA_NTVPISTAFFOTHER_H

#include "plugin/data/NtvPIMeasOther.h"

class NtvPIStaffOther : public NtvPIMeasOther {
public:
    /** Not known for a staff-attached record: raises an internal error and answers 0. */
    uint16_t MeasNum() const override;
    /** Sets or clears the staff's flag bit for this kind; 1 when there is no bit. */
    int16_t SyncPresenceFlag() override;
    /** Whether the staff's flag word (byte 10) has the staff flag bit. */
    int16_t MeasHasThisOther(const NtvPIMeas &measure) const override;
    /** The staff: cmper1. */
    uint16_t InstNum() const override;

    int16_t StaffFlagBit() const { return m_staffFlagBit; }
    void SetStaffFlagBit(int16_t bit) { m_staffFlagBit = bit; }

protected:
    NtvPIStaffOther(uint32_t tag, int32_t version, int16_t clearOnReset, int16_t staffFlagBit,
                    NtvPIRegion *targetRegion, NtvPIScoreCache *cache);

    int16_t m_staffFlagBit;
};

#endif
