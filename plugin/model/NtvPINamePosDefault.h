/*
 * The document's default staff-name position, a preference (cmper1 0); tag given at
 * construction (0x70664E44 for the default full staff-name position).
 */
#ifndef NTV_PLUGIN_MODEL_NTVPINAMEPOSDEFAULT_H
#define NTV_PLUGIN_MODEL_NTVPINAMEPOSDEFAULT_H

#include "plugin/data/NtvPIPrefTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPINamePosDefault : public NtvPIPrefTemplate<MyEDTNamePos, 0, 0x0C000000> {
public:
    explicit NtvPINamePosDefault(uint32_t tag = TAG_NAME_POS_DEFAULT) : NtvPIPrefTemplate(0, tag) {}
};

#endif
