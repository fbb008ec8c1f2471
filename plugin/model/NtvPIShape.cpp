#include "plugin/model/NtvPIShape.h"
