#include "host/NtvHostJournal.h"

bool NtvHostJournal::Touched(int32_t document, uint32_t tag, uint64_t order) const
{
    return m_before.count(Key{document, tag, order}) != 0;
}

void NtvHostJournal::Touch(int32_t document, uint32_t tag, uint64_t order, std::optional<Bytes> before)
{
    m_before.emplace(Key{document, tag, order}, std::move(before));
}
