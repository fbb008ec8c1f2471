/*
 * The drum-staff record of a percussion staff or style: cmper1 = the owner's number,
 * tag given by the owner. Word 0 is the number of its percussion map.
 */
#ifndef NTVPI_MODEL_NTVPIDRUMSTAFF_H
#define NTVPI_MODEL_NTVPIDRUMSTAFF_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIDrumStaff : public NtvPIOtherTemplate<EDTDrumStaff, 0, 0x0C000000, 1> {
public:
    NtvPIDrumStaff(uint32_t tag, int16_t cmper1) : NtvPIOtherTemplate(cmper1, 0, tag) {}
};

#endif
