/*
 * The layouts in which the host serves a measure number region.
 *
 * A region is stored once, as a 350-byte image in the 350-byte layout (tag SOMN,
 * keys: region number, inci 0), whatever the document's version. The other layouts
 * are views on that image, converted both ways:
 *
 *   96-byte view      image
 *   0 .. 53           0 .. 53      font, first and end measure, start character, base,
 *                                  offset, prefix, the first 8 bytes of the suffix
 *   54 .. 87          62 .. 95     rest of the suffix, flags (82), identifier (86)
 *   88, 90 (int16)    54, 58       the brackets are the score pair (int32, sign-extended)
 *   92 .. 95          96 .. 99
 *
 *   196-byte view     image
 *   0 .. 53           0 .. 53
 *   54, 56 (int16)    54, 58       score brackets (narrowed to their low 16 bits)
 *   58 .. 119         62 .. 123
 *   120, 122 (int16)  124, 128     part brackets
 *   124 .. 189        132 .. 197
 *   190               344          selector
 *   192 .. 195        346 .. 349
 *
 * The 88-byte view is the first 88 bytes of the 96-byte view. So every field of the
 * 96-byte layout keeps its meaning in every view, and a region copied in its newest
 * layout carries all of it. Image bytes 198 .. 343 are seen only in the 350-byte view.
 */
#ifndef NTV_HOST_NTVHOSTREGIONVIEW_H
#define NTV_HOST_NTVHOSTREGIONVIEW_H

#include <cstdint>
#include <vector>

class NtvHostRegionView {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr int32_t kImageSize = 350;

    /* The view size (88, 96, 196 or 350) a call with this size class names. */
    static Bytes ToView(const Bytes &image, int32_t viewSize);
    /* Writes the first size bytes of a view over the image. */
    static void FromView(Bytes &image, int32_t viewSize, const uint8_t *data, int32_t size);
};

#endif
