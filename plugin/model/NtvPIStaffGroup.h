/*
 * A staff group of a staff list: detail keys cmper1 = list, cmper2 = group number
 * (-1 for a new group), inci; tag SDNG, 32 bytes.
 */
#ifndef NTVPI_MODEL_NTVPISTAFFGROUP_H
#define NTVPI_MODEL_NTVPISTAFFGROUP_H

#include "plugin/data/NtvPIDetailTemplate.h"
#include "plugin/model/NtvPIText.h"
#include "sdk/NtvRecords.h"

class NtvPIStaffGroup : public NtvPIDetailTemplate<EDTGroupSpec, 0x53444E47, 0x09000000, 1> {
public:
    explicit NtvPIStaffGroup(int16_t list = -1, int16_t group = -1, int16_t inci = 0)
        : NtvPIDetailTemplate(list, group, inci), m_startSlot(0), m_endSlot(0) {}

protected:
    NtvPIText m_fullText;
    NtvPIText m_abbrevText;
    int16_t m_startSlot;
    int16_t m_endSlot;
};

#endif
