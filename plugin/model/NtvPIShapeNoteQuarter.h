/*
 * The shape-note record of the quarter note value (inci 3).
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISHAPENOTEQUARTER_H
#define NTV_PLUGIN_MODEL_NTVPISHAPENOTEQUARTER_H

#include "plugin/model/NtvPIShapeNotes.h"

class NtvPIShapeNoteQuarter : public NtvPIShapeNotes {
public:
    static constexpr int16_t kInci = 3;

    explicit NtvPIShapeNoteQuarter(int16_t cmper1 = -1, uint32_t tag = TAG_SHAPE_NOTES_STAFF)
        : NtvPIShapeNotes(tag, cmper1, kInci) {}
};

#endif
