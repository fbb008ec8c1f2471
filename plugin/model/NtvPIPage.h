/*
 * A page of the score: cmper1 = page number.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIPAGE_H
#define NTV_PLUGIN_MODEL_NTVPIPAGE_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIPage : public NtvPIOtherTemplate<EDTPageSpec, TAG_PAGE, 0x09000000, 1> {
public:
    explicit NtvPIPage(int16_t cmper1 = -1, int16_t inci = 0) : NtvPIOtherTemplate(cmper1, inci) {}
};

#endif
