/*
 * Copies a load failure to the heap; null when memory runs out.
 */
#include "plugin/data/NtvPILoadEDataFailed.h"

#include <new>

NtvPIException *NtvPILoadEDataFailed::Clone() const
{
    return new (std::nothrow) NtvPILoadEDataFailed(*this);
}
