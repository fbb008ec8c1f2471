/*
 * A fixed-layout record keyed cmper1, inci (4 bytes); cache key cmper1.
 * The host layout follows in place (NtvPIOtherTemplate).
 */
#ifndef NTV_PLUGIN_DATA_NTVPIOTHER_H
#define NTV_PLUGIN_DATA_NTVPIOTHER_H

#include "plugin/data/NtvPIScoreData.h"

class NtvPIOther : public NtvPIScoreData {
public:
    void GetKeys(int16_t *keys) const override;
    void SetKeys(const int16_t *keys) override;
    int32_t CacheKey() const override;
    int16_t KeySize() const override;
    int16_t KeysEqual(const int16_t *keys) const override;

protected:
    NtvPIOther(uint32_t tag, int32_t version, int16_t clearOnReset) : NtvPIScoreData(tag, version, clearOnReset) {}
};

#endif
