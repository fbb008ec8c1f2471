/*
 * Stops the build if the 196-byte region layout changes size.
 */
#include "plugin/model/NtvPIMeasNumberRegion2010.h"

static_assert(sizeof(EDTMeasNumberRegion2010) == 196, "the region layout of hosts 0x0F000000 to 0x10FFFFFF");
