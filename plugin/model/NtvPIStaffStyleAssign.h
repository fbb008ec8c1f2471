/*
 * The assignment of a staff style to a staff over a span (tag O 02 S y, 24 bytes):
 * cmper1 = staff, inci = its index among the staff's assignments. The staff record's
 * bit 0x1000 tells that the staff has assignments; it is not kept on hosts below
 * 0x0B000000.
 */
#ifndef NTVPI_MODEL_NTVPISTAFFSTYLEASSIGN_H
#define NTVPI_MODEL_NTVPISTAFFSTYLEASSIGN_H

#include "plugin/data/NtvPIStaffOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIStaffStyleAssign
    : public NtvPIStaffOtherTemplate<EDTStaffStyleAssign, 0x4F025379, 0x1000, 0x0C000000> {
public:
    NtvPIStaffStyleAssign(int16_t staff, int16_t inci, int16_t copyFlags, NtvPIRegion *targetRegion,
                          NtvPIScoreCache *cache);

    /** The start measure of the span. */
    uint16_t MeasNum() const override;
    int16_t LoadInMeasure(int16_t measure, int16_t staff) override;
    int16_t CopyMeasOtherAttributes(const NtvPIMeasOther &source, const int32_t measureOffset,
                                    const int16_t startSlot, const int16_t endSlot) override;
    /** The start position of the span. */
    int32_t PositionInMeasure() const override;
    int16_t GetTargetRegion(const NtvPIMeasOther &source, const int32_t measureOffset,
                            NtvPIRegion &region) const override;

    int16_t CopyFlags() const { return m_copyFlags; }

protected:
    int16_t m_copyFlags;
};

#endif
