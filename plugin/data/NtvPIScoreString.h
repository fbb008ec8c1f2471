/*
 * A variable-length record holding one zero-terminated string; no buffer reads as the
 * empty string.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISCORESTRING_H
#define NTV_PLUGIN_DATA_NTVPISCORESTRING_H

#include "plugin/data/NtvPIScoreVarLen.h"

class NtvPIScoreString : public NtvPIScoreVarLen {
public:
    /** Equal texts, up to the first zero byte; the other must be a string record. */
    int16_t IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const override;

    /** The text, always terminated: the empty string without a buffer; a stored record
     *  without a zero reads as all its bytes. */
    const char *String() const { return TerminatedText(); }
    /** Replaces the text (null or empty: no buffer); 0 when out of memory. */
    int16_t SetString(const char *text);

protected:
    NtvPIScoreString(uint32_t tag, int32_t version, int16_t cmper1 = -1, int16_t inci = 0)
        : NtvPIScoreVarLen(tag, version, cmper1, inci) {}

    /** Compares two string buffers as zero-terminated texts within their sizes. */
    static bool SameText(const NtvPIScoreString &a, const NtvPIScoreString &b);
};

#endif
