#include "plugin/model/NtvPIPercussionMap.h"
