/*
 * A measure number region in the 88-byte layout (tag SOMN, version 0x09000000). Hosts
 * below 0x0F000000 create regions only through this layout; the region is then read
 * in its 96-byte layout (NtvPIMeasNumberRegion) under the number the host gave it.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIMEASNUMBERREGIONOLD_H
#define NTV_PLUGIN_MODEL_NTVPIMEASNUMBERREGIONOLD_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIMeasNumberRegionOld
    : public NtvPIOtherTemplate<EDTMeasNumberRegion, TAG_MEAS_NUMBER_REGION_OLD, 0x09000000, 1> {
public:
    /** The region numbered number (-1: a new one), unloaded. */
    explicit NtvPIMeasNumberRegionOld(int16_t number = -1) : NtvPIOtherTemplate(number, 0) {}
};

#endif
