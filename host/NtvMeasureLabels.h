/*
 * The numbers the host shows over measures, as the document's measure number regions
 * label them: the region that holds the measure (the lowest-numbered one when several
 * do) writes measure - first measure + offset + 1 in its base and characters, between
 * its prefix and suffix (and its bracket characters, when it has them); a measure that
 * no region holds shows its plain number.
 *
 * The regions are read once, through the record calls in the layout the host version
 * serves (the 96-byte view), so labelling a measure costs a walk of the regions only.
 * Labels are host bytes (Windows code page 1252), like every text of the host.
 */
#ifndef NTV_HOST_NTVMEASURELABELS_H
#define NTV_HOST_NTVMEASURELABELS_H

#include <cstdint>
#include <string>
#include <vector>

class NtvHostDocument;

class NtvMeasureLabels {
public:
    explicit NtvMeasureLabels(const NtvHostDocument &doc);

    /* The label of a measure. */
    std::string Label(int16_t measure) const;
    /* The number of the region that holds the measure; 0 when none does. */
    int16_t RegionOf(int16_t measure) const;

private:
    struct Region {
        int16_t number = 0; /* the region's own key: numbers have gaps after a delete */
        int16_t first = 0, end = 0; /* end exclusive */
        int16_t offset = 0, base = 10;
        uint8_t startChar = '0';
        bool zeroBased = true, repeated = false;
        std::string prefix, suffix;
        char left = 0, right = 0;
    };

    /* The lowest-numbered region that holds the measure; null when none does. */
    const Region *Holder(int16_t measure) const;
    /* The digits of number in the region's way of counting. */
    static std::string Digits(const Region &region, int32_t number);

    std::vector<Region> m_regions; /* in ascending number */
};

#endif
