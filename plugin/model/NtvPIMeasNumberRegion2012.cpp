/*
 * Stops the build if the 350-byte region layout changes size.
 */
#include "plugin/model/NtvPIMeasNumberRegion2012.h"

static_assert(sizeof(EDTMeasNumberRegion2012) == 350, "the region layout of hosts 0x11000000 and later");
