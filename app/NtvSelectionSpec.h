/*
 * The --select argument of the host program: M[:SLOT][-M[:SLOT]].
 *
 * Measures are 1-based; a slot is 1-based in staff list 0, or in list L when written
 * SLOT@L. Without an end the selection is the start measure; without slots it covers
 * every slot of the list. The end's list defaults to the start's; it may differ.
 * "3" is measure 3, all slots; "2:1-4:2" measures 2 to 4, slots 1 to 2; "5:2@3" slot 2
 * of list 3 in measure 5. The region runs from position 0 of the first measure to
 * the end (0x7FFFFFFF) of the last.
 */
#ifndef NTV_APP_NTVSELECTIONSPEC_H
#define NTV_APP_NTVSELECTIONSPEC_H

#include <cstdint>
#include <string>

#include "sdk/NtvRegion.h"

class NtvSelectionSpec {
public:
    /* Parses text; throws NtvAppError (usage status) that quotes it when malformed. */
    static NtvSelectionSpec Parse(const std::string &text);

    /* The host region, taking lastSlot as the last slot of the list where no slots
     * were given (with slots, lastSlot bounds the end slot in the end's list).
     * Throws NtvAppError when a measure or slot lies beyond the document
     * (lastMeasure, lastSlot). */
    NtvHostRegion ToRegion(int16_t lastMeasure, int16_t lastSlot) const;

    int16_t List() const { return m_list; }
    int16_t EndList() const { return m_endList; }
    int16_t StartMeasure() const { return m_startMeasure; }
    int16_t EndMeasure() const { return m_endMeasure; }
    /* 0 where no slot was given. */
    int16_t StartSlot() const { return m_startSlot; }
    int16_t EndSlot() const { return m_endSlot; }

private:
    std::string m_text;
    int16_t m_list = 0;
    int16_t m_endList = 0;
    int16_t m_startMeasure = 0;
    int16_t m_endMeasure = 0;
    int16_t m_startSlot = 0;
    int16_t m_endSlot = 0;
};

#endif
