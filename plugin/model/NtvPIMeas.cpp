#include "plugin/model/NtvPIMeas.h"

#include <cstdio>

#include "plugin/data/NtvPILoadEDataFailed.h"

NtvPIMeas::NtvPIMeas(int16_t measure) : NtvPIOtherTemplate(measure, 0)
{
    if (measure == -1)
        return;
    if (!Load())
        NtvPILoadEDataFailed("NtvPIMeas::NtvPIMeas", m_tag).Raise();
}

char *NtvPIMeas::DisplayNumber(char *buffer, int32_t length) const
{
    /* The plain measure number; measure-number regions give the label later. */
    if (buffer && length > 0)
        std::snprintf(buffer, static_cast<size_t>(length), "%d", static_cast<int>(m_cmper1));
    return buffer;
}
