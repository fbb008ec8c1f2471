#include "host/NtvMeasureLabels.h"

#include <algorithm>
#include <cstdlib>

#include "host/NtvHostDocument.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

namespace {

/* A text field of a fixed size, up to its first NUL. */
std::string Field(const char *text, size_t size) { return std::string(text, std::find(text, text + size, '\0')); }

/* A bracket character worth drawing: a printable byte. */
char Bracket(int16_t value) { return value > 0x20 && value < 0x100 && value != 0x7F ? static_cast<char>(value) : 0; }

} // namespace

NtvMeasureLabels::NtvMeasureLabels(const NtvHostDocument &doc)
{
    const uint32_t tag = doc.HostVersion() >= NTV_VERSION_0F00 ? TAG_MEAS_NUMBER_REGION_OLD : TAG_MEAS_NUMBER_REGION;
    /* Region numbers can have gaps (a delete does not renumber), so the walk takes every
     * stored region in key order and keeps its own number. A shorter stored record leaves
     * the rest of r zero, hence the reset at each step. */
    int16_t keys[2] = {0, INT16_MIN};
    for (EDTMeasNumberRegionCurrent r{}; doc.Next(tag, keys, &r, sizeof r, static_cast<int32_t>(NTV_VERSION_0900));
         r = {}) {
        if (keys[0] <= 0 || keys[1] != 0)
            continue;
        Region region;
        region.number = keys[0];
        region.first = r.startMeas;
        region.end = r.endMeas;
        region.offset = r.offset;
        region.base = r.base;
        region.startChar = static_cast<uint8_t>(r.startChar & 0xFF);
        region.zeroBased = (r.flags & MNR_FLAG_ZERO_BASED) != 0;
        region.repeated = (r.flags & MNR_FLAG_REPEATED) != 0;
        region.prefix = Field(r.prefix, sizeof r.prefix);
        region.suffix = Field(r.suffix, sizeof r.suffix);
        region.left = Bracket(r.leftBracket);
        region.right = Bracket(r.rightBracket);
        m_regions.push_back(std::move(region));
    }
}

const NtvMeasureLabels::Region *NtvMeasureLabels::Holder(int16_t measure) const
{
    for (const Region &r : m_regions)
        if (r.first <= measure && measure < r.end)
            return &r;
    return nullptr;
}

int16_t NtvMeasureLabels::RegionOf(int16_t measure) const
{
    const Region *r = Holder(measure);
    return r ? r->number : 0;
}

std::string NtvMeasureLabels::Label(int16_t measure) const
{
    const Region *holder = Holder(measure);
    if (!holder)
        return std::to_string(measure);
    const Region &r = *holder;
    std::string label = r.prefix + Digits(r, measure - r.first + r.offset + 1) + r.suffix;
    if (r.left)
        label.insert(label.begin(), r.left);
    if (r.right)
        label.push_back(r.right);
    return label;
}

std::string NtvMeasureLabels::Digits(const Region &r, int32_t number)
{
    const char start = static_cast<char>(r.startChar);
    if (r.base < 2)
        return std::string(1, start);
    const int32_t base = r.base;
    int32_t n = std::abs(number);
    std::string digits;
    if (r.repeated) {
        /* One character, written once more for every full round of the base. */
        const int32_t value = r.zeroBased ? n : std::max(n - 1, 0);
        digits.assign(static_cast<size_t>(value / base + 1), static_cast<char>(start + value % base));
    } else if (r.zeroBased) {
        /* Positional: 0 is the start character. */
        do {
            digits.insert(digits.begin(), static_cast<char>(start + n % base));
            n /= base;
        } while (n > 0);
    } else {
        /* Counting from 1 with no zero digit: 1 is the start character, base + 1 two of them. */
        if (n == 0)
            digits = std::string(1, start);
        while (n > 0) {
            digits.insert(digits.begin(), static_cast<char>(start + (n - 1) % base));
            n = (n - 1) / base;
        }
    }
    if (number < 0)
        digits.insert(digits.begin(), '-');
    return digits;
}
