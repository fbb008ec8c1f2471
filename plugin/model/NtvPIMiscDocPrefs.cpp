/*
 * Stops the build if the preferences record is not 104 bytes.
 */
#include "plugin/model/NtvPIMiscDocPrefs.h"

static_assert(sizeof(EDTMiscDocPrefs) == 104, "the miscellaneous preferences record");
