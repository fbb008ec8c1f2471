/*
 * The raw text of a text block: one zero-terminated string with embedded text tags,
 * keyed by cmper1 alone (its number; a 2-byte key array, as the host keys its "tx"
 * tags); tag 0x74780000 ORed with a 16-bit kind (0x7478626C when the module creates
 * it), version 0x09000000. An empty or missing string is no buffer at all.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIRAWTEXT_H
#define NTV_PLUGIN_MODEL_NTVPIRAWTEXT_H

#include "plugin/data/NtvPIScoreVarLenTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIRawText : public NtvPIScoreVarLenTemplate<char> {
public:
    explicit NtvPIRawText(uint32_t tag = TAG_RAW_TEXT_BL, int16_t number = -1)
        : NtvPIScoreVarLenTemplate(tag, 0x09000000, number) {}

    /** Null or empty: no buffer, 1. Otherwise a buffer of the length plus one holding
     *  the string; 0 (and no string) when it cannot be allocated. */
    int16_t SetText(const char *text);
    /** The string, always terminated; "" without one. */
    const char *String() const { return TerminatedText(); }
    /** Whether there is a string that is not empty. */
    bool HasString() const { return String()[0] != '\0'; }

    /** 1 only when both hold a string and the strings are equal byte for byte; the other
     *  must be a raw text. */
    int16_t IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const override;

    void GetKeys(int16_t *keys) const override;
    void SetKeys(const int16_t *keys) override;
    int16_t KeySize() const override;
    int16_t KeysEqual(const int16_t *keys) const override;
};

#endif
