/*
 * Host record layouts (EDT structures) and their tags.
 *
 * Each layout is packed, little-endian, of fixed-width fields; named fields are
 * those the module or the host stand-in reads, the rest are opaque bytes that are
 * carried unchanged. Sizes are checked below and are the same on every target.
 *
 * Tags are 32-bit words whose four bytes, from the most significant, are the
 * characters shown in messages ('S','O','M','S' for 0x534F4D53).
 */
#ifndef NTV_SDK_NTVRECORDS_H
#define NTV_SDK_NTVRECORDS_H

#include <stdint.h>

#include "NtvRegion.h"

/* ---- tags ------------------------------------------------------------------ */
#define NTV_TAG(a, b, c, d) \
    ((uint32_t)(uint8_t)(a) << 24 | (uint32_t)(uint8_t)(b) << 16 | (uint32_t)(uint8_t)(c) << 8 | (uint32_t)(uint8_t)(d))

#define TAG_MEASURE 0x534F4D53u           /* SOMS measure */
#define TAG_PAGE 0x534F5053u              /* SOPS page */
#define TAG_STAFF 0x534F4953u             /* SOIS staff */
#define TAG_STAFF_AT_MEASURE 0x534F5343u  /* SOSC staff in effect at a measure (derived) */
#define TAG_STAFF_RAW 0x4F064953u         /* O 06 I S */
#define TAG_TEXT_BLOCK 0x534F5458u        /* SOTX */
#define TAG_RAW_TEXT_HIGH 0x74780000u     /* tx in the high half, kind in the low half */
#define TAG_RAW_TEXT_BL 0x7478626Cu       /* txbl */
#define TAG_FRET_INSTRUMENT 0x4F096649u   /* O 09 f I */
#define TAG_FRET_INSTRUMENT_INCI 0x6F746649u
#define TAG_INSTRUMENT_USED 0x534F4975u   /* SOIu staff list entry */
#define TAG_STAFF_SYSTEM 0x4F025353u      /* O 02 S S */
#define TAG_PG_RECORD 0x6F745047u         /* otPG */
#define TAG_MEAS_NUMBER_REGION 0x4F084D4Eu       /* O 08 M N: the region's 96-byte layout below 0x0F000000 */
#define TAG_MEAS_NUMBER_REGION_OLD 0x534F4D4Eu   /* SOMN: the old 88-byte layout; every layout from 0x0F000000 */
#define TAG_MEAS_NUMBER_EXTRA 0x6F744D4Eu        /* otMN: extra storage of a region */
#define TAG_STAFF_STYLE 0x534F5359u       /* SOSY, 144 bytes, from 0x0F000000 */
#define TAG_STAFF_STYLE_2003 0x4F0B5359u  /* O 0B S Y, 132 bytes */
#define TAG_RAW_SHAPE 0x6F745344u         /* otSD */
#define TAG_SHAPE 0x534F5344u             /* SOSD */
#define TAG_MEAS_NUMBER_SEPARATE 0x44034D49u /* D 03 M I */
#define TAG_STAFF_GROUP 0x53444E47u       /* SDNG */
#define TAG_PERCUSSION_NOTE_DEF 0x64744446u /* dtDF */
#define TAG_PERCUSSION_NOTE_NAME 0x6473444Eu /* dsDN */
#define TAG_PERCUSSION_MAP 0x6F73444Cu /* osDL */
#define TAG_MISC_DOC_PREFS 0x70664D53u    /* pfMS */
#define TAG_NAME_POS_DEFAULT 0x70664E44u  /* pfND */
#define TAG_GROUP_POS_DEFAULT 0x70664744u /* pfGD */
#define TAG_HOST_STATE 0x70666770u        /* pfgp */
#define TAG_STYLE_ASSIGN 0x4F025379u      /* O 02 S y */
#define TAG_STAFF_FULL_POS 0x6F744E53u    /* otNS */
#define TAG_STAFF_ABBREV_POS 0x6F746E73u  /* otns */
#define TAG_STYLE_FULL_POS 0x6F744E79u    /* otNy */
#define TAG_STYLE_ABBREV_POS 0x6F744E59u  /* otNY */
#define TAG_SHAPE_NOTES_STAFF 0x44154849u
#define TAG_SHAPE_NOTES_STYLE 0x44154859u
#define TAG_DRUM_STAFF 0x4F024453u
#define TAG_DRUM_STAFF_STYLE 0x4F024659u

