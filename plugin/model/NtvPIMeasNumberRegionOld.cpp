/*
 * Stops the build unless the creation layout measures exactly 88 bytes.
 */
#include "plugin/model/NtvPIMeasNumberRegionOld.h"

static_assert(sizeof(EDTMeasNumberRegion) == 88, "the layout that older hosts create regions from");
