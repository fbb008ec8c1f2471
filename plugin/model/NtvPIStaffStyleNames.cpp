#include "plugin/model/NtvPIStaffStyleNames.h"

#include <cstring>


void NtvPIStaffStyleNames::Read()
{
    m_read = true;
    NtvPIStaffStyle style;
    style.ZeroKeys();
    while (style.LoadNext())
        m_numbers[Key(style.name)].insert(style.Cmper1());
}

void NtvPIStaffStyleNames::Add(int16_t number, const char *name)
{
    if (m_read)
        m_numbers[Key(name)].insert(number);
}

std::string NtvPIStaffStyleNames::Key(const char *name)
{
    return std::string(name, strnlen(name, NtvPIStaffStyle::kNameSize));
}


void NtvPIStaffStyleNames::Remove(int16_t number, const char *name)
{
    const auto found = m_numbers.find(Key(name));
    if (found != m_numbers.end())
        found->second.erase(number);
}
