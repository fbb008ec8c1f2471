#include "plugin/model/NtvPIPercussionNoteName.h"
