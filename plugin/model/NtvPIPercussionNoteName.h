/*
 * The name of one note of a percussion map (tag dsDN): cmper1 = map number, cmper2 =
 * note index 0 to 127, a zero-terminated string.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIPERCUSSIONNOTENAME_H
#define NTV_PLUGIN_MODEL_NTVPIPERCUSSIONNOTENAME_H

#include "plugin/data/NtvPIDetailString.h"

class NtvPIPercussionNoteName : public NtvPIDetailString {
public:
    static constexpr uint32_t kTag = 0x6473444Eu;

    explicit NtvPIPercussionNoteName(int16_t map = -1, int16_t note = -1)
        : NtvPIDetailString(kTag, 0x0C000000, map, note) {}
};

#endif
