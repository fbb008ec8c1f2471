#include "plugin/model/NtvPIRawText.h"
