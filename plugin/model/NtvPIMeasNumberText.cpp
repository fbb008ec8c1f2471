/*
 * Labels a measure through the first region that holds it, and checks a label by parsing it back
 * in the regions. Both walk the region numbers up from 1 and stop at the first that does not load,
 * so they rely on the numbers having no gaps.
 */
#include "plugin/model/NtvPIMeasNumberText.h"

#include <cstdio>
#include <cstring>

#include "plugin/model/NtvPIMeasNumberRegion.h"
#include "plugin/ui/NtvPIUtil.h"

int16_t GetMeasureNumberText(int16_t measure, char *buffer, int32_t length, int16_t *regionIndex)
{
    if (buffer && length > 0)
        std::snprintf(buffer, static_cast<size_t>(length), "%d", static_cast<int>(measure));
    if (regionIndex)
        *regionIndex = 0;
    for (int32_t n = 1; n <= INT16_MAX; ++n) {
        NtvPIMeasNumberRegion region(static_cast<int16_t>(n));
        if (!region.Load())
            return 0;
        if (!region.HoldsMeasure(measure))
            continue;
        // In a region with startMeas 5 and offset 10, measure 7 gets the number 7 - 5 + 10 + 1 =
        // 13.
        if (buffer)
            region.FormatNumber(buffer, length,
                                int32_t(measure) - region.startMeas + int32_t(region.offset) + 1);
        if (regionIndex)
            *regionIndex = static_cast<int16_t>(n);
        return 1;
    }
    return 0;
}

int16_t IsMeasureNumberTextAmbiguous(const char *text, int16_t regionIndex)
{
    if (!text)
        return 0;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    // For a region's label the answer stays 1 unless that region parses the text back in range;
    // for a plain number it stays 0 unless some region does.
    int16_t result = regionIndex != 0 ? 1 : 0;
    bool otherMatched = false;
    for (int32_t n = 1; n <= INT16_MAX; ++n) {
        NtvPIMeasNumberRegion region(static_cast<int16_t>(n));
        if (!region.Load())
            break;
        int16_t inRange = 0;
        const int32_t number = region.ParseNumber(text, length, &inRange);
        if (!inRange)
            continue;
        if (n != regionIndex) {
            result = 1;
            otherMatched = true;
        } else if (!otherMatched) {
            /* The region's own text: ambiguous when a measure of that plain number shows
             * it too, that is when such a measure lies in no region. */
            const bool isMeasure = number >= INT16_MIN && number <= INT16_MAX;
            const bool inSomeRegion =
                isMeasure && GetMeasureNumberText(static_cast<int16_t>(number), nullptr, 0, nullptr);
            result = inSomeRegion ? 0 : 1;
        }
    }
    return result;
}
