/*
 * Binds a host layout, a tag, a staff flag bit and a version word to a staff-attached
 * record (keys cmper1 = staff, inci; clear-on-reset set). The layout is a base and the
 * record's data buffer.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISTAFFOTHERTEMPLATE_H
#define NTV_PLUGIN_DATA_NTVPISTAFFOTHERTEMPLATE_H

#include "plugin/data/NtvPIStaffOther.h"

template <typename Layout, uint32_t KindTag, int16_t KindStaffFlagBit, int32_t KindVersion>
class NtvPIStaffOtherTemplate : public NtvPIStaffOther, public Layout {
public:
    explicit NtvPIStaffOtherTemplate(int16_t staff = -1, int16_t inci = 0, NtvPIRegion *targetRegion = nullptr,
                                     NtvPIScoreCache *cache = nullptr, uint32_t tag = KindTag)
        : NtvPIStaffOther(tag, KindVersion, 1, KindStaffFlagBit, targetRegion, cache), Layout()
    {
        m_cmper1 = staff;
        NtvPIStaffOtherTemplate::Reset(inci);
    }

    void *DataPtr() const override { return static_cast<Layout *>(const_cast<NtvPIStaffOtherTemplate *>(this)); }
    int32_t DataSize() const override { return static_cast<int32_t>(sizeof(Layout)); }

    Layout &Record() { return *this; }
    const Layout &Record() const { return *this; }
};

#endif
