/*
 * A record attached to a measure (keyed like NtvPIOther: cmper1, inci).
 *
 * Besides the keys it carries the presence bit that the measure record keeps for its
 * kind (measure flag bit, 0 for none, and the flag-word selector: 0 the word at byte
 * 10, 1 the word at byte 8 of the measure record), an optional target region and an
 * optional cache of another document from which the record is read.
 *
 * Commit keeps the measure's presence bit in step with whether any record of the kind
 * remains in the measure.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIMEASOTHER_H
#define NTV_PLUGIN_DATA_NTVPIMEASOTHER_H

#include "plugin/data/NtvPIOther.h"

class NtvPIRegion;
class NtvPIMeas;
class NtvPIScoreCache;

class NtvPIMeasOther : public NtvPIOther {
public:
    /* ---- replaced operations of the record base ---- */

    /** From the cache when one is set and its document is not current; else the base Load. */
    int16_t Load() override;
    /** The base LoadNext; the record found is read again only through a cache of another
     *  document. */
    int16_t LoadNext() override;
    /** The base Commit, then SyncPresenceFlag. */
    int16_t Commit() override;

    /* ---- operations of measure-attached records, in slot order ---- */

    /** The measure the record belongs to: cmper1. */
    virtual uint16_t MeasNum() const;
    /** The record at an index of a group of records: this one. */
    virtual NtvPIMeasOther *GetOther(int16_t index);
    /** Loads the record of a measure and a staff. */
    virtual int16_t LoadInMeasure(int16_t measure, int16_t staff) = 0;
    /** Takes a source's attributes shifted by a number of measures into a slot range. */
    virtual int16_t CopyMeasOtherAttributes(const NtvPIMeasOther &source, const int32_t measureOffset,
                                            const int16_t startSlot, const int16_t endSlot) = 0;
    /** Whether the record lies outside the target region (1 without a target region). */
    virtual int16_t IsOutsideTargetRegion() const;
    /** Whether the record may be copied: 1. */
    virtual int16_t IsCopyable() const;
    /** Sets or clears the measure's presence bit for this kind; 1 when there is no bit. */
    virtual int16_t SyncPresenceFlag();
    /** Whether the measure's chosen flag word has the measure flag bit. */
    virtual int16_t MeasHasThisOther(const NtvPIMeas &measure) const;
    /** The record's position in its measure. */
    virtual int32_t PositionInMeasure() const = 0;
    /** The region a copy of source lands in, shifted by a number of measures. */
    virtual int16_t GetTargetRegion(const NtvPIMeasOther &source, const int32_t measureOffset,
                                    NtvPIRegion &region) const = 0;
    /** Whether the record hangs off an entry rather than the measure: 0. */
    virtual int16_t IsEntryAttached() const;
    /** Whether a copy skips the record: 0. */
    virtual int16_t SkipOnCopy() const;
    /** Whether a clear skips the record: 0. */
    virtual int16_t SkipOnClear() const;
    /** Whether the record sits at the target region's current measure and slot (0 without one). */
    virtual int16_t IsAtTargetCursor() const;
    /** Whether the presence probe goes on with the next slot: 0 (one probe, own keys). */
    virtual int16_t ProbeNextSlot();
    /** Writes a staff into a copy of the key array for a probe: keys unchanged. */
    virtual void PutSlotStaff(int16_t staff, int16_t *keys);
    /** The staff the record belongs to: not known for a measure-attached record (0). */
    virtual uint16_t InstNum() const;
    /** Whether the record may be deleted: 1. */
    virtual int16_t IsDeletable() const;

    /* ---- fields ---- */

    int16_t MeasFlagBit() const { return m_measFlagBit; }
    void SetMeasFlagBit(int16_t bit) { m_measFlagBit = bit; }
    int16_t FlagSelector() const { return m_flagSelector; }
    NtvPIRegion *TargetRegion() const { return m_targetRegion; }
    void SetTargetRegion(NtvPIRegion *region) { m_targetRegion = region; }
    NtvPIScoreCache *Cache() const { return m_cache; }
    void SetCache(NtvPIScoreCache *cache) { m_cache = cache; }

protected:
    NtvPIMeasOther(uint32_t tag, int32_t version, int16_t clearOnReset, int16_t measFlagBit, int16_t flagSelector,
                   NtvPIRegion *targetRegion, NtvPIScoreCache *cache);

    /** Reads the host's stored size of a record at keys: nonzero when it exists. */
    int16_t ProbeAt(int16_t *keys) const;
    /** Whether any record of the kind remains at the higher words of keys (the inci word
     *  is set to 0 first). */
    int16_t ProbeKind(int16_t *keys) const;

    int16_t m_measFlagBit;
    int16_t m_flagSelector;
    NtvPIRegion *m_targetRegion;
    NtvPIScoreCache *m_cache;
};

#endif
