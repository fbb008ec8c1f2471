/*
 * A measure number region: a numbered record (1, 2, ... without gaps) that covers a
 * run of measures and says how their numbers are written: numbering base and first
 * character (digits, letters or repeated letters), number offset, prefix, suffix,
 * font and bracket characters.
 *
 * The handle's own record is the 96-byte layout (tag O08MN below host 0x0F000000,
 * SOMN from it on, version 0x09000000). From host 0x0F000000 on, the bracket
 * characters also live in the host's newer layout (196 bytes below 0x11000000, 350
 * from it): Load reads them from there and Save and Create write them there, taking
 * the score's pair, or the part's pair when a part is shown and the region's selector
 * does not make parts use the score's values.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIMEASNUMBERREGION_H
#define NTV_PLUGIN_MODEL_NTVPIMEASNUMBERREGION_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIMeasNumberRegion
    : public NtvPIOtherTemplate<EDTMeasNumberRegionCurrent, TAG_MEAS_NUMBER_REGION, 0x09000000, 1> {
public:
    /** The region numbered number (-1: none yet) in the current document, unloaded;
     *  the tag is the one the running host serves the 96-byte layout under. */
    explicit NtvPIMeasNumberRegion(int16_t number = -1);

    /** The record base's Load, then the brackets (hosts from 0x0F000000 on). */
    int16_t Load() override;
    /** The record base's LoadNext, then the brackets. */
    int16_t LoadNext() override;
    /**
     * Removes the region and keeps the numbers without gaps: deletes the separate
     * measure number records that belong to it, deletes it, moves every later region
     * down by one and removes the last number (with its extra storage). 0 on failure.
     */
    int16_t Delete() override;
    /** Takes another region's 96 bytes, keeping this record's identifier (offset 86). */
    int16_t CopyAttributes(const NtvPIScoreData &source) override;
    /** The record base's Save, then the brackets. */
    int16_t Save() override;
    /**
     * A new region. Below host 0x0F000000 through the 88-byte layout (the brackets are
     * put back afterwards when flag 0x0800 is set); from 0x0F000000 on the record base's
     * Create, then the brackets. The identifier starts at 0.
     */
    int16_t Create() override;
    /** Field 2: the name of the region's font. */
    int32_t GetSerializedDependentStruct(int16_t id, uint16_t serialVersion, void *buffer,
                                         int32_t length) const override;
    /** Field 2: the region's font by name in this document. */
    int16_t PutSerializedDependentStruct(int16_t id, uint16_t serialVersion, const void *buffer,
                                         int32_t length) override;

    /**
     * The text of number as this region writes it: prefix, digits, suffix; at most
     * length - 1 characters and a zero. "#" when the digits do not fit. Returns buffer.
     */
    char *FormatNumber(char *buffer, int32_t length, int32_t number) const;
    /**
     * The number a text of length characters stands for in this region, 0 when it does
     * not parse; *inRange (when given) tells whether its measure lies in the region.
     */
    int32_t ParseNumber(const char *text, int32_t length, int16_t *inRange) const;

    /** Whether measure lies in the region (first measure to end measure - 1). */
    bool HoldsMeasure(int16_t measure) const;

    /** Reads the bracket characters from the host's newer layout (nothing below 0x0F000000). */
    void ReadBrackets();
    /** Writes the bracket characters to the host's newer layout (nothing below 0x0F000000). */
    void WriteBrackets();

    /** The tag of the 96-byte layout on the running host. */
    static uint32_t CurrentTag();

private:
    /** The base Delete without the shuffling (a record at these keys). */
    int16_t DeleteRecord();
    /** Deletes the separate measure number records of this region; 0 on failure. */
    int16_t DeleteSeparateRecords();
    /** Moves region number to number - 1 in the host's full layout; 0 on failure. */
    static int16_t ShuffleDown(int16_t number);
};

#endif