/* Measure flag bits (EDTMeasureSpec2005). */
#define MEAS_FLAG1_SEPARATE_NUMBERS 0x0400 /* first word: separate measure number records */
#define MEAS_FLAG1_FULL_NAMES 0x0800       /* first word: one of the two full-names bits */
#define MEAS_FLAG1_SMART_SHAPE_MARKS 0x2000
#define MEAS_FLAG2_MEASURE_TEXT 0x0100
#define MEAS_FLAG2_FULL_NAMES 0x8000       /* second word: the other full-names bit */

/* Staff flag bits (EDTStaffSpec2003 word at 10). */
#define STAFF_FLAG_SHAPE_NOTES 0x0080
#define STAFF_FLAG_FRET_INSTRUMENT 0x0200
#define STAFF_FLAG_STYLE_ASSIGNS 0x1000
#define STAFF_FLAG_DRUM_STAFF 0x2000

/* Staff flag bit (EDTStaffSpec2003 word at 22): the command leaves such a staff alone. */
#define STAFF_FLAG22_LEAVE_ALONE 0x0100

/* System flag bit (EDTStaffSystem word at 10). */
#define SYSTEM_FLAG_OWN_LIST 0x4000

/* Name position flag (MyEDTNamePos word at 10). */
#define NAMEPOS_FLAG_OWN 0x0008

/* Staff style override mask (EDTStaffStyle2010 word at 86). */
#define STYLE_MASK_FULL_NAME 0x0001
#define STYLE_MASK_ABBREV_NAME 0x0002
#define STYLE_MASK_FULL_POS 0x0400
#define STYLE_MASK_ABBREV_POS 0x0800

/* Staff style setting bit (EDTStaffStyle2010 word at 94): the style is a copyable one. */
#define STYLE_SETTING_COPYABLE 0x0002

/* Group flag bits (EDTGroupSpec word at 20). */
#define GROUP_FLAG_OWN_FULL_POS 0x2000
#define GROUP_FLAG_OWN_ABBREV_POS 0x4000

/* Group name-position codes (EDTGroupSpec words at 20 and 28): the full name's 3-bit
 * code in bits 0-2 of word 20, its 2-bit code in bits 0-1 of word 28 and its flag in
 * bit 15 there; the abbreviated name's in bits 3-5, bits 2-3 and bit 14. */
#define GROUP_FULL_CODE3_MASK 0x0007
#define GROUP_FULL_CODE2_MASK 0x0003
#define GROUP_FULL_FLAG 0x8000
#define GROUP_ABBREV_CODE3_MASK 0x0038
#define GROUP_ABBREV_CODE3_SHIFT 3
#define GROUP_ABBREV_CODE2_MASK 0x000C
#define GROUP_ABBREV_CODE2_SHIFT 2
#define GROUP_ABBREV_FLAG 0x4000

/* Default group name-position codes (EDTGroupPosDefault word at 4). */
#define GROUP_POS_DEFAULT_CODE3_MASK 0x0007
#define GROUP_POS_DEFAULT_CODE2_MASK 0x0018
#define GROUP_POS_DEFAULT_CODE2_SHIFT 3
#define GROUP_POS_DEFAULT_FLAG 0x8000

#pragma pack(push, 1)

/* Measure record, 26 bytes. */
typedef struct EDTMeasureSpec2005 {
    uint8_t hostData0[8];
    uint16_t flags1; /* first flag word (offset 8) */
    uint16_t flags2; /* second flag word (offset 10) */
    uint8_t hostData1[14];
} EDTMeasureSpec2005;

/* Page record, 22 bytes. */
typedef struct EDTPageSpec {
    uint8_t hostData[22];
} EDTPageSpec;

