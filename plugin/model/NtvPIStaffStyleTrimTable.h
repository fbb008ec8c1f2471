/*
 * What decides whether one staff style must be cut out of another's span, for the
 * styles read so far, by style number. A pick asks it once for each assignment of every
 * staff it works on, so a lookup is an index into a table, not a search.
 */
#ifndef NTVPI_MODEL_NTVPISTAFFSTYLETRIMTABLE_H
#define NTVPI_MODEL_NTVPISTAFFSTYLETRIMTABLE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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
    /* The table is cut into pages of 256 numbers, allocated when a number of theirs is
     * first set: a walk over every style fills them all, while a table that only ever
     * holds a few styles of high numbers stays small. */
    static constexpr int kPageBits = 8;
    static constexpr size_t kPageSize = size_t{1} << kPageBits;
    using Page = std::array<Entry, kPageSize>;
    static size_t PageOf(int16_t number) { return static_cast<uint16_t>(number) >> kPageBits; }
    static size_t SlotOf(int16_t number) { return static_cast<uint16_t>(number) & (kPageSize - 1); }

    std::vector<std::unique_ptr<Page>> m_pages;
};

#endif
