#include "plugin/model/NtvPIText.h"

#include "plugin/data/NtvPIModule.h"

NtvPIText::NtvPIText(uint32_t rawTag, int16_t number, int16_t load)
    : NtvPIOtherTemplate(number == 0 ? -1 : number, 0), m_tagChar('^'), m_openChar('('), m_closeChar(')'),
      m_rawText(rawTag, -1)
{
    if (load && m_cmper1 != -1)
        Load();
}

int32_t NtvPIText::DataSize() const
{
    return NtvPIModule::HostVersion() >= 0x09000000u ? NTV_TEXT_BLOCK_SIZE_NEW : NTV_TEXT_BLOCK_SIZE_OLD;
}
