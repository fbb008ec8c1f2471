/*
 * Reads records attached to a measure and keeps the measure's presence bit in step with what is
 * stored. Load, LoadNext and SyncPresenceFlag turn to the cache only when its document is not the
 * current one. Commit stores the record first and then lets SyncPresenceFlag probe the host and
 * commit the measure. PutSlotStaff and ProbeNextSlot are the hooks by which a subclass steers that
 * probe over several slots.
 */
#include "plugin/data/NtvPIMeasOther.h"

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIMeas.h"
#include "plugin/model/NtvPIRegion.h"

NtvPIMeasOther::NtvPIMeasOther(uint32_t tag, int32_t version, int16_t clearOnReset, int16_t measFlagBit,
                               int16_t flagSelector, NtvPIRegion *targetRegion, NtvPIScoreCache *cache)
    : NtvPIOther(tag, version, clearOnReset), m_measFlagBit(measFlagBit), m_flagSelector(flagSelector),
      m_targetRegion(targetRegion), m_cache(cache)
{
}

int16_t NtvPIMeasOther::Load()
{
    if (m_cache && m_cache->DocID() != CurrentDocID()) {
        // LoadFromCache asks for room for the target keys and mark, but a plain load has no use
        // for them.
        int16_t targetKeys[kMaxKeys] = {};
        int16_t hasTarget = 0;
        return LoadFromCache(*m_cache, targetKeys, &hasTarget);
    }
    return NtvPIOther::Load();
}

int16_t NtvPIMeasOther::LoadNext()
{
    if (!NtvPIOther::LoadNext())
        return 0;
    /* The record found is read again through a cache of another document; from the
     * current document it has been read already. */
    if (!m_cache || m_cache->DocID() == CurrentDocID())
        return 1;
    // Cleared first, so that the read from the current document does not stand as the loaded state
    // while Load turns to the cache.
    m_loaded = 0;
    return Load();
}

int16_t NtvPIMeasOther::Commit()
{
    if (!NtvPIOther::Commit())
        return 0;
    // Must follow the base commit, because the probe looks at what the host has stored.
    return SyncPresenceFlag();
}

uint16_t NtvPIMeasOther::MeasNum() const
{
    return static_cast<uint16_t>(m_cmper1);
}

NtvPIMeasOther *NtvPIMeasOther::GetOther(int16_t)
{
    return this;
}

int16_t NtvPIMeasOther::IsOutsideTargetRegion() const
{
    if (!m_targetRegion)
        return 1;
    NtvEndPoint point{};
    point.measure = static_cast<int16_t>(MeasNum());
    point.position = PositionInMeasure();
    // Both ends belong to the region: a record exactly at start or end is inside.
    return NtvPIRegion::ComparePoints(point, m_targetRegion->start) < 0 ||
                   NtvPIRegion::ComparePoints(point, m_targetRegion->end) > 0
               ? 1
               : 0;
}

int16_t NtvPIMeasOther::IsCopyable() const
{
    return 1;
}

int16_t NtvPIMeasOther::ProbeAt(int16_t *keys) const
{
    int32_t stored = 0;
    // No buffer is passed, so no data is read; only the host's answer counts, not the size.
    return NtvPIHost::FX_LoadEData(m_tag, keys, nullptr, &stored, m_version) ? 1 : 0;
}

int16_t NtvPIMeasOther::ProbeKind(int16_t *keys) const
{
    /* The host renumbers the records of the same higher keys after a delete, so one
     * remains exactly when the first inci exists. */
    keys[KeySize() / 2 - 1] = 0;
    // KeySize is in bytes: 4 bytes are two words, so keys[1] was cleared. The caller's array stays
    // changed.
    return ProbeAt(keys);
}

int16_t NtvPIMeasOther::SyncPresenceFlag()
{
    if (!m_measFlagBit)
        return 1;
    int16_t exists = 0;
    for (int16_t slot = 1;; ++slot) {
        const int16_t staff = SlotToInst(slot, 0);
        if (!staff)
            break;
        // Built afresh for each slot, since the staff and the probe both write into it.
        int16_t keys[kMaxKeys] = {};
        GetKeys(keys);
        PutSlotStaff(staff, keys);
        exists = ProbeKind(keys);
        // One record found settles the bit, so later slots need no probe.
        if (exists || !ProbeNextSlot())
            break;
    }
    /* The measure is read as a measure handle reads it, so a missing measure leaves its
     * load failure pending. */
    const int16_t number = static_cast<int16_t>(MeasNum());
    const bool fromCache = m_cache && m_cache->DocID() != CurrentDocID();
    // With a cache of another document the handle starts at -1 and gets its number afterwards, so
    // that LoadVia can read the measure from the cache.
    NtvPIMeas measure(fromCache ? static_cast<int16_t>(-1) : number);
    if (fromCache) {
        measure.SetCmper1(number);
        if (!measure.LoadVia(*m_cache))
            NtvPILoadEDataFailed("NtvPIMeas::NtvPIMeas", measure.Tag()).Raise();
    }
    // Commit then answers 0 although the record itself has been stored.
    if (!measure.IsLoaded())
        return 0;
    uint16_t &word = m_flagSelector ? measure.flags1 : measure.flags2;
    const uint16_t bit = static_cast<uint16_t>(m_measFlagBit);
    // Touches only this kind's bit: with word 0x0005 and bit 0x0004, a remaining record leaves
    // 0x0005 and none leaves 0x0001.
    word = static_cast<uint16_t>(exists ? (word | bit) : (word & ~bit));
    return measure.Commit();
}

int16_t NtvPIMeasOther::MeasHasThisOther(const NtvPIMeas &measure) const
{
    const uint16_t word = m_flagSelector ? measure.flags1 : measure.flags2;
    return (word & static_cast<uint16_t>(m_measFlagBit)) ? 1 : 0;
}

int16_t NtvPIMeasOther::IsEntryAttached() const
{
    return 0;
}

int16_t NtvPIMeasOther::SkipOnCopy() const
{
    return 0;
}

int16_t NtvPIMeasOther::SkipOnClear() const
{
    return 0;
}

int16_t NtvPIMeasOther::IsAtTargetCursor() const
{
    if (!m_targetRegion)
        return 0;
    // Only the measure is compared, and only once the region's cursor has started.
    return m_targetRegion->CursorStarted() && MeasNum() == static_cast<uint16_t>(m_targetRegion->CursorMeasure())
               ? 1
               : 0;
}

int16_t NtvPIMeasOther::ProbeNextSlot()
{
    // Ends the loop in SyncPresenceFlag after its first probe.
    return 0;
}

void NtvPIMeasOther::PutSlotStaff(int16_t, int16_t *) {}

uint16_t NtvPIMeasOther::InstNum() const
{
    // A subclass that knows its staff must override this; the 0 below is no staff number.
    NtvPIAppError("NtvPIMeasOther::InstNum() const", "InstNum() not implemented for this MeasOther subclass.")
        .Raise();
    return 0;
}

int16_t NtvPIMeasOther::IsDeletable() const
{
    return 1;
}
