#include "plugin/model/NtvPIStaffStyleNames.h"

#include <cstring>

NtvPIStaffStyleNames::NtvPIStaffStyleNames(const char *prefix) : m_prefix(Key(prefix)) {}

bool NtvPIStaffStyleNames::Kept(const std::string &key) const
{
    return key.compare(0, m_prefix.size(), m_prefix) == 0;
}

void NtvPIStaffStyleNames::Read()
{
    m_read = true;
    NtvPIStaffStyle style;
    style.ZeroKeys();
    while (style.LoadNext()) {
        m_trimBits.Set(style.Cmper1(), NtvPIStaffStyleAssign::BitsOf(style));
        /* Most styles of a large score are not the command's: they are passed by
         * without building their keys. */
        if (std::strncmp(style.name, m_prefix.c_str(), m_prefix.size()) != 0)
            continue;
        m_numbers[Key(style.name)].insert(style.Cmper1());
    }
}

NtvPIStaffStyleAssign::TrimStyles &NtvPIStaffStyleNames::TrimBits()
{
    if (!m_read)
        Read();
    return m_trimBits;
}

void NtvPIStaffStyleNames::Add(int16_t number, const char *name)
{
    // The number may be known as a style that did not load: it is read again when asked.
    m_trimBits.Erase(number);
    const std::string key = Key(name);
    if (m_read && Kept(key))
        m_numbers[key].insert(number);
}

std::string NtvPIStaffStyleNames::Key(const char *name)
{
    // The length is bounded because a name that fills its field may have no closing zero.
    return std::string(name, strnlen(name, NtvPIStaffStyle::kNameSize));
}


void NtvPIStaffStyleNames::Remove(int16_t number, const char *name)
{
    m_trimBits.Erase(number);
    const auto found = m_numbers.find(Key(name));
    if (found != m_numbers.end())
        found->second.erase(number);
}
