/*
 * Stores a byte array as a run of host records of at most kChunkSize bytes with consecutive inci
 * values. Load, LoadNext, Save and Create move data through WalkChunks, which advances the
 * caller's key array, so each walk starts from fresh GetKeys output. Load walks twice, first to
 * measure and then to fill; LoadNext and Create finish through Load.
 */
#include "plugin/data/NtvPIScoreVarArray.h"

#include <cstring>

#include "plugin/data/NtvPIHost.h"
#include "sdk/NtvVersion.h"

// Returns the bytes covered, at most count; with a null buffer a read only measures.
int32_t NtvPIScoreVarArray::WalkChunks(int16_t mode, uint32_t tag, int16_t *keys, uint8_t *buffer, int32_t count)
{
    int32_t done = 0;
    bool first = true;
    int16_t firstCmper1 = 0;
    while (done < count) {
        const int32_t n = count - done < kChunkSize ? count - done : kChunkSize;
        if (mode == kSave || mode == kCreate) {
            uint8_t chunk[kChunkSize] = {};
            if (buffer)
                std::memcpy(chunk, buffer + done, static_cast<size_t>(n));
            const int32_t ok = mode == kSave ? NtvPIHost::FX_SaveEData(tag, keys, chunk, n, NTV_CALL_VERSION)
                                             : NtvPIHost::FX_CreateEData(tag, keys, chunk, n, NTV_CALL_VERSION);
            if (!ok)
                break;
            keys[1] = static_cast<int16_t>(keys[1] + 1);
        } else {
            // The host gets room for a whole chunk and only n bytes are copied on, so a short last
            // piece cannot overrun buffer.
            uint8_t chunk[kChunkSize] = {};
            int32_t size = kChunkSize;
            const int32_t ok = (mode == kLoad && first)
                                   ? NtvPIHost::FX_LoadEData(tag, keys, chunk, &size, NTV_CALL_VERSION)
                                   : NtvPIHost::FX_NextEData(tag, keys, chunk, kChunkSize, NTV_CALL_VERSION);
            if (!ok)
                break;
            if (first) {
                firstCmper1 = keys[0];
                first = false;
            } else if (keys[0] != firstCmper1) {
                /* A record of another first key: the array ended at the chunk before. */
                NtvPIHost::FX_PreviousEData(tag, keys, nullptr, 0, NTV_CALL_VERSION);
                break;
            }
            if (buffer)
                std::memcpy(buffer + done, chunk, static_cast<size_t>(n));
        }
        done += n;
    }
    if (mode != kSave && buffer && done < count)
        std::memset(buffer + done, 0, static_cast<size_t>(count - done));
    return done;
}

int32_t NtvPIScoreVarArray::BytesToWrite() const
{
    const uint32_t bytes = static_cast<uint32_t>(size());
    return static_cast<int32_t>(bytes < m_cap ? bytes : m_cap);
}

int16_t NtvPIScoreVarArray::Load()
{
    if (m_loaded)
        return m_loaded;
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    // Without a buffer the walk runs until the host or a new first key ends it, so stored counts
    // whole chunks.
    const int32_t stored = WalkChunks(kLoad, m_tag, keys, nullptr, 0x7FFFFFFF);
    if (stored > 0 && Resize(stored)) {
        // The measuring walk moved keys along the run, so they are taken again.
        GetKeys(keys);
        if (WalkChunks(kLoad, m_tag, keys, data(), stored))
            m_loaded = 1;
    }
    return m_loaded;
}

int16_t NtvPIScoreVarArray::LoadNext()
{
    // Moves to the last chunk so that the next step leaves this array: 2 * kChunkSize + 1 bytes
    // give inci 2.
    if (m_loaded)
        Reset(static_cast<int16_t>(size() > 0 ? (size() - 1) / kChunkSize : 0));
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    if (!WalkChunks(kNext, m_tag, keys, nullptr, kChunkSize))
        return 0;
    SetKeys(keys);
    return Load();
}

int16_t NtvPIScoreVarArray::Save()
{
    const int32_t n = BytesToWrite();
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    const int32_t saved = WalkChunks(kSave, m_tag, keys, data(), n);
    if (saved) {
        /* Chunks past the new end are left from a longer array: the host moves each later
         * one down as one is deleted, so deleting at the same keys removes them all. */
        keys[1] = static_cast<int16_t>(m_inci + (n + kChunkSize - 1) / kChunkSize);
        while (NtvPIHost::FX_DeleteEData(m_tag, keys, NTV_CALL_VERSION)) {
        }
    }
    return saved ? 1 : 0;
}

int16_t NtvPIScoreVarArray::Create()
{
    const int32_t n = BytesToWrite();
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    if (WalkChunks(kCreate, m_tag, keys, data(), n)) {
        SetKeys(keys);
        // The walk left inci one past the last chunk; subtracting the rounded-up chunk count
        // returns to the first, as in 3 - 3 = 0 for three chunks from inci 0.
        m_inci = static_cast<int16_t>(m_inci - (n + kChunkSize - 1) / kChunkSize);
        // Load returns at once while the flag is set, so it is cleared to read the array back.
        m_loaded = 0;
        Load();
    }
    return m_loaded;
}

int16_t NtvPIScoreVarArray::Delete()
{
    int16_t keys[kMaxKeys] = {};
    GetKeys(keys);
    // The keys stay fixed because later chunks move down after each delete; the loop ends when the
    // host refuses one.
    while (NtvPIHost::FX_DeleteEData(m_tag, keys, m_version)) {
    }
    ClearKeys(0);
    return 1;
}
