/*
 * A chunked variable array whose buffer is viewed as elements of type T.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISCOREVARARRAYTEMPLATE_H
#define NTV_PLUGIN_DATA_NTVPISCOREVARARRAYTEMPLATE_H

#include "plugin/data/NtvPIScoreVarArray.h"
#include "sdk/NtvVersion.h"

template <typename T>
class NtvPIScoreVarArrayTemplate : public NtvPIScoreVarArray {
public:
    explicit NtvPIScoreVarArrayTemplate(uint32_t tag, int32_t version = NTV_CALL_VERSION, int16_t cmper1 = -1,
                                        int16_t inci = 0)
        : NtvPIScoreVarArray(tag, version, cmper1, inci) {}

    T *TypedData() const { return reinterpret_cast<T *>(data()); }
    /** Elements of T held (whole ones). */
    int32_t Count() const { return size() / static_cast<int32_t>(sizeof(T)); }
};

#endif
