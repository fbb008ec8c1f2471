/*
 * Measure numbers: how a region writes a number and reads a text back, and the digit
 * reading under both, over any region record.
 *
 * Input: the region's 96-byte record, a 32-bit number, a buffer length, then the text
 * to read (missing bytes are zero). The written text must end inside the buffer it was
 * given; a region with plain digits must read back what it wrote.
 */
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/support/NtvFuzzHost.h"
#include "plugin/model/NtvPIMeasNumberRegion.h"
#include "plugin/ui/NtvPIUtil.h"

namespace {

/* Characters that ParseDigits reads as signs rather than digits. */
bool IsSign(int32_t c) { return c == '+' || c == '-'; }

/* True when the region's digits are distinct plain characters that prefix and suffix
 * do not use, so its texts read back unambiguously. */
bool WritesPlainDigits(const EDTMeasNumberRegionCurrent &r)
{
    if (r.base < 2 || r.base > 36 || (r.flags & MNR_FLAG_REPEATED))
        return false;
    const int32_t first = static_cast<signed char>(r.startChar & 0xFF);
    const int32_t last = first + r.base - 1;
    if (first <= 0 || last > 127)
        return false;
    for (int32_t c = first; c <= last; ++c)
        if (IsSign(c))
            return false;
    for (const char *field : {r.prefix, r.suffix})
        for (size_t i = 0; i < sizeof r.prefix && field[i]; ++i) {
            const int32_t c = static_cast<signed char>(field[i]);
            if ((c >= first && c <= last) || IsSign(c))
                return false;
        }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (NtvFuzzStartHost(0x11000000), true);
    (void)started;

    constexpr size_t kRecord = sizeof(EDTMeasNumberRegionCurrent);
    std::vector<uint8_t> head(kRecord + 5, 0);
    std::memcpy(head.data(), data, size < head.size() ? size : head.size());
    const uint8_t *text = size > head.size() ? data + head.size() : nullptr;
    const int32_t textLength = size > head.size() ? static_cast<int32_t>(size - head.size()) : 0;

    NtvPIMeasNumberRegion region;
    std::memcpy(&region.Record(), head.data(), kRecord);
    int32_t number = 0;
    std::memcpy(&number, head.data() + kRecord, 4);
    const int32_t length = head[kRecord + 4] % 80;

    // A buffer of exactly the length given: a write past it trips the sanitizer.
    std::unique_ptr<char[]> buffer(new char[length > 0 ? length : 1]);
    region.FormatNumber(buffer.get(), length, number);
    if (length > 0)
        NtvFuzzCheck(std::memchr(buffer.get(), 0, static_cast<size_t>(length)) != nullptr,
                     "a formatted number ends inside its buffer");

    const EDTMeasNumberRegionCurrent &r = region.Record();
    const bool zeroBased = (r.flags & MNR_FLAG_ZERO_BASED) != 0;
    if (WritesPlainDigits(r) && (zeroBased || number != 0) && number != INT32_MIN) {
        char wide[256];
        region.FormatNumber(wide, sizeof wide, number);
        if (wide[0] != '#') {
            int16_t inRange = 0;
            const int32_t back = region.ParseNumber(wide, static_cast<int32_t>(std::strlen(wide)), &inRange);
            NtvFuzzCheck(back == number, "a region reads back the number it wrote");
        }
    }

    // The text read as a number of this region, and as plain digits in its base.
    std::unique_ptr<char[]> copy(new char[textLength > 0 ? textLength : 1]);
    if (textLength > 0)
        std::memcpy(copy.get(), text, static_cast<size_t>(textLength));
    int16_t inRange = 0;
    region.ParseNumber(copy.get(), textLength, &inRange);
    int32_t value = 0;
    ParseDigits(&value, copy.get(), textLength, r.base, static_cast<char>(r.startChar & 0xFF), zeroBased ? 1 : 0);
    return 0;
}
