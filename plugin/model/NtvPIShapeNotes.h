/*
 * A shape-note record of a staff or style (detail keys: cmper1 = the owner, cmper2 -1,
 * inci = the note value: 0 double whole, 1 whole, 2 half, 3 quarter), tag given by the
 * owner (0x44154849 for staves by default).
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISHAPENOTES_H
#define NTV_PLUGIN_MODEL_NTVPISHAPENOTES_H

#include "plugin/data/NtvPIDetailTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIShapeNotes : public NtvPIDetailTemplate<EDTShapeNotes, 0, 0x0C000000, 1> {
public:
    NtvPIShapeNotes(uint32_t tag, int16_t cmper1, int16_t inci) : NtvPIDetailTemplate(cmper1, -1, inci, tag) {}
};

#endif
