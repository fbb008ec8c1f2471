/*
 * Keeps the bits in pages that Set allocates on demand, so Find and Erase index straight to an
 * entry and take an absent page as nothing kept.
 */
#include "plugin/model/NtvPIStaffStyleTrimTable.h"

const NtvPIStaffStyleTrimTable::Bits *NtvPIStaffStyleTrimTable::Find(int16_t number) const
{
    // Negative numbers index as unsigned: 300 is page 1, slot 44, and -1 is page 255, slot 255.
    const size_t page = PageOf(number);
    if (page >= m_pages.size() || !m_pages[page])
        return nullptr;
    const Entry &entry = (*m_pages[page])[SlotOf(number)];
    return entry.known ? &entry.bits : nullptr;
}

const NtvPIStaffStyleTrimTable::Bits &NtvPIStaffStyleTrimTable::Set(int16_t number, const Bits &bits)
{
    const size_t page = PageOf(number);
    if (page >= m_pages.size())
        m_pages.resize(page + 1);
    if (!m_pages[page])
        m_pages[page] = std::make_unique<Page>();
    Entry &entry = (*m_pages[page])[SlotOf(number)];
    entry.known = true;
    entry.bits = bits;
    return entry.bits;
}

void NtvPIStaffStyleTrimTable::Erase(int16_t number)
{
    const size_t page = PageOf(number);
    if (page < m_pages.size() && m_pages[page])
        (*m_pages[page])[SlotOf(number)] = Entry{};
}
