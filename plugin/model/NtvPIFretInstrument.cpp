#include "plugin/model/NtvPIFretInstrument.h"
