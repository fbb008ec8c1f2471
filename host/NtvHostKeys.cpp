/*
 * Packs a record's 16-bit key words into one sortable integer and unpacks them again. The tag
 * alone decides, through Count, how many words matter. Packing, reading and replacing a word all
 * rely on the same Shift and Bias, so a change to either alters every order value.
 */
#include "host/NtvHostKeys.h"

#include "sdk/NtvRecords.h"

namespace {

/* Word i of an order value sits at bits 48 - 16 i; later words carry a bias of 0x8000
 * so that signed values compare as unsigned. */
constexpr int Shift(int index) { return 48 - 16 * index; }
// With the bias -1 becomes 0x7FFF and 0 becomes 0x8000, so -1 sorts first. The unbiased first word
// sorts -1 last, as 65535.
constexpr uint16_t Bias(int index) { return index == 0 ? 0 : 0x8000; }

} // namespace

int NtvHostKeys::Count(uint32_t tag)
{
    const char c0 = static_cast<char>(tag >> 24);
    const char c1 = static_cast<char>(tag >> 16);
    if (tag == TAG_STAFF_AT_MEASURE)
        return 4;
    if (c0 == 'p' || c0 == 'g')
        return 1;
    if (c0 == 't' && c1 == 'x')
        return 1;
    if (c0 == 'D' || c0 == 'd' || (c0 == 'S' && c1 == 'D'))
        return 3;
    return 2;
}

bool NtvHostKeys::HasInci(uint32_t tag)
{
    const int n = Count(tag);
    return n == 2 || n == 3;
}

uint64_t NtvHostKeys::Order(uint32_t tag, const int16_t *keys)
{
    uint64_t order = 0;
    const int n = Count(tag);
    for (int i = 0; i < 4; ++i) {
        // Words beyond the shape are not read but count as 0 and still get the bias: a 1-word key
        // 5 packs to 0x0005800080008000.
        const uint16_t w = i < n ? static_cast<uint16_t>(keys[i]) : 0;
        order |= static_cast<uint64_t>(static_cast<uint16_t>(w ^ Bias(i))) << Shift(i);
    }
    return order;
}

uint64_t NtvHostKeys::Order(uint32_t tag, const std::vector<int16_t> &keys)
{
    int16_t words[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < keys.size() && i < 4; ++i)
        words[i] = keys[i];
    return Order(tag, words);
}

int16_t NtvHostKeys::Word(uint64_t order, int index)
{
    return static_cast<int16_t>(static_cast<uint16_t>(order >> Shift(index)) ^ Bias(index));
}

uint64_t NtvHostKeys::WithWord(uint64_t order, int index, int16_t value)
{
    const uint64_t mask = uint64_t{0xFFFF} << Shift(index);
    const uint64_t word = static_cast<uint64_t>(static_cast<uint16_t>(static_cast<uint16_t>(value) ^ Bias(index)));
    return (order & ~mask) | (word << Shift(index));
}

void NtvHostKeys::Decode(uint32_t tag, uint64_t order, int16_t *keys)
{
    const int n = Count(tag);
    for (int i = 0; i < n; ++i)
        keys[i] = Word(order, i);
}

std::vector<int16_t> NtvHostKeys::Decode(uint32_t tag, uint64_t order)
{
    std::vector<int16_t> keys(static_cast<size_t>(Count(tag)));
    Decode(tag, order, keys.data());
    return keys;
}

uint64_t NtvHostKeys::FirstOfGroup(uint32_t tag, uint64_t order)
{
    // INT16_MIN packs to 0x0000 and INT16_MAX to 0xFFFF, so both bounds are inclusive. This needs
    // a biased last word, hence a shape of two or more words.
    return WithWord(order, Count(tag) - 1, INT16_MIN);
}

uint64_t NtvHostKeys::LastOfGroup(uint32_t tag, uint64_t order)
{
    return WithWord(order, Count(tag) - 1, INT16_MAX);
}
