#include "host/NtvHostJournal.h"

size_t NtvHostJournal::KeyHash::operator()(const Key &key) const noexcept
{
    /* The key words sit in the high bits of the order value: mix every bit down
     * (the finaliser of splitmix64) so that buckets spread. */
    const auto &[document, tag, order] = key;
    uint64_t h = order ^ (static_cast<uint64_t>(tag) << 1) ^ (static_cast<uint64_t>(static_cast<uint32_t>(document)) << 33);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return static_cast<size_t>(h);
}

bool NtvHostJournal::Touched(int32_t document, uint32_t tag, uint64_t order) const
{
    return m_before.count(Key{document, tag, order}) != 0;
}

void NtvHostJournal::Touch(int32_t document, uint32_t tag, uint64_t order, std::optional<Bytes> before)
{
    m_before.emplace(Key{document, tag, order}, std::move(before));
}
