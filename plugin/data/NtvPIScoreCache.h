/*
 * A cache of record copies keyed by tag and keys, bound to the document the copies came
 * from (-1: a scratch cache of no document). Only its document is kept for now: records
 * take a cache by reference and ask it for its document; the entries come later.
 */
#ifndef NTVPI_DATA_NTVPISCORECACHE_H
#define NTVPI_DATA_NTVPISCORECACHE_H

#include <cstdint>

class NtvPIScoreCache {
public:
    /** A cache of the records of document docID (-1: no document). */
    explicit NtvPIScoreCache(int16_t docID = -1) : m_docID(docID) {}

    /** The document whose records this cache holds; -1 for a scratch cache. */
    int16_t DocID() const { return m_docID; }

private:
    int16_t m_docID;
};

#endif
