/*
 * Binds a host layout, a tag and a version word to an other record (keys cmper1, inci).
 * The layout is a base, so its fields are reachable by name (meas.flags1); it is the
 * record's data buffer. A tag argument of 0 means the concrete class gives the tag.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIOTHERTEMPLATE_H
#define NTV_PLUGIN_DATA_NTVPIOTHERTEMPLATE_H

#include "plugin/data/NtvPIOther.h"

template <typename Layout, uint32_t KindTag, int32_t KindVersion, int16_t KindClear>
class NtvPIOtherTemplate : public NtvPIOther, public Layout {
public:
    /** The record at (cmper1, inci) in the current document, unloaded and reset. */
    explicit NtvPIOtherTemplate(int16_t cmper1 = -1, int16_t inci = 0, uint32_t tag = KindTag)
        : NtvPIOther(tag, KindVersion, KindClear), Layout()
    {
        m_cmper1 = cmper1;
        NtvPIOtherTemplate::Reset(inci);
    }

    void *DataPtr() const override { return static_cast<Layout *>(const_cast<NtvPIOtherTemplate *>(this)); }
    int32_t DataSize() const override { return static_cast<int32_t>(sizeof(Layout)); }

    /** The host layout. */
    Layout &Record() { return *this; }
    const Layout &Record() const { return *this; }
};

#endif
