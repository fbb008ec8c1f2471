/*
 * A zero-filled text buffer of characters.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIVARSTRING_H
#define NTV_PLUGIN_DATA_NTVPIVARSTRING_H

#include "plugin/data/NtvPIVarLenStruct.h"

class NtvPIVarString : public NtvPIVarLenStruct<char, 0> {
public:
    NtvPIVarString() = default;
    /** A buffer holding text and its terminating zero (none for null). */
    explicit NtvPIVarString(const char *text);

    /** The text; the empty string when there is no buffer. */
    const char *c_str() const { return data() ? data() : ""; }
    /** Replaces the text (null or empty: no buffer); false when out of memory. */
    bool Assign(const char *text);
};

#endif
