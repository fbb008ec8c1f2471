/*
 * The shape-note record of the whole note value (inci 1).
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISHAPENOTEWHOLE_H
#define NTV_PLUGIN_MODEL_NTVPISHAPENOTEWHOLE_H

#include "plugin/model/NtvPIShapeNotes.h"

class NtvPIShapeNoteWhole : public NtvPIShapeNotes {
public:
    static constexpr int16_t kInci = 1;

    explicit NtvPIShapeNoteWhole(int16_t cmper1 = -1, uint32_t tag = TAG_SHAPE_NOTES_STAFF)
        : NtvPIShapeNotes(tag, cmper1, kInci) {}
};

#endif
