/*
 * Copies the error to the heap, giving null when memory runs out.
 */
#include "plugin/data/NtvPISerialVersionError.h"

#include <new>

NtvPIException *NtvPISerialVersionError::Clone() const
{
    return new (std::nothrow) NtvPISerialVersionError(*this);
}
