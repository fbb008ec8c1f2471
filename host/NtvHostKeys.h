/*
 * Key shapes and key order of the host's records.
 *
 * The number of key words comes from the tag: preference tags (first byte p or g) and
 * raw-text tags (tx) have 1 word; SOSC has 4 (staff, measure, 32-bit position, low
 * word first); detail tags (first byte D or d, or SD) have 3 (cmper1, cmper2, inci);
 * every other tag 2 (cmper1, inci). The last word of a 2- or 3-word shape is the inci.
 *
 * Order: the first word compares as unsigned 16-bit, later words as signed 16-bit.
 * Order() packs the words into one 64-bit value that compares the same way.
 */
#ifndef NTV_HOST_NTVHOSTKEYS_H
#define NTV_HOST_NTVHOSTKEYS_H

#include <cstdint>
#include <vector>

class NtvHostKeys {
public:
    /* Key words of the tag's shape: 1, 2, 3 or 4. */
    static int Count(uint32_t tag);
    /* Whether the shape has an inci that Delete renumbers (2 or 3 words). */
    static bool HasInci(uint32_t tag);

    /* The order value of count words. */
    static uint64_t Order(uint32_t tag, const int16_t *keys);
    static uint64_t Order(uint32_t tag, const std::vector<int16_t> &keys);
    /* Writes the tag's key words for an order value. */
    static void Decode(uint32_t tag, uint64_t order, int16_t *keys);
    static std::vector<int16_t> Decode(uint32_t tag, uint64_t order);

    /* The word at index of an order value, and the order value with that word replaced. */
    static int16_t Word(uint64_t order, int index);
    static uint64_t WithWord(uint64_t order, int index, int16_t value);

    /* The lowest and highest order values that share every word but the inci. */
    static uint64_t FirstOfGroup(uint32_t tag, uint64_t order);
    static uint64_t LastOfGroup(uint32_t tag, uint64_t order);
};

#endif
