/*
 * An entry of a staff list (tag SOIu, 24 bytes, version 0x09000000): keyed by the list
 * number and the 0-based position (inci) of the staff in the list. The module sets the
 * staff number and a 32-bit value of the host; the other fields take the host's
 * defaults on Reset.
 *
 * Serial form (version 1, no version-word field): field 1 is the staff number, field 2
 * the low 16 bits of the value (read back sign-extended). Putting a serialised entry
 * changes only those two fields.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIINSTRUMENTUSED_H
#define NTV_PLUGIN_MODEL_NTVPIINSTRUMENTUSED_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIStaffSystem;

class NtvPIInstrumentUsed : public NtvPIOtherTemplate<EDTInstrumentUsed, TAG_INSTRUMENT_USED, 0x09000000, 1> {
public:
    /** Entry inci of staff list listNumber in the current document, reset, unloaded. */
    NtvPIInstrumentUsed(int16_t listNumber, int16_t inci);
    /** Entry 0 of the system's own list (numbered as the system), reset, unloaded. */
    explicit NtvPIInstrumentUsed(const NtvPIStaffSystem &system);

    uint16_t SerialVersion() override;
    int32_t GetFieldSize(int16_t id, uint16_t serialVersion) override;
    int16_t GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length) override;
    int16_t PutField(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length) override;
    /** Nothing: a put changes only the serialised fields. */
    void ClearData() override;
    /** The record base's Reset, then the entry defaults (1, 0, 0x7FFF, 0x7FFFFFFF at 12..23). */
    void Reset(int16_t inci) override;
    /** Deletes the entry when it exists (later entries move up); 0 when it does not. */
    int16_t Delete() override;

    /** Sets the staff number and the host's value of the entry. */
    void SetEntry(int16_t staff, int32_t value);

    /**
     * Makes this handle's list (its cmper1) an entry-by-entry copy of sourceList (staff
     * number and value; the other fields take the entry defaults), then copies the
     * groups. 1 at once when the source is this list. Stops with 0 at the first entry or
     * group that cannot be committed, and answers 0 when an old entry stays or an entry
     * of the source does not load; what was committed stays.
     */
    int16_t CopyFromList(int16_t sourceList);
    /**
     * Replaces the groups of this handle's list by copies of the groups of sourceList,
     * each narrowed to the staves this list holds; a group with none of them is dropped.
     * Stops with 0 at the first old group that cannot be deleted or at the first copy
     * that cannot be committed, and answers 0 when a
     * group of sourceList whose names do not load cuts the walk short.
     */
    int16_t CopyGroupsFrom(int16_t sourceList);
};

#endif
