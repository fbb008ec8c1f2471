/*
 * The host's region record and measure range.
 *
 * A region is a run of slots of one staff list over a time span. Positions are
 * signed offsets from a measure's start in duration units (quarter = 1024);
 * NTV_END_OF_MEASURE as an end position means the end of the measure.
 */
#ifndef NTV_SDK_NTVREGION_H
#define NTV_SDK_NTVREGION_H

#include <stdint.h>

#define NTV_END_OF_MEASURE 0x7FFFFFFF

#pragma pack(push, 1)

/* One end of a region: 10 bytes. */
typedef struct NtvEndPoint {
    int16_t list;     /* staff list (0 = the score's main list) */
    int16_t slot;     /* 1-based slot in that list */
    int16_t measure;  /* 1-based measure number */
    int32_t position; /* offset in the measure */
} NtvEndPoint;

/* The host region: start end point then end end point, 20 bytes, no gaps. */
typedef struct NtvHostRegion {
    NtvEndPoint start;
    NtvEndPoint end;
} NtvHostRegion;

/* The host's measure range, 12 bytes. */
typedef struct EXMEASRANGE {
    int16_t startMeas;
    int32_t startPos;
    int16_t endMeas;
    int32_t endPos;
} EXMEASRANGE;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(NtvEndPoint) == 10, "end point is 10 bytes");
static_assert(sizeof(NtvHostRegion) == 20, "host region is 20 bytes");
static_assert(sizeof(EXMEASRANGE) == 12, "EXMEASRANGE is 12 bytes");
#endif

#endif
