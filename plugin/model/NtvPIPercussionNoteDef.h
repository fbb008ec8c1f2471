/*
 * A note definition of a percussion map: cmper1 = map number, cmper2 = note index 0 to 127.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIPERCUSSIONNOTEDEF_H
#define NTV_PLUGIN_MODEL_NTVPIPERCUSSIONNOTEDEF_H

#include "plugin/data/NtvPIDetailTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIPercussionNoteDef
    : public NtvPIDetailTemplate<EDTPercussionNoteDef, TAG_PERCUSSION_NOTE_DEF, 0x0C000000, 1> {
public:
    explicit NtvPIPercussionNoteDef(int16_t cmper1 = -1, int16_t cmper2 = -1, int16_t inci = 0)
        : NtvPIDetailTemplate(cmper1, cmper2, inci) {}
};

#endif
