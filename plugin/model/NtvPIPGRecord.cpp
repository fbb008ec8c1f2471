#include "plugin/model/NtvPIPGRecord.h"
