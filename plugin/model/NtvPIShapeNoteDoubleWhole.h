/*
 * The shape-note record of the double-whole note value (inci 0).
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISHAPENOTEDOUBLEWHOLE_H
#define NTV_PLUGIN_MODEL_NTVPISHAPENOTEDOUBLEWHOLE_H

#include "plugin/model/NtvPIShapeNotes.h"

class NtvPIShapeNoteDoubleWhole : public NtvPIShapeNotes {
public:
    static constexpr int16_t kInci = 0;

    explicit NtvPIShapeNoteDoubleWhole(int16_t cmper1 = -1, uint32_t tag = TAG_SHAPE_NOTES_STAFF)
        : NtvPIShapeNotes(tag, cmper1, kInci) {}
};

#endif