/* Staff record, 102 bytes (host 0x08000000 and later). */
typedef struct EDTStaffSpec2003 {
    uint8_t hostData0[6];
    uint16_t fontNumber; /* 6 */
    uint8_t hostData1[2];
    uint16_t flags; /* 10 */
    uint8_t hostData2[10];
    uint16_t flags22; /* 22: STAFF_FLAG22_LEAVE_ALONE */
    uint8_t hostData3[6];
    uint16_t fullName;   /* 30: full-name text block, 0 = none */
    uint16_t abbrevName; /* 32: abbreviated-name text block */
    uint8_t hostData4[12];
    uint16_t fretInstrument; /* 46 */
    uint8_t hostData5[24];
    uint16_t link72;         /* 72 */
    uint16_t shapeNotesTag;  /* 74: low half of the shape-note records' tag, 0 = default */
    uint16_t shapeNotesCmper; /* 76 */
    uint16_t drumStaffTag;   /* 78 */
    uint16_t drumStaffCmper; /* 80 */
    uint16_t fullPosTag;     /* 82: low half of the full-name position tag, 0 = default */
    uint16_t fullPosCmper;   /* 84: 0 = the staff number */
    uint16_t abbrevPosTag;   /* 86 */
    uint16_t abbrevPosCmper; /* 88 */
    uint8_t hostData6[12];
} EDTStaffSpec2003;

/* Staff record of hosts below 0x08000000, 66 bytes. */
typedef struct EDTStaffSpecOld {
    uint8_t hostData0[30];
    uint16_t fullName;   /* 30 */
    uint16_t abbrevName; /* 32 */
    uint8_t hostData1[12];
    uint16_t fullPosTag;     /* 46 */
    uint16_t fullPosCmper;   /* 48 */
    uint16_t abbrevPosTag;   /* 50 */
    uint16_t abbrevPosCmper; /* 52 */
    uint8_t hostData2[12];
} EDTStaffSpecOld;

/* Raw staff data, 72 bytes. */
typedef struct EDTStaffRaw {
    uint8_t hostData[72];
} EDTStaffRaw;

/* Text block, 50 bytes in the module; the host stores 26 bytes from 0x09000000, 48 below. */
typedef struct MyEDTTextBlock {
    int16_t rawText; /* 0: raw text number, 0 = none */
    uint16_t settings2; /* 2 */
    uint16_t settings4; /* 4 */
    int16_t shape;      /* 6: shape record number, 0 = none */
    uint16_t settings8[8]; /* 8 .. 22 */
    uint16_t rawKind;   /* 24: low half of the raw text's tag (0 = not set) */
    uint8_t hostData[24];
} MyEDTTextBlock;

#define NTV_TEXT_BLOCK_SIZE_NEW 26 /* host 0x09000000 and later */
#define NTV_TEXT_BLOCK_SIZE_OLD 48

/* Name position, 12 bytes. */
typedef struct MyEDTNamePos {
    int16_t horizontal; /* 0 */
    int16_t vertical;   /* 2 */
    uint8_t hostData[6];
    uint16_t flags; /* 10: bit 0x0008 own position */
} MyEDTNamePos;

/* Default group name position, 12 bytes. */
typedef struct EDTGroupPosDefault {
    int16_t value1; /* 0 */
    int16_t value2; /* 2 */
    uint16_t flags; /* 4: GROUP_POS_DEFAULT_* codes */
    uint8_t hostData[6];
} EDTGroupPosDefault;

/* Fret instrument, 108 bytes, and its inci record, 12 bytes. */
typedef struct EDTFretInstrument {
    uint8_t hostData[108];
} EDTFretInstrument;
typedef struct EDTFretInstrumentInci {
    uint8_t hostData[12];
} EDTFretInstrumentInci;

/* Drum staff, 24 bytes. */
typedef struct EDTDrumStaff {
    uint16_t percussionMap; /* 0 */
    uint8_t compared[16];   /* 2 .. 17 */
    uint8_t hostData[6];
} EDTDrumStaff;

/* Staff list entry, 24 bytes. */
typedef struct EDTInstrumentUsed {
    int16_t staff; /* 0 */
    uint8_t unused[6];
    int32_t value; /* 8 */
    int16_t field12;  /* Reset: 1 */
    int32_t field14;  /* Reset: 0 */
    int16_t field18;  /* Reset: 0x7FFF */
    int32_t field20;  /* Reset: 0x7FFFFFFF */
} EDTInstrumentUsed;

/* Staff system, 24 bytes. */
typedef struct EDTStaffSystem {
    uint8_t hostData0[8];
    int16_t startMeas; /* 8: first measure */
    uint16_t flags;    /* 10: 0x4000 own staff list */
    int16_t endMeas;   /* 12: exclusive end */
    uint8_t hostData1[10];
} EDTStaffSystem;

