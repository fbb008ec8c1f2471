/*
 * The shape of a text block (tag SOSD): a variable-length record keyed cmper1 = shape
 * number, a 66-byte header followed by its instruction and data lists.
 */
#ifndef NTVPI_MODEL_NTVPISHAPE_H
#define NTVPI_MODEL_NTVPISHAPE_H

#include "plugin/data/NtvPIScoreVarLenTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIShape : public NtvPIScoreVarLenTemplate<EDTShape> {
public:
    explicit NtvPIShape(int16_t number = -1) : NtvPIScoreVarLenTemplate(TAG_SHAPE, 0x09000000, number) {}
};

#endif
