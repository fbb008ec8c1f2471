/*
 * Loads a system record by its number or by a search upward for the one holding a measure, and
 * works out which staff list applies to it. Both constructors load through LoadNumber, so a failed
 * load raises the same error either way.
 */
#include "plugin/model/NtvPIStaffSystem.h"

#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/data/NtvPITrace.h"
#include "plugin/model/NtvPIMetricsCache.h"
#include "plugin/ui/NtvPIUtil.h"
#include "sdk/NtvVersion.h"

NtvPIStaffSystem::NtvPIStaffSystem(int16_t systemNumber) : NtvPIOtherTemplate(systemNumber, 0)
{
    if (systemNumber != -1)
        LoadNumber(systemNumber);
}

NtvPIStaffSystem::NtvPIStaffSystem(int16_t measure, int16_t updateLayout, int16_t firstSystem)
    : NtvPIOtherTemplate(-1, 0)
{
    if (updateLayout) {
        NtvPIHost::FX_UpdateLayout(1, 0, NTV_CALL_VERSION);
        NTVPI_TRACE("host layout updated before the system lookup");
    }
    // The counter is wider than a system number, so it can reach INT16_MAX without wrapping.
    int32_t s = firstSystem;
    for (; s < INT16_MAX; ++s) {
        NtvPIStaffSystem candidate(static_cast<int16_t>(s));
        if (!candidate.IsLoaded() || candidate.HoldsMeasure(measure))
            break;
    }
    // The search also stops at the first system that does not load; loading that number here
    // leaves this handle unloaded too.
    LoadNumber(static_cast<int16_t>(s));
    NTVPI_TRACE(IsLoaded() ? "system holding the measure found" : "no system holds the measure");
}

void NtvPIStaffSystem::LoadNumber(int16_t systemNumber)
{
    m_cmper1 = systemNumber;
    Reset(0);
    if (!Load())
        NtvPILoadEDataFailed("NtvPIStaffSystem::NtvPIStaffSystem", m_tag).Raise();
}

bool NtvPIStaffSystem::HoldsMeasure(int16_t measure) const
{
    return startMeas <= measure && endMeas > measure;
}

int16_t NtvPIStaffSystem::InstrumentListCmper()
{
    if (flags & SYSTEM_FLAG_OWN_LIST)
        return m_cmper1;
    // The page view and part calls take no document, so this record's document is made current for
    // them and the previous one restored below.
    const int32_t before = NtvPIHost::FX_GetCurrentScoreDocument(NTV_CALL_VERSION);
    if (before != m_docID)
        NtvPIHost::FX_SetCurrentScoreDocument(m_docID, NTV_CALL_VERSION);
    int16_t list = 0;
    if ((TSFX_GetPageView() & 0xFFFF) != 0 && NtvPIHost::FX_GetCurrentPartID(NTV_CALL_VERSION) <= 0)
        list = NtvPIMetricsCache::SpecPartExtractionCmper(m_docID);
    if (NtvPIHost::FX_GetCurrentScoreDocument(NTV_CALL_VERSION) != before)
        NtvPIHost::FX_SetCurrentScoreDocument(before, NTV_CALL_VERSION);
    return list;
}
