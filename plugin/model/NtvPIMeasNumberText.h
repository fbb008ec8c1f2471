/*
 * The text of a measure number as the user sees it, whether that text could be
 * misread as another measure's.
 *
 * All of them read the measure number regions of the host's current document; none
 * raises an exception.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIMEASNUMBERTEXT_H
#define NTV_PLUGIN_MODEL_NTVPIMEASNUMBERTEXT_H

#include <cstdint>

/**
 * The text of measure as the host shows it, into buffer (when given; at most length - 1
 * characters and a zero), and in *regionIndex (when given) the number of the region
 * that holds the measure, 0 when none does. Returns 1 when a region holds the measure,
 * 0 otherwise (the buffer then holds the plain number).
 */
int16_t GetMeasureNumberText(int16_t measure, char *buffer, int32_t length, int16_t *regionIndex);

/**
 * 1 when text, the label of a measure in region regionIndex (0: in no region), could
 * also be produced by another region, or by a measure outside every region.
 */
int16_t IsMeasureNumberTextAmbiguous(const char *text, int16_t regionIndex);

#endif
