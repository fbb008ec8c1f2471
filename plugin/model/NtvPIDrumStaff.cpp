#include "plugin/model/NtvPIDrumStaff.h"
