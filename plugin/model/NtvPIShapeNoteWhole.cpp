#include "plugin/model/NtvPIShapeNoteWhole.h"
