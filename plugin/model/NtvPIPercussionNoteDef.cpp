#include "plugin/model/NtvPIPercussionNoteDef.h"
