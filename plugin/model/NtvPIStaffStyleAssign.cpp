#include "plugin/model/NtvPIStaffStyleAssign.h"

#include "plugin/data/NtvPIModule.h"

NtvPIStaffStyleAssign::NtvPIStaffStyleAssign(int16_t staff, int16_t inci, int16_t copyFlags,
                                             NtvPIRegion *targetRegion, NtvPIScoreCache *cache)
    : NtvPIStaffOtherTemplate(staff, inci, targetRegion, cache), m_copyFlags(copyFlags)
{
    if (NtvPIModule::HostVersion() < 0x0B000000u)
        m_staffFlagBit = 0;
}

uint16_t NtvPIStaffStyleAssign::MeasNum() const
{
    return static_cast<uint16_t>(span.startMeas);
}

int16_t NtvPIStaffStyleAssign::LoadInMeasure(int16_t, int16_t)
{
    return 0;
}

int16_t NtvPIStaffStyleAssign::CopyMeasOtherAttributes(const NtvPIMeasOther &, const int32_t, const int16_t,
                                                       const int16_t)
{
    /* Copying assignments between measures is not part of this module's work yet. */
    return 0;
}

int32_t NtvPIStaffStyleAssign::PositionInMeasure() const
{
    return span.startPos;
}

int16_t NtvPIStaffStyleAssign::GetTargetRegion(const NtvPIMeasOther &, const int32_t, NtvPIRegion &) const
{
    return 0;
}
