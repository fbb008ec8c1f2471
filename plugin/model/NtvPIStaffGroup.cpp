#include "plugin/model/NtvPIStaffGroup.h"
