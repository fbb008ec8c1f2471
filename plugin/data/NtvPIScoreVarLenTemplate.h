/*
 * A variable-length record whose buffer is viewed as elements of type T (characters
 * for raw texts, a shape header for shapes). The concrete class gives tag and version.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISCOREVARLENTEMPLATE_H
#define NTV_PLUGIN_DATA_NTVPISCOREVARLENTEMPLATE_H

#include "plugin/data/NtvPIScoreVarLen.h"

template <typename T>
class NtvPIScoreVarLenTemplate : public NtvPIScoreVarLen {
public:
    /** The buffer as T (null when there is none; it may be shorter than one T). */
    T *TypedData() const { return reinterpret_cast<T *>(data()); }

protected:
    NtvPIScoreVarLenTemplate(uint32_t tag, int32_t version, int16_t cmper1 = -1, int16_t inci = 0)
        : NtvPIScoreVarLen(tag, version, cmper1, inci) {}
};

#endif
