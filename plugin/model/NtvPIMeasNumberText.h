/*
 * The text of a measure number as the user sees it, whether that text could be
 * misread as another measure's, and the digit reading behind both.
 *
 * All of them read the measure number regions of the host's current document; none
 * raises an exception.
 */
#ifndef NTVPI_MODEL_NTVPIMEASNUMBERTEXT_H
#define NTVPI_MODEL_NTVPIMEASNUMBERTEXT_H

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

/**
 * The value of one digit: character - start (as signed characters), plus 1 unless
 * zeroBased. Fails (0, *value untouched) when that lies outside 0 .. base - 1.
 */
int16_t DigitValue(int32_t *value, char character, int16_t base, char start, int16_t zeroBased);

/**
 * The number that length characters of digits stand for, read from the right: "+" is
 * skipped and "-" flips the sign. Fails (0, *value untouched) on a character that is
 * not a digit and on a number that does not fit in 32 bits.
 */
int16_t ParseDigits(int32_t *value, const char *text, int32_t length, int16_t base, char start, int16_t zeroBased);

#endif
