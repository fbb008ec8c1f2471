/*
 * A preference record: keyed by cmper1 alone (0 for the document's preferences). The
 * host stores one of each; a preference can be loaded and saved, never created or
 * deleted, and a commit always saves it.
 *
 * The key array holds cmper1 for the host, followed by cmper2 and inci, which the host
 * does not read; KeysEqual compares all three.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISCOREPREF_H
#define NTV_PLUGIN_DATA_NTVPISCOREPREF_H

#include "plugin/data/NtvPIScoreData.h"

class NtvPIScorePref : public NtvPIScoreData {
public:
    /** Saves pf and gb tags on every host, others from host 0x08000000 on. */
    int16_t Save() override;
    /** Refused: a preference cannot be created. */
    int16_t Create() override;
    /** Refused: a preference cannot be deleted. */
    int16_t Delete() override;
    /** Always saves (loaded = 1, then the base commit). */
    int16_t Commit() override;
    /** 0: a preference of zeros is still a preference. */
    int16_t IsBlank() override;
    /** 1: there is only one of each. */
    int16_t IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const override;

    void GetKeys(int16_t *keys) const override;
    void SetKeys(const int16_t *keys) override;
    int32_t CacheKey() const override;
    int16_t KeySize() const override;
    int16_t KeysEqual(const int16_t *keys) const override;

protected:
    NtvPIScorePref(uint32_t tag, int32_t version, int16_t clearOnReset)
        : NtvPIScoreData(tag, version, clearOnReset) {}
};

#endif
