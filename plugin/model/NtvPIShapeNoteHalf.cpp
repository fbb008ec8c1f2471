#include "plugin/model/NtvPIShapeNoteHalf.h"
