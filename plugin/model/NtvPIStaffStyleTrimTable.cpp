#include "plugin/model/NtvPIStaffStyleTrimTable.h"

#include <algorithm>

std::vector<NtvPIStaffStyleTrimTable::Entry> &NtvPIStaffStyleTrimTable::Side(int16_t number, size_t &index)
{
    const auto &self = *this;
    return const_cast<std::vector<Entry> &>(self.Side(number, index));
}

const std::vector<NtvPIStaffStyleTrimTable::Entry> &NtvPIStaffStyleTrimTable::Side(int16_t number,
                                                                                 size_t &index) const
{
    if (number >= 0) {
        index = static_cast<size_t>(number);
        return m_entries;
    }
    index = static_cast<size_t>(-1 - static_cast<int32_t>(number));
    return m_negative;
}

const NtvPIStaffStyleTrimTable::Bits *NtvPIStaffStyleTrimTable::Find(int16_t number) const
{
    size_t index = 0;
    const std::vector<Entry> &side = Side(number, index);
    if (index >= side.size() || !side[index].known)
        return nullptr;
    return &side[index].bits;
}

const NtvPIStaffStyleTrimTable::Bits &NtvPIStaffStyleTrimTable::Set(int16_t number, const Bits &bits)
{
    size_t index = 0;
    std::vector<Entry> &side = Side(number, index);
    /* A walk sets numbers in ascending order: grow by doubling, not by one each time. */
    if (index >= side.size())
        side.resize(std::max(index + 1, side.size() * 2));
    side[index].known = true;
    side[index].bits = bits;
    return side[index].bits;
}

void NtvPIStaffStyleTrimTable::Erase(int16_t number)
{
    size_t index = 0;
    std::vector<Entry> &side = Side(number, index);
    if (index < side.size())
        side[index] = Entry{};
}
