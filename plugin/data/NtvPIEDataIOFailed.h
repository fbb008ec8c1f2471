/*
 * A host refused a record call: the location and the record's tag, shown as its four
 * bytes from the most significant ("%s->... EXTAG is '%c%c%c%c'.").
 */
#ifndef NTV_PLUGIN_DATA_NTVPIEDATAIOFAILED_H
#define NTV_PLUGIN_DATA_NTVPIEDATAIOFAILED_H

#include "plugin/data/NtvPIException.h"

class NtvPIEDataIOFailed : public NtvPIException {
public:
    void Report() override;
    uint32_t Tag() const { return m_tag; }

protected:
    NtvPIEDataIOFailed(int32_t messageID, const char *location, uint32_t tag);

    uint32_t m_tag;
};

#endif
