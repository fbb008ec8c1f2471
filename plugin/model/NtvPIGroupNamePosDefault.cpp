/*
 * Splits the record's packed flag word into a separate position, leaving the record unchanged.
 */
#include "plugin/model/NtvPIGroupNamePosDefault.h"

NtvPIGroupNamePosition NtvPIGroupNamePosDefault::Position() const
{
    NtvPIGroupNamePosition position;
    position.value1 = value1;
    position.value2 = value2;
    // Not shifted down, unlike code2, so this mask has to start at bit 0.
    position.code3 = static_cast<int16_t>(flags & GROUP_POS_DEFAULT_CODE3_MASK);
    position.code2 = static_cast<int16_t>((flags & GROUP_POS_DEFAULT_CODE2_MASK) >> GROUP_POS_DEFAULT_CODE2_SHIFT);
    position.flag = (flags & GROUP_POS_DEFAULT_FLAG) ? 1 : 0;
    return position;
}
