/*
 * The document's miscellaneous preferences (tag pfMS, 104 bytes, version 0x09000000),
 * read at key 0. The module reads one field: the staff list that page view of the
 * score uses (offset 80).
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIMISCDOCPREFS_H
#define NTV_PLUGIN_MODEL_NTVPIMISCDOCPREFS_H

#include "plugin/data/NtvPIPrefTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIMiscDocPrefs : public NtvPIPrefTemplate<EDTMiscDocPrefs, TAG_MISC_DOC_PREFS, 0x09000000> {
public:
    /** The current document's preferences, unloaded. */
    NtvPIMiscDocPrefs() : NtvPIPrefTemplate(0) {}
};

#endif
