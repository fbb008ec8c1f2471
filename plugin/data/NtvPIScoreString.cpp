/*
 * Compares and stores the text of string records. IsSame casts the other record to a string record
 * and hands both to SameText, which reads the two buffers without changing them. SetString leaves
 * the storing to StoreText of the base.
 */
#include "plugin/data/NtvPIScoreString.h"

#include <cstring>

#include "plugin/data/NtvPIKindCast.h"

bool NtvPIScoreString::SameText(const NtvPIScoreString &a, const NtvPIScoreString &b)
{
    const char *x = a.data() ? reinterpret_cast<const char *>(a.data()) : "";
    const char *y = b.data() ? reinterpret_cast<const char *>(b.data()) : "";
    // Without a buffer the text is "", whose one readable byte is its zero.
    const int32_t xSize = a.data() ? a.size() : 1;
    const int32_t ySize = b.data() ? b.size() : 1;
    /* Texts end at their first zero or at the end of their buffer, whichever comes first. */
    for (int32_t i = 0;; ++i) {
        // Past its end a buffer reads as zero, so "ab" stored without a zero equals "ab" stored
        // with one.
        const char cx = i < xSize ? x[i] : 0;
        const char cy = i < ySize ? y[i] : 0;
        if (cx != cy)
            return false;
        if (!cx)
            return true;
    }
}

int16_t NtvPIScoreString::IsSame(const NtvPIScoreData &other, NtvPIScoreCache &) const
{
    const NtvPIScoreString *string = TSFX_KindCast<NtvPIScoreString>(other, "NtvPIScoreString::IsSame(const NtvPIScoreData &, NtvPIScoreCache &) const");
    if (!string)
        return 0;
    return SameText(*this, *string) ? 1 : 0;
}

int16_t NtvPIScoreString::SetString(const char *text)
{
    return StoreText(text);
}
