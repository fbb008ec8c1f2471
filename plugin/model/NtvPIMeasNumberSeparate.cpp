/*
 * Keeps a flag on the measure record in step with the separate number records: each successful
 * commit or delete ends in UpdateMeasureFlag, which loads the measure, changes one bit and commits
 * it.
 */
#include "plugin/model/NtvPIMeasNumberSeparate.h"

#include "plugin/data/NtvPIHost.h"
#include "plugin/model/NtvPIMeas.h"

int16_t NtvPIMeasNumberSeparate::Commit()
{
    if (!NtvPIDetailTemplate::Commit())
        return 0;
    // A commit that leaves this record unloaded has removed it, so the other staves must be
    // searched before the flag may go.
    UpdateMeasureFlag(!IsLoaded());
    return 1;
}

int16_t NtvPIMeasNumberSeparate::Delete()
{
    if (!NtvPIDetailTemplate::Delete())
        return 0;
    UpdateMeasureFlag(true);
    return 1;
}

void NtvPIMeasNumberSeparate::UpdateMeasureFlag(bool check)
{
    const int16_t measure = m_cmper2;
    NtvPIMeas meas(-1);
    meas.SetCmper1(measure);
    if (!meas.Load())
        return;
    if (!check) {
        meas.flags1 |= MEAS_FLAG1_SEPARATE_NUMBERS;
    } else {
        for (int32_t slot = 1; slot <= INT16_MAX; ++slot) {
            const int16_t staff = SlotToInst(static_cast<int16_t>(slot), 0);
            // Staff 0 marks the end of the list.
            if (staff == 0)
                break;
            int16_t keys[kMaxKeys] = {staff, measure, 0, 0};
            int32_t size = 0;
            if (NtvPIHost::FX_LoadEData(m_tag, keys, nullptr, &size, m_version))
                return; /* a record is left: the flag stands */
        }
        meas.flags1 &= static_cast<uint16_t>(~MEAS_FLAG1_SEPARATE_NUMBERS);
    }
    meas.Commit();
}
