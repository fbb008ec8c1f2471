/*
 * Supplies the heap copy that Raise keeps as the pending failure.
 */
#include "plugin/data/NtvPICreateEDataFailed.h"

#include <new>

NtvPIException *NtvPICreateEDataFailed::Clone() const
{
    return new (std::nothrow) NtvPICreateEDataFailed(*this);
}
