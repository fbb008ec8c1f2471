/*
 * A fixed-layout record keyed cmper1, cmper2, inci (6 bytes); cache key cmper1 in the high half, cmper2 (unsigned) in the low half.
 * The host layout follows in place (NtvPIDetailTemplate).
 */
#ifndef NTV_PLUGIN_DATA_NTVPIDETAIL_H
#define NTV_PLUGIN_DATA_NTVPIDETAIL_H

#include "plugin/data/NtvPIScoreData.h"

class NtvPIDetail : public NtvPIScoreData {
public:
    void GetKeys(int16_t *keys) const override;
    void SetKeys(const int16_t *keys) override;
    int32_t CacheKey() const override;
    int16_t KeySize() const override;
    int16_t KeysEqual(const int16_t *keys) const override;

protected:
    NtvPIDetail(uint32_t tag, int32_t version, int16_t clearOnReset) : NtvPIScoreData(tag, version, clearOnReset) {}
};

#endif
