/*
 * A byte array stored as a run of host records of 12 bytes (chunks) under one tag and
 * cmper1, incis counting up from the first chunk; the last chunk holds the rest. The
 * cap limits the bytes written (all ones: no cap). Chunk calls pass NTV_CALL_VERSION as
 * the version word.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISCOREVARARRAY_H
#define NTV_PLUGIN_DATA_NTVPISCOREVARARRAY_H

#include "plugin/data/NtvPIScoreVarLen.h"

class NtvPIScoreVarArray : public NtvPIScoreVarLen {
public:
    static constexpr int32_t kChunkSize = 12;
    static constexpr uint32_t kNoCap = 0xFFFFFFFFu;

    /** Every chunk of the array from its keys on (only chunks of the same cmper1). */
    int16_t Load() override;
    /** The array that follows this one. */
    int16_t LoadNext() override;
    /** Rewrites the chunks and deletes those left from a longer array. */
    int16_t Save() override;
    /** Creates the chunks and loads the array from its first chunk. */
    int16_t Create() override;
    /** Deletes every chunk at the keys, then ClearKeys; 1. */
    int16_t Delete() override;

    uint32_t Cap() const { return m_cap; }
    void SetCap(uint32_t cap) { m_cap = cap; }

    /** Chunk walk modes. */
    enum Mode { kLoad = 0, kSave = 1, kNext = 2, kCreate = 3 };
    /**
     * Works chunk by chunk from keys (in/out) while bytes remain; returns the bytes
     * processed. Reading stops at a chunk of another cmper1 (stepping back to the last
     * chunk read); unless saving, the rest of a given buffer is zeroed.
     */
    static int32_t WalkChunks(int16_t mode, uint32_t tag, int16_t *keys, uint8_t *buffer, int32_t count);

protected:
    NtvPIScoreVarArray(uint32_t tag, int32_t version, int16_t cmper1 = -1, int16_t inci = 0)
        : NtvPIScoreVarLen(tag, version, cmper1, inci) {}

    int32_t BytesToWrite() const;

    uint32_t m_cap = kNoCap;
};

#endif
