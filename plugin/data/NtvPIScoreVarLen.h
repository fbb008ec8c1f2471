/*
 * A variable-length record keyed like NtvPIOther (cmper1, inci): its data is an owned
 * buffer sized to whatever the host stored. The buffer exists only while it holds
 * something; Reset frees it.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISCOREVARLEN_H
#define NTV_PLUGIN_DATA_NTVPISCOREVARLEN_H

#include <string>

#include "plugin/data/NtvPIScoreData.h"
#include "plugin/data/NtvPIVarLenStruct.h"

class NtvPIScoreVarLen : public NtvPIScoreData, public NtvPIVarLenStruct<uint8_t, 0> {
public:
    /** Sized to the host's stored size, then the base Load. */
    int16_t Load() override;
    /** The next record in the host's order; without one ClearKeys and 0. */
    int16_t LoadNext() override;
    /** Sized to the cached copy, then the base LoadFromCache. */
    int16_t LoadFromCache(NtvPIScoreCache &cache, int16_t *targetKeys, int16_t *hasTarget) override;
    /** Resized to length, then filled. */
    void SetData(const void *source, int32_t length) override;
    /** Frees the buffer, then the base Reset. */
    void Reset(int16_t inci) override;
    /** Always resets with inci 0. */
    void ClearKeys(int16_t inci) override;
    /** Both without a buffer, or equal sizes and bytes; the other must be variable-length. */
    int16_t IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const override;

    void *DataPtr() const override { return data(); }
    int32_t DataSize() const override { return size(); }
    void GetKeys(int16_t *keys) const override;
    void SetKeys(const int16_t *keys) override;
    int32_t CacheKey() const override;
    int16_t KeySize() const override;
    int16_t KeysEqual(const int16_t *keys) const override;

protected:
    /** Unloaded, keys -1 and inci as given, no buffer. */
    NtvPIScoreVarLen(uint32_t tag, int32_t version, int16_t cmper1 = -1, int16_t inci = 0);

    /**
     * The buffer read as one zero-terminated text: the empty string without a buffer; the
     * buffer itself when it holds a zero; otherwise a terminated copy of all its bytes
     * (a damaged or foreign record), valid until the next call or change of the buffer.
     */
    const char *TerminatedText() const;
    /** Null or empty: no buffer, 1. Otherwise the string and its zero as the buffer; 0
     *  (and no buffer) when it cannot be allocated. */
    int16_t StoreText(const char *text);

private:
    mutable std::string m_terminated;
};

#endif
