/*
 * The raw text of a text block: one zero-terminated string with embedded text tags,
 * keyed cmper1 = its number; tag 0x74780000 ORed with a 16-bit kind (0x7478626C when
 * the module creates it). An empty or missing string is no buffer at all.
 */
#ifndef NTVPI_MODEL_NTVPIRAWTEXT_H
#define NTVPI_MODEL_NTVPIRAWTEXT_H

#include "plugin/data/NtvPIScoreVarLenTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIRawText : public NtvPIScoreVarLenTemplate<char> {
public:
    explicit NtvPIRawText(uint32_t tag = TAG_RAW_TEXT_BL, int16_t number = -1)
        : NtvPIScoreVarLenTemplate(tag, 0x09000000, number) {}
};

#endif
