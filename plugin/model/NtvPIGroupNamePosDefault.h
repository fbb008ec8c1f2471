/*
 * The document's default group-name position, a preference (cmper1 0); tag given at
 * construction (0x70664744 for the default full group-name position).
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIGROUPNAMEPOSDEFAULT_H
#define NTV_PLUGIN_MODEL_NTVPIGROUPNAMEPOSDEFAULT_H

#include "plugin/data/NtvPIPrefTemplate.h"
#include "plugin/model/NtvPIGroupNamePosition.h"
#include "sdk/NtvRecords.h"

class NtvPIGroupNamePosDefault : public NtvPIPrefTemplate<EDTGroupPosDefault, 0, 0x0C000000> {
public:
    explicit NtvPIGroupNamePosDefault(uint32_t tag = TAG_GROUP_POS_DEFAULT) : NtvPIPrefTemplate(0, tag) {}

    /** The position this record holds, its codes taken out of the flag word. */
    NtvPIGroupNamePosition Position() const;
};

#endif
