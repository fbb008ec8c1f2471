/*
 * A measure number region in the 350-byte layout of hosts 0x11000000 and later (tag
 * SOMN, version 0x11000000): the score's and the part's bracket characters (int32)
 * and the selector that makes parts use the score's values.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIMEASNUMBERREGION2012_H
#define NTV_PLUGIN_MODEL_NTVPIMEASNUMBERREGION2012_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIMeasNumberRegion2012
    : public NtvPIOtherTemplate<EDTMeasNumberRegion2012, TAG_MEAS_NUMBER_REGION_OLD, 0x11000000, 1> {
public:
    /** The region numbered number, unloaded. */
    explicit NtvPIMeasNumberRegion2012(int16_t number = -1) : NtvPIOtherTemplate(number, 0) {}
};

#endif
