/*
 * A fret instrument of a tablature staff: cmper1 = its number.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIFRETINSTRUMENT_H
#define NTV_PLUGIN_MODEL_NTVPIFRETINSTRUMENT_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIFretInstrument : public NtvPIOtherTemplate<EDTFretInstrument, TAG_FRET_INSTRUMENT, 0x0C000000, 1> {
public:
    /** The layout of the instrument's string records (NtvPIFretInstrumentInci). */
    using EDTFretInstrumentInci = ::EDTFretInstrumentInci;

    explicit NtvPIFretInstrument(int16_t cmper1 = -1, int16_t inci = 0) : NtvPIOtherTemplate(cmper1, inci) {}
};

#endif