/* PG preference record, 12 bytes. */
typedef struct EDTPrefPGRecord {
    uint8_t hostData[12];
} EDTPrefPGRecord;

/* Measure number region, 88 bytes (the first 88 bytes of the 96-byte layout). */
typedef struct EDTMeasNumberRegion {
    int16_t font;        /* 0 */
    uint8_t hostData0[4];
    int16_t startMeas;   /* 6 */
    int16_t endMeas;     /* 8: exclusive */
    uint8_t hostData1[2];
    int16_t startChar;   /* 12 */
    int16_t base;        /* 14 */
    int16_t offset;      /* 16 */
    uint8_t hostData2[4];
    char prefix[24];     /* 22 */
    char suffix[24];     /* 46 */
    uint8_t hostData3[12];
    uint16_t flags;      /* 82 */
    uint8_t hostData4[4];
} EDTMeasNumberRegion;

/* Measure number region, 96 bytes: the module's own layout. */
typedef struct EDTMeasNumberRegionCurrent {
    int16_t font;
    uint8_t hostData0[4];
    int16_t startMeas;
    int16_t endMeas;
    uint8_t hostData1[2];
    int16_t startChar;
    int16_t base;
    int16_t offset;
    uint8_t hostData2[4];
    char prefix[24];
    char suffix[24];
    uint8_t hostData3[12];
    uint16_t flags;      /* 82: 0x0020 repeated, 0x0080 zero-based, 0x0800 keep brackets */
    uint8_t hostData4[2];
    int16_t identifier;  /* 86 */
    int16_t leftBracket; /* 88 */
    int16_t rightBracket; /* 90 */
    uint8_t hostData5[4];
} EDTMeasNumberRegionCurrent;

#define MNR_FLAG_REPEATED 0x0020
#define MNR_FLAG_ZERO_BASED 0x0080
#define MNR_FLAG_KEEP_BRACKETS 0x0800

/* Measure number region, 196 bytes (hosts 0x0F000000 to below 0x11000000). */
typedef struct EDTMeasNumberRegion2010 {
    uint8_t hostData0[54];
    int16_t scoreLeft;  /* 54 */
    int16_t scoreRight; /* 56 */
    uint8_t hostData1[62];
    int16_t partLeft;   /* 120 */
    int16_t partRight;  /* 122 */
    uint8_t hostData2[66];
    uint16_t selector;  /* 190: bit 0x0002 parts use the score's values */
    uint8_t hostData3[4];
} EDTMeasNumberRegion2010;

/* Measure number region, 350 bytes (hosts 0x11000000 and later). */
typedef struct EDTMeasNumberRegion2012 {
    uint8_t hostData0[54];
    int32_t scoreLeft;  /* 54 */
    int32_t scoreRight; /* 58 */
    uint8_t hostData1[62];
    int32_t partLeft;   /* 124 */
    int32_t partRight;  /* 128 */
    uint8_t hostData2[212];
    uint16_t selector;  /* 344 */
    uint8_t hostData3[4];
} EDTMeasNumberRegion2012;

#define MNR_SELECTOR_PARTS_USE_SCORE 0x0002

/* Staff style, 144 bytes (hosts 0x0F000000 and later). */
typedef struct EDTStaffStyle2010 {
    uint8_t settings0[30];  /* 0 .. 29 */
    uint16_t fullName;      /* 30 */
    uint16_t abbrevName;    /* 32 */
    uint8_t settings34[12]; /* 34 .. 45 */
    uint16_t fretInstrument; /* 46 */
    uint8_t settings48[24]; /* 48 .. 71 */
    uint8_t notCompared72[12]; /* 72 .. 83 */
    uint16_t staffFlags;    /* 84 */
    uint16_t mask;          /* 86 */
    uint16_t setting88;     /* 88 */
    uint16_t notCompared90; /* 90 */
    uint16_t notCompared92; /* 92 */
    uint16_t setting94;     /* 94 */
    char name[48];          /* 96 */
} EDTStaffStyle2010;

