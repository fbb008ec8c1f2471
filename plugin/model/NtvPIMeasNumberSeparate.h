/*
 * A separate measure number record (tag D03MI, 30 bytes): keyed staff, measure, inci;
 * its first word is the identifier of the measure number region it belongs to.
 *
 * Bit 0x0400 of the measure record's first flag word marks a measure that has such
 * records: Commit and Delete keep it up to date.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIMEASNUMBERSEPARATE_H
#define NTV_PLUGIN_MODEL_NTVPIMEASNUMBERSEPARATE_H

#include "plugin/data/NtvPIDetailTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIMeasNumberSeparate
    : public NtvPIDetailTemplate<EDTMeasNumberSeparate, TAG_MEAS_NUMBER_SEPARATE, 0x09000000, 1> {
public:
    /** The record at (staff, measure, inci) in the current document, unloaded. */
    NtvPIMeasNumberSeparate(int16_t staff = -1, int16_t measure = -1, int16_t inci = 0)
        : NtvPIDetailTemplate(staff, measure, inci) {}

    /** The record base's Commit, then the measure flag: set, or checked when the commit
     *  removed a blank record. 0 when the commit fails. */
    int16_t Commit() override;
    /** The record base's Delete, then the measure flag is checked. 0 when it fails. */
    int16_t Delete() override;

    /**
     * Brings the measure flag of this record's measure up to date: without check it is
     * set; with check it is cleared unless some staff of the main list still has a record
     * at inci 0 there. Nothing happens when the measure does not load.
     */
    void UpdateMeasureFlag(bool check);
};

#endif
