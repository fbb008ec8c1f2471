/*
 * What decides whether one staff style must be cut out of another's span, for the
 * styles read so far, by style number. A pick asks it once for each assignment of every
 * staff it works on, so a lookup is an index into a table, not a search.
 */
#ifndef NTVPI_MODEL_NTVPISTAFFSTYLETRIMTABLE_H
#define NTVPI_MODEL_NTVPISTAFFSTYLETRIMTABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

class NtvPIStaffStyleTrimTable {
public:
    /* The deciding bits of one style; loaded is false for a style that did not load. */
    struct Bits {
        bool loaded = false;
        int16_t number = 0;
        uint16_t staffFlags = 0;
        uint16_t mask = 0;
        uint16_t setting88 = 0;
    };

    /** The bits kept for number, or nullptr when none are. */
    const Bits *Find(int16_t number) const;
    /** Keeps bits for number, replacing any kept before; returns the kept copy. */
    const Bits &Set(int16_t number, const Bits &bits);
    /** Forgets number's bits. */
    void Erase(int16_t number);

private:
    struct Entry {
        bool known = false;
        Bits bits;
    };
    /* Numbers from 0 up index m_entries; negative numbers index m_negative by -1 - number. */
    std::vector<Entry> &Side(int16_t number, size_t &index);
    const std::vector<Entry> &Side(int16_t number, size_t &index) const;

    std::vector<Entry> m_entries;
    std::vector<Entry> m_negative;
};

#endif