/* Staff style, 132 bytes (hosts below 0x0F000000). */
typedef struct EDTStaffStyle2003 {
    uint8_t common[72];   /* 0 .. 71, as in the 144-byte layout */
    uint16_t staffFlags;  /* 72 */
    uint16_t mask;        /* 74 */
    uint16_t setting76;   /* 76 */
    uint16_t notConverted78;
    uint16_t notConverted80;
    uint16_t setting82;   /* 82 */
    char name[48];        /* 84 */
} EDTStaffStyle2003;

/* Raw shape, 12 bytes. */
typedef struct EDTRawShape {
    uint16_t word0;
    uint16_t word2;
    uint8_t hostData[8];
} EDTRawShape;

/* Header of a shape record (variable length; 66-byte header). */
typedef struct EDTShape {
    uint8_t header[66];
} EDTShape;

/* Shape notes, 210 bytes. */
typedef struct EDTShapeNotes {
    uint8_t hostData[210];
} EDTShapeNotes;

/* Separate measure number record, 30 bytes. */
typedef struct EDTMeasNumberSeparate {
    int16_t regionId; /* 0: identifier of its region */
    uint8_t hostData[28];
} EDTMeasNumberSeparate;

/* Staff group, 32 bytes. */
typedef struct EDTGroupSpec {
    int16_t startStaff;   /* 0 */
    int16_t endStaff;     /* 2 */
    uint16_t fullName;    /* 4 */
    int16_t fullPos1;     /* 6 */
    int16_t fullPos2;     /* 8 */
    uint8_t hostData0[10];
    uint16_t flags20;     /* 20 */
    uint16_t abbrevName;  /* 22 */
    int16_t abbrevPos1;   /* 24 */
    int16_t abbrevPos2;   /* 26 */
    uint16_t flags28;     /* 28 */
    uint8_t hostData1[2];
} EDTGroupSpec;

/* Percussion note definition, 10 bytes. */
typedef struct EDTPercussionNoteDef {
    uint8_t hostData[10];
} EDTPercussionNoteDef;

/* Miscellaneous document preferences, 104 bytes. */
typedef struct EDTMiscDocPrefs {
    uint8_t hostData0[80];
    int16_t pageViewList; /* 80: staff list used in page view of the score */
    uint8_t hostData1[22];
} EDTMiscDocPrefs;

/* Host state preference record pfgp, 66 bytes. */
typedef struct EDTHostState {
    uint8_t hostData0[30];
    int32_t state; /* 30 */
    uint8_t hostData1[32];
} EDTHostState;

/* Staff style assignment, 24 bytes. */
typedef struct EDTStaffStyleAssign {
    int16_t style;        /* 0 */
    uint8_t hostData[10]; /* 2 .. 11 */
    EXMEASRANGE span;     /* 12 .. 23 */
} EDTStaffStyleAssign;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(EDTMeasureSpec2005) == 26, "layout size");
static_assert(sizeof(EDTPageSpec) == 22, "layout size");
static_assert(sizeof(EDTStaffSpec2003) == 102, "layout size");
static_assert(sizeof(EDTStaffSpecOld) == 66, "layout size");
static_assert(sizeof(EDTStaffRaw) == 72, "layout size");
static_assert(sizeof(MyEDTTextBlock) == 50, "layout size");
static_assert(sizeof(MyEDTNamePos) == 12, "layout size");
static_assert(sizeof(EDTGroupPosDefault) == 12, "layout size");
static_assert(sizeof(EDTFretInstrument) == 108, "layout size");
static_assert(sizeof(EDTFretInstrumentInci) == 12, "layout size");
static_assert(sizeof(EDTDrumStaff) == 24, "layout size");
static_assert(sizeof(EDTInstrumentUsed) == 24, "layout size");
static_assert(sizeof(EDTStaffSystem) == 24, "layout size");
static_assert(sizeof(EDTPrefPGRecord) == 12, "layout size");
static_assert(sizeof(EDTMeasNumberRegion) == 88, "layout size");
static_assert(sizeof(EDTMeasNumberRegionCurrent) == 96, "layout size");
static_assert(sizeof(EDTMeasNumberRegion2010) == 196, "layout size");
static_assert(sizeof(EDTMeasNumberRegion2012) == 350, "layout size");
static_assert(sizeof(EDTStaffStyle2010) == 144, "layout size");
static_assert(sizeof(EDTStaffStyle2003) == 132, "layout size");
static_assert(sizeof(EDTRawShape) == 12, "layout size");
static_assert(sizeof(EDTShape) == 66, "layout size");
static_assert(sizeof(EDTShapeNotes) == 210, "layout size");
static_assert(sizeof(EDTMeasNumberSeparate) == 30, "layout size");
static_assert(sizeof(EDTGroupSpec) == 32, "layout size");
static_assert(sizeof(EDTPercussionNoteDef) == 10, "layout size");
static_assert(sizeof(EDTMiscDocPrefs) == 104, "layout size");
static_assert(sizeof(EDTHostState) == 66, "layout size");
static_assert(sizeof(EDTStaffStyleAssign) == 24, "layout size");
#endif

