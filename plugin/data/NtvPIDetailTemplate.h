/*
 * Binds a host layout, a tag and a version word to a detail record (keys cmper1,
 * cmper2, inci). The layout is a base and the record's data buffer. A tag argument of 0
 * means the concrete class gives the tag.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIDETAILTEMPLATE_H
#define NTV_PLUGIN_DATA_NTVPIDETAILTEMPLATE_H

#include "plugin/data/NtvPIDetail.h"

template <typename Layout, uint32_t KindTag, int32_t KindVersion, int16_t KindClear>
class NtvPIDetailTemplate : public NtvPIDetail, public Layout {
public:
    /** The record at (cmper1, cmper2, inci) in the current document, unloaded and reset. */
    explicit NtvPIDetailTemplate(int16_t cmper1 = -1, int16_t cmper2 = -1, int16_t inci = 0, uint32_t tag = KindTag)
        : NtvPIDetail(tag, KindVersion, KindClear), Layout()
    {
        m_cmper1 = cmper1;
        m_cmper2 = cmper2;
        NtvPIDetailTemplate::Reset(inci);
    }

    void *DataPtr() const override { return static_cast<Layout *>(const_cast<NtvPIDetailTemplate *>(this)); }
    int32_t DataSize() const override { return static_cast<int32_t>(sizeof(Layout)); }

    Layout &Record() { return *this; }
    const Layout &Record() const { return *this; }
};

#endif
