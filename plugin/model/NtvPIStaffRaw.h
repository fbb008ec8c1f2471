/*
 * Raw staff data: cmper1 = staff number.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISTAFFRAW_H
#define NTV_PLUGIN_MODEL_NTVPISTAFFRAW_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

/* Adds only a constructor to the record template it derives from; without arguments the handle
   starts at number -1, inci 0. */
class NtvPIStaffRaw : public NtvPIOtherTemplate<EDTStaffRaw, TAG_STAFF_RAW, 0x09000000, 1> {
public:
    explicit NtvPIStaffRaw(int16_t cmper1 = -1, int16_t inci = 0) : NtvPIOtherTemplate(cmper1, inci) {}
};

#endif
