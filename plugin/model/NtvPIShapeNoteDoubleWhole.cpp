#include "plugin/model/NtvPIShapeNoteDoubleWhole.h"
