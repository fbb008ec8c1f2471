/*
 * A string record keyed like NtvPIOther (cmper1, inci).
 */
#ifndef NTV_PLUGIN_DATA_NTVPIOTHERSTRING_H
#define NTV_PLUGIN_DATA_NTVPIOTHERSTRING_H

#include "plugin/data/NtvPIScoreString.h"

class NtvPIOtherString : public NtvPIScoreString {
protected:
    NtvPIOtherString(uint32_t tag, int32_t version, int16_t cmper1 = -1, int16_t inci = 0)
        : NtvPIScoreString(tag, version, cmper1, inci) {}
};

#endif
