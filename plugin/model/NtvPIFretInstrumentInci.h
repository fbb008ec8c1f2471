/*
 * A string record of a fret instrument: cmper1 = the instrument, inci = the string.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIFRETINSTRUMENTINCI_H
#define NTV_PLUGIN_MODEL_NTVPIFRETINSTRUMENTINCI_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIFretInstrumentInci
    : public NtvPIOtherTemplate<EDTFretInstrumentInci, TAG_FRET_INSTRUMENT_INCI, 0x0C000000, 1> {
public:
    explicit NtvPIFretInstrumentInci(int16_t cmper1 = -1, int16_t inci = 0) : NtvPIOtherTemplate(cmper1, inci) {}
};

#endif
