/*
 * A PG record: cmper1 = its number.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIPGRECORD_H
#define NTV_PLUGIN_MODEL_NTVPIPGRECORD_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

/* Ties the PG record's layout, tag and version to the shared record template, adding only a
   constructor that forwards the keys. */
class NtvPIPGRecord : public NtvPIOtherTemplate<EDTPrefPGRecord, TAG_PG_RECORD, 0x0C000000, 1> {
public:
    explicit NtvPIPGRecord(int16_t cmper1 = -1, int16_t inci = 0) : NtvPIOtherTemplate(cmper1, inci) {}
};

#endif
