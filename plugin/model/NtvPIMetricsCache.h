/*
 * The per-command cache of the staff list that page view of the score uses, read from
 * the document's miscellaneous preferences. Process-wide and unguarded: it holds one
 * document and its list number (-1: nothing cached) and is reset at the start of every
 * command, so nothing is served across commands.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIMETRICSCACHE_H
#define NTV_PLUGIN_MODEL_NTVPIMETRICSCACHE_H

#include <cstdint>

class NtvPIMetricsCache {
public:
    /** Forgets the cached document and list number. */
    static void Reset();
    /**
     * The page-view staff list of document: served from the cache when it holds that
     * document, else read from its preferences at key 0 (the document is made current
     * for the read and the one current before is put back). -1, with a pending
     * NtvPILoadEDataFailed, when they do not load; -1 is never served from the cache.
     */
    static int16_t SpecPartExtractionCmper(int16_t document);

    static int16_t CachedDocument() { return m_document; }
    static int16_t CachedList() { return m_list; }

private:
    static int16_t m_document;
    static int16_t m_list;
};

#endif
