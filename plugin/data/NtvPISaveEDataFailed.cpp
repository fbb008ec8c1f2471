/*
 * Copies a save failure to the heap; null when memory runs out.
 */
#include "plugin/data/NtvPISaveEDataFailed.h"

#include <new>

NtvPIException *NtvPISaveEDataFailed::Clone() const
{
    return new (std::nothrow) NtvPISaveEDataFailed(*this);
}
