/*
 * A staff system: one line of music, the system record (tag O02SS, 24 bytes, version
 * 0x09000000) keyed by the system number (1-based, in page order). The module reads
 * its first measure (startMeas), its exclusive end (endMeas) and its flag word (bit
 * 0x4000: the system has its own staff list, numbered as the system).
 *
 * A measure m lies in a system when startMeas <= m < endMeas.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISTAFFSYSTEM_H
#define NTV_PLUGIN_MODEL_NTVPISTAFFSYSTEM_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIStaffSystem : public NtvPIOtherTemplate<EDTStaffSystem, TAG_STAFF_SYSTEM, 0x09000000, 1> {
public:
    /** System systemNumber of the current document, loaded at once unless it is -1; a
     *  failed load raises NtvPILoadEDataFailed ("NtvPIStaffSystem::NtvPIStaffSystem"). */
    explicit NtvPIStaffSystem(int16_t systemNumber);
    /**
     * The system that holds measure, searched from system firstSystem upward, after the
     * host has updated its layout when updateLayout is nonzero. When no system holds it
     * the handle ends unloaded with a pending NtvPILoadEDataFailed.
     */
    NtvPIStaffSystem(int16_t measure, int16_t updateLayout, int16_t firstSystem);

    /** Whether measure lies in this system. */
    bool HoldsMeasure(int16_t measure) const;
    /**
     * The staff list the host uses for this system now: its own list (flag 0x4000);
     * else, in page view of the score, the document's page-view list (-1 when the
     * preferences do not load); else list 0.
     */
    int16_t InstrumentListCmper();

private:
    /** Points the handle at system number and loads it, raising on failure. */
    void LoadNumber(int16_t systemNumber);
};

#endif
