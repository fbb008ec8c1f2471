/*
 * Shapes: the comparison of two shape records of any bytes.
 *
 * Input: two bytes giving the length of the first shape (little-endian, cut to what
 * there is), then the first shape, then the second. Each shape lives in a buffer of
 * exactly its size, so a read past it is caught; the comparison must answer the same
 * both ways round and raise nothing.
 */
#include <cstdint>
#include <vector>

#include "fuzz/support/NtvFuzzHost.h"
#include "plugin/data/NtvPIException.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIShape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (NtvFuzzStartHost(0x11000000), true);
    (void)started;
    if (size < 2 || size > (1u << 20))
        return 0;
    const size_t rest = size - 2;
    size_t first = static_cast<size_t>(data[0] | (data[1] << 8));
    if (first > rest)
        first = rest;

    NtvPIShape a(1);
    NtvPIShape b(2);
    a.SetData(data + 2, static_cast<int32_t>(first));
    b.SetData(data + 2 + first, static_cast<int32_t>(rest - first));
    NtvPIScoreCache cache(-1);
    const int16_t ab = a.IsSame(b, cache);
    const int16_t ba = b.IsSame(a, cache);
    NtvFuzzCheck(ab == ba, "the shape comparison depends on the order");
    NtvFuzzCheck(!NtvPIException::HasPending(), "comparing two shapes raised an error");
    /* A shape against a copy of itself: answered without reading past either. */
    NtvPIShape self(3);
    self.SetData(data + 2, static_cast<int32_t>(first));
    a.IsSame(self, cache);
    NtvPIException::DiscardPending();
    return 0;
}
