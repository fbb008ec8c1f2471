/*
 * What the host knows of its records beyond the module's layouts: the fields of a
 * measure that only the host reads, and where a staff record of either layout keeps
 * its name-position links.
 */
#ifndef NTV_HOST_NTVHOSTRECORDS_H
#define NTV_HOST_NTVHOSTRECORDS_H

#include <cstddef>
#include <cstdint>

#include "sdk/NtvRecords.h"

#pragma pack(push, 1)

/* The measure record (SOMS) as the host keeps it: the module's layout names only the
 * flag words; the host also keeps the time signature. */
typedef struct NtvHostMeasureSpec {
    uint8_t hostData0[8];
    uint16_t flags1;      /* 8 */
    uint16_t flags2;      /* 10 */
    int16_t beats;        /* 12 */
    int16_t beatDuration; /* 14: a quarter is 1024 */
    uint8_t hostData1[10];
} NtvHostMeasureSpec;

#pragma pack(pop)

static_assert(sizeof(NtvHostMeasureSpec) == sizeof(EDTMeasureSpec2005), "layout size");
static_assert(offsetof(NtvHostMeasureSpec, flags1) == offsetof(EDTMeasureSpec2005, flags1), "flags1 offset");
static_assert(offsetof(NtvHostMeasureSpec, flags2) == offsetof(EDTMeasureSpec2005, flags2), "flags2 offset");
static_assert(offsetof(NtvHostMeasureSpec, beats) == 12, "beats offset");

/* Both staff layouts keep the two name blocks at the same place. */
static_assert(offsetof(EDTStaffSpecOld, fullName) == offsetof(EDTStaffSpec2003, fullName), "fullName offset");
static_assert(offsetof(EDTStaffSpecOld, abbrevName) == offsetof(EDTStaffSpec2003, abbrevName), "abbrevName offset");

/* Where a staff record keeps the link to the position of one of its names: the low half
 * of the position record's tag, and its number. */
struct NtvHostNameLink {
    size_t tag;
    size_t cmper;
};

/* The link of the full (full) or abbreviated name, in the old (before 0x08000000) or
 * the current staff layout. */
constexpr NtvHostNameLink NtvHostStaffNameLink(bool oldLayout, bool full)
{
    if (oldLayout)
        return full ? NtvHostNameLink{offsetof(EDTStaffSpecOld, fullPosTag), offsetof(EDTStaffSpecOld, fullPosCmper)}
                    : NtvHostNameLink{offsetof(EDTStaffSpecOld, abbrevPosTag), offsetof(EDTStaffSpecOld, abbrevPosCmper)};
    return full ? NtvHostNameLink{offsetof(EDTStaffSpec2003, fullPosTag), offsetof(EDTStaffSpec2003, fullPosCmper)}
                : NtvHostNameLink{offsetof(EDTStaffSpec2003, abbrevPosTag), offsetof(EDTStaffSpec2003, abbrevPosCmper)};
}

#endif
