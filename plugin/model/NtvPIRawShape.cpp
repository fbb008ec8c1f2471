#include "plugin/model/NtvPIRawShape.h"
