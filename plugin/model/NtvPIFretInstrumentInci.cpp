#include "plugin/model/NtvPIFretInstrumentInci.h"
