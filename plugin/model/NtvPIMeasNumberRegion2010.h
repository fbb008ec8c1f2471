/*
 * A measure number region in the 196-byte layout of hosts 0x0F000000 to below
 * 0x11000000 (tag SOMN, version 0x0F000000): the score's and the part's bracket
 * characters (int16) and the selector that makes parts use the score's values.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIMEASNUMBERREGION2010_H
#define NTV_PLUGIN_MODEL_NTVPIMEASNUMBERREGION2010_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIMeasNumberRegion2010
    : public NtvPIOtherTemplate<EDTMeasNumberRegion2010, TAG_MEAS_NUMBER_REGION_OLD, 0x0F000000, 1> {
public:
    /** The region numbered number, unloaded. */
    explicit NtvPIMeasNumberRegion2010(int16_t number = -1) : NtvPIOtherTemplate(number, 0) {}
};

#endif
