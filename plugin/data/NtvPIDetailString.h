/*
 * A string record keyed cmper1, cmper2, inci for the host. It is identified in a cache
 * by cmper1 and inci (4 bytes of key).
 */
#ifndef NTV_PLUGIN_DATA_NTVPIDETAILSTRING_H
#define NTV_PLUGIN_DATA_NTVPIDETAILSTRING_H

#include "plugin/data/NtvPIScoreString.h"

class NtvPIDetailString : public NtvPIScoreString {
public:
    void GetKeys(int16_t *keys) const override;
    void SetKeys(const int16_t *keys) override;
    /** Compares cmper1 and inci. */
    int16_t KeysEqual(const int16_t *keys) const override;

protected:
    NtvPIDetailString(uint32_t tag, int32_t version, int16_t cmper1 = -1, int16_t cmper2 = -1, int16_t inci = 0);
};

#endif
