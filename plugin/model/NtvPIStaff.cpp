#include "plugin/model/NtvPIStaff.h"

#include "plugin/data/NtvPILoadEDataFailed.h"

NtvPIStaff::NtvPIStaff(int16_t staff, int16_t measure, int16_t load)
    : NtvPIOtherTemplate(staff, 0), m_measure(measure > 0 ? measure : 0), m_measurePos(0),
      m_canModify(measure > 0 ? 0 : 1), m_namesLoaded(0)
{
    if (measure > 0)
        m_tag = TAG_STAFF_AT_MEASURE;
    if (load && !Load())
        NtvPILoadEDataFailed("NtvPIStaff::NtvPIStaff", m_tag).Raise();
}

void NtvPIStaff::GetKeys(int16_t *keys) const
{
    if (!m_measure) {
        NtvPIOtherTemplate::GetKeys(keys);
        return;
    }
    const uint32_t position = static_cast<uint32_t>(m_measurePos);
    keys[0] = m_cmper1;
    keys[1] = m_measure;
    keys[2] = static_cast<int16_t>(position & 0xFFFF);
    keys[3] = static_cast<int16_t>(position >> 16);
}

void NtvPIStaff::SetKeys(const int16_t *keys)
{
    if (!m_measure) {
        NtvPIOtherTemplate::SetKeys(keys);
        return;
    }
    m_cmper1 = keys[0];
    m_measure = keys[1];
    m_measurePos = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(keys[2])) |
                                        static_cast<uint32_t>(static_cast<uint16_t>(keys[3])) << 16);
}

int16_t NtvPIStaff::KeySize() const
{
    return m_measure ? 8 : NtvPIOtherTemplate::KeySize();
}

int16_t NtvPIStaff::KeysEqual(const int16_t *keys) const
{
    if (!m_measure)
        return NtvPIOtherTemplate::KeysEqual(keys);
    int16_t own[kMaxKeys];
    GetKeys(own);
    return own[0] == keys[0] && own[1] == keys[1] && own[2] == keys[2] && own[3] == keys[3];
}
