#include "plugin/model/NtvPIStaffRaw.h"
