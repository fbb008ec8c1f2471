#include "plugin/model/NtvPIMeas.h"

#include <cstdio>

#include "plugin/data/NtvPIException.h"
#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/model/NtvPIMeasNumberText.h"

NtvPIMeas::NtvPIMeas(int16_t measure) : NtvPIOtherTemplate(measure, 0)
{
    if (measure == -1)
        return;
    if (!Load())
        NtvPILoadEDataFailed("NtvPIMeas::NtvPIMeas", m_tag).Raise();
}

char *NtvPIMeas::DisplayNumber(char *buffer, int32_t length) const
{
    if (!buffer || length <= 0)
        return buffer;
    char text[256];
    int16_t region = 0;
    GetMeasureNumberText(m_cmper1, text, sizeof(text), &region);
    /* A text that another region (or a measure outside every region) can show as well
     * is told apart by its region number, or marked as a plain number. */
    char label[sizeof(text) + 16];
    if (!IsMeasureNumberTextAmbiguous(text, region))
        NtvPICopyString(label, text, sizeof(label));
    else if (region != 0)
        std::snprintf(label, sizeof(label), "%d:%s", static_cast<int>(region), text);
    else
        std::snprintf(label, sizeof(label), "#%s", text);
    NtvPICopyString(buffer, label, static_cast<size_t>(length));
    buffer[length - 1] = 0;
    return buffer;
}
