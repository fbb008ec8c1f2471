/*
 * A staff style in the 132-byte layout (hosts below 0x0F000000): cmper1 = style number.
 * NtvPIStaffStyle converts it to and from the 144-byte layout.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISTAFFSTYLE2003_H
#define NTV_PLUGIN_MODEL_NTVPISTAFFSTYLE2003_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIStaffStyle2003 : public NtvPIOtherTemplate<EDTStaffStyle2003, TAG_STAFF_STYLE_2003, 0x0C000000, 1> {
public:
    explicit NtvPIStaffStyle2003(int16_t cmper1 = -1, int16_t inci = 0) : NtvPIOtherTemplate(cmper1, inci) {}
};

#endif
