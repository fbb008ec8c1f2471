#include "plugin/model/NtvPINamePosDefault.h"