#ifdef __cplusplus
#include <cstddef>
#define NTV_OFFSET(T, f, n) static_assert(offsetof(T, f) == n, #T "." #f " offset");
NTV_OFFSET(EDTStaffSpec2003,fontNumber,6) NTV_OFFSET(EDTStaffSpec2003,flags,10) NTV_OFFSET(EDTStaffSpec2003,flags22,22) NTV_OFFSET(EDTStaffSpec2003,fullName,30) NTV_OFFSET(EDTStaffSpec2003,fretInstrument,46) NTV_OFFSET(EDTStaffSpec2003,link72,72) NTV_OFFSET(EDTStaffSpec2003,abbrevPosCmper,88)
NTV_OFFSET(EDTStaffSpecOld,fullName,30) NTV_OFFSET(EDTStaffSpecOld,fullPosTag,46) NTV_OFFSET(EDTStaffSpecOld,abbrevPosCmper,52)
NTV_OFFSET(MyEDTTextBlock,shape,6) NTV_OFFSET(MyEDTTextBlock,rawKind,24)
NTV_OFFSET(EDTMeasNumberRegionCurrent,startChar,12) NTV_OFFSET(EDTMeasNumberRegionCurrent,offset,16) NTV_OFFSET(EDTMeasNumberRegionCurrent,prefix,22) NTV_OFFSET(EDTMeasNumberRegionCurrent,suffix,46) NTV_OFFSET(EDTMeasNumberRegionCurrent,flags,82) NTV_OFFSET(EDTMeasNumberRegionCurrent,identifier,86) NTV_OFFSET(EDTMeasNumberRegionCurrent,rightBracket,90)
NTV_OFFSET(EDTMeasNumberRegion,flags,82)
NTV_OFFSET(EDTMeasNumberRegion2010,partLeft,120) NTV_OFFSET(EDTMeasNumberRegion2010,selector,190)
NTV_OFFSET(EDTMeasNumberRegion2012,scoreRight,58) NTV_OFFSET(EDTMeasNumberRegion2012,partLeft,124) NTV_OFFSET(EDTMeasNumberRegion2012,selector,344)
NTV_OFFSET(EDTStaffStyle2010,fretInstrument,46) NTV_OFFSET(EDTStaffStyle2010,staffFlags,84) NTV_OFFSET(EDTStaffStyle2010,setting94,94) NTV_OFFSET(EDTStaffStyle2010,name,96)
NTV_OFFSET(EDTStaffStyle2003,staffFlags,72) NTV_OFFSET(EDTStaffStyle2003,setting82,82) NTV_OFFSET(EDTStaffStyle2003,name,84)
NTV_OFFSET(EDTGroupSpec,flags20,20) NTV_OFFSET(EDTGroupSpec,abbrevName,22) NTV_OFFSET(EDTGroupSpec,flags28,28)
NTV_OFFSET(EDTMiscDocPrefs,pageViewList,80) NTV_OFFSET(EDTHostState,state,30) NTV_OFFSET(EDTStaffStyleAssign,span,12)
NTV_OFFSET(EDTInstrumentUsed,value,8) NTV_OFFSET(EDTInstrumentUsed,field12,12) NTV_OFFSET(EDTInstrumentUsed,field18,18) NTV_OFFSET(EDTInstrumentUsed,field20,20)
NTV_OFFSET(EDTStaffSystem,flags,10) NTV_OFFSET(EDTStaffSystem,endMeas,12)
#undef NTV_OFFSET
#endif

#endif
