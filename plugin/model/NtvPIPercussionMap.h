/*
 * A percussion map (tag osDL): its name as a zero-terminated string, cmper1 = map
 * number, with its 128 note names and 128 note definitions (cmper1 = map number,
 * cmper2 = note index).
 */
#ifndef NTVPI_MODEL_NTVPIPERCUSSIONMAP_H
#define NTVPI_MODEL_NTVPIPERCUSSIONMAP_H

#include "plugin/data/NtvPIOtherString.h"
#include "plugin/model/NtvPIPercussionNoteDef.h"
#include "plugin/model/NtvPIPercussionNoteName.h"

class NtvPIPercussionMap : public NtvPIOtherString {
public:
    static constexpr uint32_t kTag = 0x6F73444Cu;
    static constexpr int kNotes = 128;

    explicit NtvPIPercussionMap(int16_t map = -1) : NtvPIOtherString(kTag, 0x0C000000, map) {}

    NtvPIPercussionNoteName &NoteName(int index) { return m_noteNames[index]; }
    NtvPIPercussionNoteDef &NoteDef(int index) { return m_noteDefs[index]; }

protected:
    NtvPIPercussionNoteName m_noteNames[kNotes];
    NtvPIPercussionNoteDef m_noteDefs[kNotes];
};

#endif
