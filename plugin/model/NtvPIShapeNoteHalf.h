/*
 * The shape-note record of the half note value (inci 2).
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISHAPENOTEHALF_H
#define NTV_PLUGIN_MODEL_NTVPISHAPENOTEHALF_H

#include "plugin/model/NtvPIShapeNotes.h"

class NtvPIShapeNoteHalf : public NtvPIShapeNotes {
public:
    static constexpr int16_t kInci = 2;

    explicit NtvPIShapeNoteHalf(int16_t cmper1 = -1, uint32_t tag = TAG_SHAPE_NOTES_STAFF)
        : NtvPIShapeNotes(tag, cmper1, kInci) {}
};

#endif
