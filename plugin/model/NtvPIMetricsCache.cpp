/*
 * Reads a document's page-view staff list and keeps it in static members until another document is
 * asked for or Reset runs.
 */
#include "plugin/model/NtvPIMetricsCache.h"

#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/data/NtvPITrace.h"
#include "plugin/model/NtvPIMiscDocPrefs.h"
#include "sdk/NtvVersion.h"

int16_t NtvPIMetricsCache::m_document = 0;
int16_t NtvPIMetricsCache::m_list = -1;

void NtvPIMetricsCache::Reset()
{
    m_document = 0;
    m_list = -1;
}

int16_t NtvPIMetricsCache::SpecPartExtractionCmper(int16_t document)
{
    // The -1 test keeps document 0 from matching the empty cache, and makes a failed read be tried
    // again.
    if (document == m_document && m_list != -1)
        return m_list;
    m_document = document;
    const int32_t before = NtvPIHost::FX_GetCurrentScoreDocument(NTV_CALL_VERSION);
    // NtvPIMiscDocPrefs reads the current document, so the requested one has to be current before
    // prefs loads.
    if (before != document)
        NtvPIHost::FX_SetCurrentScoreDocument(document, NTV_CALL_VERSION);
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
    if (NtvPIHost::FX_GetCurrentScoreDocument(NTV_CALL_VERSION) != before)
        NtvPIHost::FX_SetCurrentScoreDocument(before, NTV_CALL_VERSION);
    return m_list;
}
