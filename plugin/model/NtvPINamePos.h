/*
 * The position of a staff's or a staff style's name: cmper1 = the owner's number,
 * inci 0, the tag given by the owner (otNS / otns for staves, otNy / otNY for styles).
 * Bit 0x0008 of the flag word marks a position of the owner's own.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPINAMEPOS_H
#define NTV_PLUGIN_MODEL_NTVPINAMEPOS_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPINamePos : public NtvPIOtherTemplate<MyEDTNamePos, 0, 0x0C000000, 1> {
public:
    NtvPINamePos(uint32_t tag, int16_t cmper1) : NtvPIOtherTemplate(cmper1, 0, tag) {}
};

#endif
