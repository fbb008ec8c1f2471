/*
 * The shape of a text block (tag SOSD): a variable-length record keyed cmper1 = shape
 * number, a 66-byte header followed by an instruction list and a data list.
 *
 * A shape whose raw record (NtvPIRawShape) has no stored drawing loads as 66 zero bytes
 * without asking the host for the shape. Two shapes are the same when their headers
 * agree (the word at 0 only in being zero or not) and the compared parts of every
 * instruction and data entry are equal. A header whose lists do not fit the record is
 * damaged, and a damaged shape is the same as no other.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISHAPE_H
#define NTV_PLUGIN_MODEL_NTVPISHAPE_H

#include "plugin/data/NtvPIScoreVarLenTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIShape : public NtvPIScoreVarLenTemplate<EDTShape> {
public:
    /** Bytes of the header. */
    static constexpr int32_t kHeaderSize = 66;

    explicit NtvPIShape(int16_t number = -1) : NtvPIScoreVarLenTemplate(TAG_SHAPE, 0x09000000, number) {}

    /** An empty shape when the raw record has no drawing; else the variable-length Load. */
    int16_t Load() override;
    /** 0: a shape is never deleted for being all zero. */
    int16_t IsBlank() override;
    /** Header and the compared parts of instructions and data entries; other must be a shape. */
    int16_t IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const override;
};

#endif
