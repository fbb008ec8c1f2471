#include "plugin/model/NtvPIGroupNamePosDefault.h"
