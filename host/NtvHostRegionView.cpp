#include "host/NtvHostRegionView.h"

#include <algorithm>
#include <cstring>

namespace {

/* A run of bytes copied as is, or one integer of the view widened into the image. */
struct Segment {
    int32_t view;
    int32_t image;
    int32_t length; /* bytes in the view */
    bool widen;     /* a 16-bit view value held as a 32-bit image value */
};

const Segment kView96[] = {
    {0, 0, 54, false}, {54, 62, 34, false}, {88, 54, 2, true}, {90, 58, 2, true}, {92, 96, 4, false},
};

const Segment kView196[] = {
    {0, 0, 54, false},     {54, 54, 2, true},     {56, 58, 2, true},      {58, 62, 62, false},
    {120, 124, 2, true},   {122, 128, 2, true},   {124, 132, 66, false},  {190, 344, 2, false},
    {192, 346, 4, false},
};

const Segment kView350[] = {{0, 0, 350, false}};

struct Layout {
    const Segment *segments;
    size_t count;
};

Layout LayoutOf(int32_t viewSize)
{
    switch (viewSize) {
    case 196:
        return {kView196, sizeof kView196 / sizeof kView196[0]};
    case 350:
        return {kView350, 1};
    default: /* 96, and 88 as its first 88 bytes */
        return {kView96, sizeof kView96 / sizeof kView96[0]};
    }
}

} // namespace

NtvHostRegionView::Bytes NtvHostRegionView::ToView(const Bytes &image, int32_t viewSize)
{
    Bytes full(image);
    full.resize(kImageSize, 0);
    const Layout layout = LayoutOf(viewSize);
    Bytes view(static_cast<size_t>(viewSize == 88 ? 96 : viewSize), 0);
    for (size_t i = 0; i < layout.count; ++i) {
        const Segment &s = layout.segments[i];
        /* A widened value narrows to its low 16 bits, the first two bytes (little-endian). */
        std::memcpy(view.data() + s.view, full.data() + s.image, static_cast<size_t>(s.length));
    }
    view.resize(static_cast<size_t>(viewSize));
    return view;
}

void NtvHostRegionView::FromView(Bytes &image, int32_t viewSize, const uint8_t *data, int32_t size)
{
    image.resize(kImageSize, 0);
    const int32_t limit = std::min(size, viewSize);
    const Layout layout = LayoutOf(viewSize);
    for (size_t i = 0; i < layout.count; ++i) {
        const Segment &s = layout.segments[i];
        if (s.view >= limit)
            continue;
        if (s.widen) {
            if (s.view + 2 > limit)
                continue;
            int16_t v;
            std::memcpy(&v, data + s.view, 2);
            const int32_t wide = v;
            std::memcpy(image.data() + s.image, &wide, 4);
        } else {
            const int32_t n = std::min(s.length, limit - s.view);
            std::memcpy(image.data() + s.image, data + s.view, static_cast<size_t>(n));
        }
    }
}
