/*
 * Binds a host layout, a tag and a version word to a preference record (key cmper1;
 * clear-on-reset set). Document preferences use cmper1 0, the default here. A tag
 * argument of 0 means the concrete class gives the tag.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIPREFTEMPLATE_H
#define NTV_PLUGIN_DATA_NTVPIPREFTEMPLATE_H

#include "plugin/data/NtvPIScorePref.h"

template <typename Layout, uint32_t KindTag, int32_t KindVersion>
class NtvPIPrefTemplate : public NtvPIScorePref, public Layout {
public:
    explicit NtvPIPrefTemplate(int16_t cmper1 = 0, uint32_t tag = KindTag) : NtvPIScorePref(tag, KindVersion, 1), Layout()
    {
        m_cmper1 = cmper1;
        NtvPIPrefTemplate::Reset(0);
    }

    void *DataPtr() const override { return static_cast<Layout *>(const_cast<NtvPIPrefTemplate *>(this)); }
    int32_t DataSize() const override { return static_cast<int32_t>(sizeof(Layout)); }

    Layout &Record() { return *this; }
    const Layout &Record() const { return *this; }
};

#endif
