/*
 * A staff style in the 144-byte layout (hosts 0x0F000000 and later): cmper1 = style number.
 */
#ifndef NTVPI_MODEL_NTVPISTAFFSTYLE_H
#define NTVPI_MODEL_NTVPISTAFFSTYLE_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIStaffStyle : public NtvPIOtherTemplate<EDTStaffStyle2010, 0x534F5359, 0x0F000000, 1> {
public:
    explicit NtvPIStaffStyle(int16_t cmper1 = -1, int16_t inci = 0) : NtvPIOtherTemplate(cmper1, inci) {}
};

#endif
