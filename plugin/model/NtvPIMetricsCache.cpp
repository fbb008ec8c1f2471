/*
 * Remembers one document's page-view staff list so that repeated requests skip the preference
 * read. A miss switches the host to the requested document if needed, loads the preferences and
 * puts the earlier document back.
 */
#include "plugin/model/NtvPIMetricsCache.h"

#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/data/NtvPITrace.h"
#include "plugin/model/NtvPIMiscDocPrefs.h"

int16_t NtvPIMetricsCache::m_document = 0;
int16_t NtvPIMetricsCache::m_list = -1;

namespace {
constexpr int32_t kCallVersion = 0x0E000000;
}

void NtvPIMetricsCache::Reset()
{
    m_document = 0;
    m_list = -1;
}

int16_t NtvPIMetricsCache::SpecPartExtractionCmper(int16_t document)
{
    // A list of -1 counts as a miss, so a failed read is tried again on the next call.
    if (document == m_document && m_list != -1)
        return m_list;
    m_document = document;
    const int32_t before = NtvPIHost::FX_GetCurrentScoreDocument(kCallVersion);
    if (before != document)
        NtvPIHost::FX_SetCurrentScoreDocument(document, kCallVersion);
    {
        NtvPIMiscDocPrefs prefs;
        if (prefs.Load()) {
            m_list = prefs.pageViewList;
            NTVPI_TRACE("page-view staff list read from the document preferences");
        } else {
            NtvPILoadEDataFailed("NtvPIMetricsCache::SpecPartExtractionCmper(const short)", prefs.Tag()).Raise();
            m_list = -1;
        }
    }
    // Asks the host afresh, so no switch is made when the earlier document is already current.
    if (NtvPIHost::FX_GetCurrentScoreDocument(kCallVersion) != before)
        NtvPIHost::FX_SetCurrentScoreDocument(before, kCallVersion);
    return m_list;
}
