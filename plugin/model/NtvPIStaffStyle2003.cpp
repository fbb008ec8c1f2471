#include "plugin/model/NtvPIStaffStyle2003.h"
