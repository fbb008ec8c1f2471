/*
 * Where a group name is drawn, as decoded from a group record or from the document's
 * default: the two position values, the 3-bit and the 2-bit code, and the flag (0 or 1).
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIGROUPNAMEPOSITION_H
#define NTV_PLUGIN_MODEL_NTVPIGROUPNAMEPOSITION_H

#include <cstdint>

struct NtvPIGroupNamePosition {
    int16_t value1 = 0;
    int16_t value2 = 0;
    int16_t code3 = 0;
    int16_t code2 = 0;
    int16_t flag = 0;
};

#endif
