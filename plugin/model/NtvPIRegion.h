/*
 * A region of a score: a run of consecutive slots of one staff list over a time span
 * from a start point (measure, position) to an end point, in one document.
 *
 * The object begins with the host's 20-byte region record (it derives from it, so a
 * NtvPIRegion is accepted wherever a host region is), followed by the document it
 * belongs to and a cursor. Every host call of the region is made with its document
 * current (through NtvPIDoc, which puts the current document back afterwards).
 *
 * Points are compared by measure first, then by position. A position of
 * NTV_END_OF_MEASURE as an end position means the end of the measure.
 *
 * Failures are reported by result; Init, ChangeToIUList and NormalizeEndpoint also
 * raise an NtvPIAppError by the pending-exception rule.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIREGION_H
#define NTV_PLUGIN_MODEL_NTVPIREGION_H

#include <cstdint>

#include "plugin/data/NtvPIDoc.h"
#include "sdk/NtvRegion.h"

class NtvPIRegion : public NtvHostRegion {
public:
    /** Region and cursor zero, in the host's current document. */
    NtvPIRegion();
    /** A copy of a host region in the host's current document; the cursor is clear. */
    explicit NtvPIRegion(const NtvHostRegion &hostRegion);
    /** One staff (in list 0) over one whole measure; the cursor begins at its slot. */
    NtvPIRegion(int16_t staff, int16_t measure);
    /** One staff of a list at one point. */
    NtvPIRegion(int16_t staff, int16_t list, int16_t measure, int32_t position);

    NtvPIRegion(const NtvPIRegion &) = default;
    /** Copies region, document and cursor. */
    NtvPIRegion &operator=(const NtvPIRegion &other);

    /* ---- filling ---- */

    /**
     * One staff of a list over a measure range. Raises "Invalid IUList [%d]" and leaves
     * slots, measures and positions as they were when the staff is not in the list.
     */
    void Init(int16_t staff, int16_t list, const EXMEASRANGE &range);
    /**
     * Init for comparing the spans of one staff: a staff that is not in the list gets
     * slot 0, without a failure, so that its spans still compare with one another.
     */
    void InitForStaff(int16_t staff, int16_t list, const EXMEASRANGE &range);
    /** Clears the cursor; copies the 20 bytes of hostRegion when it is given. */
    void SetHostRegion(const NtvHostRegion *hostRegion);
    void GetMeasRange(EXMEASRANGE &range) const;

    /* ---- staves and time ---- */

    /** The staff at slot of the start staff list; 0 or less when there is none. */
    int16_t SlotToStaff(int16_t slot) const;
    /** The staff's slot in the start staff list; 0 when it is not there. */
    int16_t StaffToSlot(int16_t staff) const;
    /** Whether slot lies between the start and end slot, in either order. */
    bool ContainsSlot(int16_t slot) const;
    /** Duration of a measure (any staff); 0 or less when it does not exist. */
    int32_t MeasureDuration(int16_t measure) const;
    /** Duration of a measure for a staff. */
    int32_t MeasureDuration(int16_t staff, int16_t measure) const;
    /** The part of the measure that the region spans; never negative. */
    int32_t CoveredDuration(int16_t measure) const;
    /** The sum of CoveredDuration over the region's measures (at most 0x7FFFFFFF). */
    int32_t TotalDuration() const;
    /** Sets the cursor at slot when the region holds it (true); else clears it. */
    bool BeginAt(int16_t slot);

    /* ---- changing ---- */

    /**
     * The same staves expressed in another staff list. A staff not found there raises
     * "New first slot is zero." (slot 1 is used) or "New last slot is zero." (the last
     * slot of the list is used).
     */
    void ChangeToIUList(int16_t list);
    /**
     * Moves a point whose position lies outside its measure into the measure where it
     * belongs. allowEnd accepts a position equal to the duration; clamp puts a point past
     * the score at its nearest end. False when the point cannot be placed.
     */
    bool NormalizeEndpoint(NtvEndPoint &point, bool allowEnd, bool clamp);
    /** Normalises both ends; writes them back only when both succeed. */
    bool Normalize(bool allowEnd, bool clamp);
    /** Puts the region at target's cursor, keeping its staff count and total duration;
     *  restores itself and fails when that cannot be done. */
    bool MoveTo(const NtvPIRegion &target, int32_t position, bool clamp);
    /** The intersection with other when both cover the same staves (may be empty). */
    bool ClipTo(const NtvPIRegion &other);
    /** Ends the region just before other's start when other overlaps and starts inside. */
    bool EndBefore(const NtvPIRegion &other, int16_t staff);
    /** Starts the region just after other's end when other overlaps and ends inside. */
    bool StartAfter(const NtvPIRegion &other, int16_t staff);

    /* ---- comparing (this region A, the other B) ---- */

    bool CoversStaves(const NtvPIRegion &other) const;
    bool Contains(const NtvPIRegion &other) const;
    bool Overlaps(const NtvPIRegion &other) const;
    /** Other starts before this region, and this region starts inside it or right after. */
    bool StartTouches(const NtvPIRegion &other, int16_t staff) const;
    /** Other ends after this region, and other starts inside it or right after. */
    bool EndTouches(const NtvPIRegion &other, int16_t staff) const;

    /* ---- state ---- */

    NtvHostRegion &HostRegion() { return *this; }
    const NtvHostRegion &HostRegion() const { return *this; }
    const NtvPIDoc &Document() const { return m_doc; }
    void SetDocument(const NtvPIDoc &doc) { m_doc = doc; }
    int16_t CursorSlot() const { return m_cursorSlot; }
    int16_t CursorMeasure() const { return m_cursorMeasure; }
    int32_t CursorPosition() const { return m_cursorPosition; }
    int16_t CursorStarted() const { return m_cursorStarted; }

    /** -1, 0 or 1 as point a lies before, at or after point b (measure, then position). */
    static int ComparePoints(const NtvEndPoint &a, const NtvEndPoint &b);

private:
    void ClearCursor();
    /* Clears the cursor, sets the list of both ends and answers the staff's slot there. */
    int16_t BeginFill(int16_t staff, int16_t list);
    /* Sets both ends to slot and to the range's measures and positions. */
    void Fill(int16_t slot, const EXMEASRANGE &range);

    NtvPIDoc m_doc;
    int16_t m_cursorSlot;
    int16_t m_cursorMeasure;
    int32_t m_cursorPosition;
    int16_t m_cursorStarted;
};

#endif
