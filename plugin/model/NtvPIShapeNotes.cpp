#include "plugin/model/NtvPIShapeNotes.h"
