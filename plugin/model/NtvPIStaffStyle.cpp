#include "plugin/model/NtvPIStaffStyle.h"
