/*
 * A measure of the score: the measure record (tag SOMS, 26 bytes) keyed cmper1 = the
 * measure number, inci 0. Its two flag words (flags1 at byte 8, flags2 at byte 10) hold
 * the presence bits of measure-attached records and the full-names bits.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIMEAS_H
#define NTV_PLUGIN_MODEL_NTVPIMEAS_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIMeas : public NtvPIOtherTemplate<EDTMeasureSpec2005, TAG_MEASURE, 0x0A010000, 1> {
public:
    /** The measure's record, loaded at once unless measure is -1; a failed load raises
     *  NtvPILoadEDataFailed ("NtvPIMeas::NtvPIMeas"). */
    explicit NtvPIMeas(int16_t measure);

    /** The measure's label as the user sees it, at most length - 1 characters and a zero;
     *  returns buffer. */
    char *DisplayNumber(char *buffer, int32_t length) const;
};

#endif
