/*
 * The raw record of a shape: cmper1 = shape number; words 0 and 2 both zero mean no stored drawing.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIRAWSHAPE_H
#define NTV_PLUGIN_MODEL_NTVPIRAWSHAPE_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIRawShape : public NtvPIOtherTemplate<EDTRawShape, TAG_RAW_SHAPE, 0x09000000, 1> {
public:
    explicit NtvPIRawShape(int16_t cmper1 = -1, int16_t inci = 0) : NtvPIOtherTemplate(cmper1, inci) {}
};

#endif
