#include "plugin/model/NtvPIShapeNoteQuarter.h"
