/*
 * The drum-staff record of a percussion staff or style (version 0x0C000000, 24 bytes):
 * cmper1 = the owner's number, tag given by the owner. Word 0 is the number of its
 * percussion map, which the record carries along when it is compared, cached, copied
 * or serialised; bytes 2 to 17 take part in comparison.
 *
 * Serial form (version 2): the record, the version word, and as the kind's field 2 the
 * percussion map's own serial block (a single zero byte for no map).
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIDRUMSTAFF_H
#define NTV_PLUGIN_MODEL_NTVPIDRUMSTAFF_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIDrumStaff : public NtvPIOtherTemplate<EDTDrumStaff, 0, 0x0C000000, 1> {
public:
    NtvPIDrumStaff(uint32_t tag, int16_t cmper1) : NtvPIOtherTemplate(cmper1, 0, tag) {}

    /** Bytes 2 to 17 equal, and the same map: by number within one document, else
     *  through the cache. */
    int16_t IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const override;
    /** Caches the map (when there is one) with its notes. */
    int16_t CacheDependents(NtvPIScoreCache &cache) override;
    /** Copies the source's map into the current document; word 0 takes the copy's number. */
    int16_t CopyDependentStructs(const NtvPIScoreData &source, NtvPIScoreCache &cache, int16_t alwaysCopy) override;
    int32_t GetSerializedDependentStruct(int16_t id, uint16_t serialVersion, void *buffer,
                                         int32_t length) const override;
    /** Field 2: an equal map of the document is reused, else one is created; word 0 takes
     *  its number (0 when the map cannot be put). */
    int16_t PutSerializedDependentStruct(int16_t id, uint16_t serialVersion, const void *buffer,
                                         int32_t length) override;
    int16_t PutSerializedDependentStructToCache(int16_t id, uint16_t serialVersion, const void *buffer,
                                                int32_t length, NtvPIScoreCache &cache) override;
    int16_t SerializesFields() override;
};

#endif
