#include "plugin/model/NtvPIPage.h"
