#include "plugin/command/Longtitle.h"

// The processing step is not written yet: it changes nothing and reports nothing done.
int Longtitle::ProcessCommand(NtvHostRegion *, NtvHostRegion *) {
    return 0;
}
