#include "plugin/model/NtvPINamePos.h"
