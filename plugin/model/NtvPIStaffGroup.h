/*
 * A staff group of a staff list (tag SDNG, version 0x09000000, 32 bytes): detail keys
 * cmper1 = list, cmper2 = group number (-1 for a new group), inci; with its full and
 * abbreviated name text blocks and the slots of its first and last staff in its list
 * (0 = not in the list), computed after every load and create.
 *
 * A handle never walks out of its list: LoadNext stops at the list's last group.
 * Serial form (version 1): field 1 the record, 2 and 3 the name text blocks as their
 * own serial blocks (1 byte when a name has no string), 4 and 5 the slots.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISTAFFGROUP_H
#define NTV_PLUGIN_MODEL_NTVPISTAFFGROUP_H

#include "plugin/data/NtvPIDetailTemplate.h"
#include "plugin/model/NtvPIGroupNamePosition.h"
#include "plugin/model/NtvPIText.h"
#include "sdk/NtvRecords.h"

class NtvPIStaffGroup : public NtvPIDetailTemplate<EDTGroupSpec, TAG_STAFF_GROUP, 0x09000000, 1> {
public:
    /** Group groupNumber of staff list listNumber (-1: a new group); names without a
     *  number, unloaded; slots 0. */
    explicit NtvPIStaffGroup(int16_t listNumber = -1, int16_t groupNumber = -1, int16_t inci = 0);

    /** The record, its slots, then its names. */
    int16_t Load() override;
    /** The next group of the same list; at the list's end the keys are cleared (the list
     *  kept) and 0 is answered. A group whose names do not load answers 0 too but stays
     *  loaded, so that a walk can tell a broken group from the end of its list. */
    int16_t LoadNext() override;
    /** Keeps the list; group -1, inci 0. */
    void ClearKeys(int16_t inci) override;
    /** The record base's reset with inci 0, both names reset, slots 0. */
    void Reset(int16_t inci) override;
    /** The names, then the record. */
    int16_t Commit() override;
    /** The names, then the record. */
    int16_t Delete() override;
    /** The record base's create, then the slots. */
    int16_t Create() override;
    /** Replaces the record, keeping the two name numbers. */
    void SetStruct(const void *source, int32_t length) override;
    /** Copies a group of another list onto this one, its staves narrowed to those this
     *  handle's list holds; 0 (silently) when it holds none of them. */
    int16_t CopyAttributes(const NtvPIScoreData &other) override;

    uint16_t SerialVersion() override;
    int32_t GetFieldSize(int16_t id, uint16_t serialVersion) override;
    int16_t GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length) override;
    int16_t PutField(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length) override;

    /** Loads the name text blocks the record names (a name without a number gets -1). */
    int16_t LoadNames();
    /** Commits both names; the record takes their numbers, or 0 for a name without text. */
    int16_t CommitNames();
    /** Deletes the loaded names and clears their numbers in the record. */
    int16_t DeleteNames();
    /**
     * Sets the group's staves from the range firstStaff .. lastStaff of sourceList: the
     * first and the last staff of that range that this group's list also holds. 0 when
     * either staff is missing from sourceList, the range is reversed, or none of its
     * staves is in this list.
     */
    int16_t FitStaves(int16_t firstStaff, int16_t lastStaff, int16_t sourceList);
    /** The full name's position values, codes and flag as the record holds them (whether
     *  the position is the group's own is GROUP_FLAG_OWN_FULL_POS). */
    NtvPIGroupNamePosition FullNamePosition() const;
    /** Writes the abbreviated name's position values, codes (3-bit and 2-bit) and flag,
     *  and marks the position as the group's own. */
    void SetAbbrevNamePosition(int16_t value1, int16_t value2, int16_t code3, int16_t code2, int16_t flag);

    NtvPIText &FullText() { return m_fullText; }
    NtvPIText &AbbrevText() { return m_abbrevText; }
    int16_t StartSlot() const { return m_startSlot; }
    int16_t EndSlot() const { return m_endSlot; }

protected:
    /** The slots of the first and last staff in this group's list. */
    void ComputeSlots();
    /** The name text block for serial field 2 (full) or 3 (abbreviated). */
    NtvPIText &NameOfField(int16_t id) { return id == 2 ? m_fullText : m_abbrevText; }

    NtvPIText m_fullText;
    NtvPIText m_abbrevText;
    int16_t m_startSlot;
    int16_t m_endSlot;
};

#endif
