/*
 * The run-time type test of operations that take another record as NtvPIScoreData:
 * comparisons and copies work only between records of one kind.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIKINDCAST_H
#define NTV_PLUGIN_DATA_NTVPIKINDCAST_H

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIScoreData.h"

/** other as a record of kind T; null, with "dynamic_cast failed." raised at location
 *  (the asking operation's name), when it is of another kind. */
template <typename T>
const T *TSFX_KindCast(const NtvPIScoreData &other, const char *location)
{
    const T *kind = dynamic_cast<const T *>(&other);
    if (!kind)
        NtvPIAppError(location, "dynamic_cast failed.").Raise();
    return kind;
}

#endif
