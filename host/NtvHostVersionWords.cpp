#include "host/NtvHostVersionWords.h"

#include <cstddef>

#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

namespace {

constexpr int32_t kV09 = static_cast<int32_t>(NTV_VERSION_0900);
constexpr int32_t kV0A01 = static_cast<int32_t>(NTV_VERSION_0A01);
constexpr int32_t kV0C = static_cast<int32_t>(NTV_VERSION_0C00);
constexpr int32_t kV0E = static_cast<int32_t>(NTV_VERSION_0E00);
constexpr int32_t kV0F = static_cast<int32_t>(NTV_VERSION_0F00);
constexpr int32_t kV11 = static_cast<int32_t>(NTV_VERSION_1100);

/* A tag (exact, or a family of one high half) and the words its kinds send; unused
 * slots are 0, which no kind sends. */
struct Entry {
    uint32_t tag;
    int32_t words[3];
};

const Entry kExact[] = {
    {TAG_MEASURE, {kV0A01}},
    {TAG_PAGE, {kV09}},
    {TAG_STAFF, {kV09}},
    {TAG_STAFF_AT_MEASURE, {kV09}},
    {TAG_STAFF_RAW, {kV09}},
    {TAG_TEXT_BLOCK, {kV09}},
    {TAG_FRET_INSTRUMENT, {kV0C}},
    {TAG_FRET_INSTRUMENT_INCI, {kV0C}},
    {TAG_INSTRUMENT_USED, {kV09}},
    {TAG_STAFF_SYSTEM, {kV09}},
    {TAG_PG_RECORD, {kV0C}},
    /* One region in the 88/96-, 196- and 350-byte layouts. */
    {TAG_MEAS_NUMBER_REGION_OLD, {kV09, kV0F, kV11}},
    {TAG_MEAS_NUMBER_REGION, {kV09}},
    /* A region's extra storage goes with the region's word. */
    {TAG_MEAS_NUMBER_EXTRA, {kV09}},
    {TAG_STAFF_STYLE, {kV0F}},
    {TAG_STAFF_STYLE_2003, {kV0C}},
    {TAG_RAW_SHAPE, {kV09}},
    {TAG_SHAPE, {kV09}},
    {TAG_MEAS_NUMBER_SEPARATE, {kV09}},
    {TAG_STAFF_GROUP, {kV09}},
    {TAG_PERCUSSION_NOTE_DEF, {kV0C}},
    {TAG_PERCUSSION_NOTE_NAME, {kV0C}},
    {TAG_PERCUSSION_MAP, {kV0C}},
    {TAG_MISC_DOC_PREFS, {kV09}},
    {TAG_NAME_POS_DEFAULT, {kV0C}},
    {TAG_GROUP_POS_DEFAULT, {kV0C}},
    /* Read directly by the dialog code, with the word of ordinary host calls. */
    {TAG_HOST_STATE, {kV0E}},
    {TAG_STYLE_ASSIGN, {kV0C}},
    {TAG_STAFF_FULL_POS, {kV0C}},
    {TAG_STAFF_ABBREV_POS, {kV0C}},
    {TAG_STYLE_FULL_POS, {kV0C}},
    {TAG_STYLE_ABBREV_POS, {kV0C}},
    {TAG_SHAPE_NOTES_STAFF, {kV0C}},
    {TAG_SHAPE_NOTES_STYLE, {kV0C}},
    {TAG_DRUM_STAFF, {kV0C}},
    {TAG_DRUM_STAFF_STYLE, {kV0C}},
};

/* High halves whose low half an owner record chooses. */
const Entry kFamilies[] = {
    {TAG_RAW_TEXT_HIGH, {kV09}},   /* raw texts: tx and the text block's kind */
    {0x6F740000u, {kV0C}},         /* ot: a staff's name positions, drum staff from 0x0F000000 */
    {0x4F020000u, {kV0C}},         /* O 02: a staff's drum staff below 0x0F000000 */
    {0x44150000u, {kV0C}},         /* D 15: a staff's shape notes */
};

const Entry *Lookup(uint32_t tag)
{
    for (const Entry &e : kExact)
        if (e.tag == tag)
            return &e;
    for (const Entry &e : kFamilies)
        if (e.tag == (tag & 0xFFFF0000u))
            return &e;
    return nullptr;
}

} // namespace

bool NtvHostVersionWords::Knows(uint32_t tag)
{
    return Lookup(tag) != nullptr;
}

bool NtvHostVersionWords::Accepts(uint32_t tag, int32_t version)
{
    const Entry *entry = Lookup(tag);
    if (!entry)
        return true;
    for (int32_t word : entry->words)
        if (word != 0 && word == version)
            return true;
    return false;
}
