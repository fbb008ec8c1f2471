/*
 * Turns staff and measure-range arguments into a slot run and time span, then measures, moves,
 * trims and compares such spans. Filling sets the list before looking up slots, because every
 * staff lookup goes through the start point's list. End positions are inclusive, which explains
 * the additions and subtractions of one throughout. A cursor placed by BeginAt marks where MoveTo
 * puts another region, so the target's cursor must be set first. Comparisons require the same
 * document and lists before slots or points are weighed.
 */
#include "plugin/model/NtvPIRegion.h"

#include <cstdio>
#include <cstring>

#include "plugin/data/NtvPIAppError.h"

namespace {

constexpr int32_t kEndOfMeasure = NTV_END_OF_MEASURE;

// The host record is zeroed as raw bytes and returned by value, so the constructor can hand it to
// the base class in its initializer list. The other constructors delegate there and so start from
// zeros.
NtvHostRegion ZeroRegion()
{
    NtvHostRegion region;
    std::memset(&region, 0, sizeof(region));
    return region;
}

} // namespace

NtvPIRegion::NtvPIRegion()
    : NtvHostRegion(ZeroRegion()), m_doc(), m_cursorSlot(0), m_cursorMeasure(0), m_cursorPosition(0),
      m_cursorStarted(0)
{
}

NtvPIRegion::NtvPIRegion(const NtvHostRegion &hostRegion) : NtvPIRegion()
{
    SetHostRegion(&hostRegion);
}

NtvPIRegion::NtvPIRegion(int16_t staff, int16_t measure) : NtvPIRegion()
{
    const EXMEASRANGE range = {measure, 0, measure, kEndOfMeasure};
    Init(staff, 0, range);
    // If Init returned without finding the staff, both slots are still 0 and the cursor lands on
    // slot 0, which MoveTo refuses as a target.
    BeginAt(start.slot);
}

NtvPIRegion::NtvPIRegion(int16_t staff, int16_t list, int16_t measure, int32_t position) : NtvPIRegion()
{
    const EXMEASRANGE range = {measure, position, measure, position};
    Init(staff, list, range);
}

NtvPIRegion &NtvPIRegion::operator=(const NtvPIRegion &other)
{
    if (this == &other)
        return *this;
    HostRegion() = other.HostRegion();
    m_doc = other.m_doc;
    m_cursorSlot = other.m_cursorSlot;
    m_cursorMeasure = other.m_cursorMeasure;
    m_cursorPosition = other.m_cursorPosition;
    m_cursorStarted = other.m_cursorStarted;
    return *this;
}

void NtvPIRegion::ClearCursor()
{
    m_cursorSlot = 0;
    m_cursorMeasure = 0;
    m_cursorPosition = 0;
    m_cursorStarted = 0;
}

/* ---- filling ---- */

int16_t NtvPIRegion::BeginFill(int16_t staff, int16_t list)
{
    ClearCursor();
    // Both lists must be set before the lookup, since StaffToSlot reads start.list; in the old
    // list the same staff could have another slot.
    start.list = list;
    end.list = list;
    return StaffToSlot(staff);
}

void NtvPIRegion::Fill(int16_t slot, const EXMEASRANGE &range)
{
    start.slot = slot;
    end.slot = slot;
    start.measure = range.startMeas;
    start.position = range.startPos;
    end.measure = range.endMeas;
    end.position = range.endPos;
}

void NtvPIRegion::Init(int16_t staff, int16_t list, const EXMEASRANGE &range)
{
    const int16_t slot = BeginFill(staff, list);
    if (slot == 0) {
        char message[NtvPIAppError::kMessageSize];
        // The cast through uint16_t prevents sign extension: list -1 prints as 65535.
        std::snprintf(message, sizeof(message), "Invalid IUList [%u]",
                      static_cast<unsigned>(static_cast<uint16_t>(list)));
        NtvPIAppError("NtvPIRegion::Init(const unsigned short, unsigned short, const EXMEASRANGE &)", message)
            .Raise();
        // Raise can return, so the slot must not be used here. The cursor is already cleared and
        // the new list already set, while slots and span are unchanged.
        return;
    }
    Fill(slot, range);
}

void NtvPIRegion::InitForStaff(int16_t staff, int16_t list, const EXMEASRANGE &range)
{
    // Two absent staves both get slots 0 to 0, and ContainsSlot(0) then holds, so CoversStaves
    // still succeeds between them.
    Fill(BeginFill(staff, list), range);
}

void NtvPIRegion::SetHostRegion(const NtvHostRegion *hostRegion)
{
    // A null record still clears the cursor, while the region itself stays.
    ClearCursor();
    if (hostRegion)
        HostRegion() = *hostRegion;
}

void NtvPIRegion::GetMeasRange(EXMEASRANGE &range) const
{
    range.startMeas = start.measure;
    range.startPos = start.position;
    range.endMeas = end.measure;
    range.endPos = end.position;
}

/* ---- staves and time ---- */

int16_t NtvPIRegion::SlotToStaff(int16_t slot) const
{
    return m_doc.SlotToInst(slot, start.list);
}

int16_t NtvPIRegion::StaffToSlot(int16_t staff) const
{
    return m_doc.InstToSlot(staff, start.list);
}

bool NtvPIRegion::ContainsSlot(int16_t slot) const
{
    const int16_t low = start.slot < end.slot ? start.slot : end.slot;
    const int16_t high = start.slot < end.slot ? end.slot : start.slot;
    return slot >= low && slot <= high;
}

int32_t NtvPIRegion::MeasureDuration(int16_t measure) const
{
    return m_doc.MeasureDuration(0, measure);
}

int32_t NtvPIRegion::MeasureDuration(int16_t staff, int16_t measure) const
{
    return m_doc.MeasureDuration(staff, measure);
}

int32_t NtvPIRegion::CoveredDuration(int16_t measure) const
{
    // The sums are 64-bit so that adding 1 to the inclusive end cannot overflow. With duration
    // 4096, start 1024 and end 2047 in one measure, endInMeasure is 2048 and the result is 1024.
    const int64_t d = MeasureDuration(measure);
    /* The end of the span inside the measure: the measure's end, or just past the end
     * position when that lies inside the measure. */
    const int64_t endInMeasure =
        end.position == kEndOfMeasure ? d : (d < int64_t(end.position) + 1 ? d : int64_t(end.position) + 1);
    // The last case counts a whole measure and does not test that it lies between the ends, so
    // callers must pass a measure of the region.
    int64_t covered;
    if (measure == start.measure && measure == end.measure)
        covered = endInMeasure - start.position;
    else if (measure == start.measure)
        covered = d - start.position;
    else if (measure == end.measure)
        covered = endInMeasure;
    else
        covered = d;
    if (covered < 0)
        covered = 0;
    return covered > INT32_MAX ? INT32_MAX : static_cast<int32_t>(covered);
}

int32_t NtvPIRegion::TotalDuration() const
{
    int64_t total = 0;
    // The counter is wider than a measure number so that the loop ends even when end.measure is
    // the largest int16_t. A start measure after the end measure gives 0.
    for (int32_t m = start.measure; m <= end.measure; ++m) {
        total += CoveredDuration(static_cast<int16_t>(m));
        if (total >= INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(total);
}

bool NtvPIRegion::BeginAt(int16_t slot)
{
    if (!ContainsSlot(slot)) {
        ClearCursor();
        return false;
    }
    m_cursorSlot = slot;
    m_cursorMeasure = start.measure;
    // Start position 1024 gives -1024, the offset of the measure's beginning from the region's
    // start. Negating in 64 bits avoids overflow for the smallest position.
    m_cursorPosition = static_cast<int32_t>(-static_cast<int64_t>(start.position));
    m_cursorStarted = 1;
    return true;
}

/* ---- changing ---- */

void NtvPIRegion::ChangeToIUList(int16_t list)
{
    // Both staves are resolved before the lists change, since the old slots mean nothing in the
    // new list. The end uses end.list, which SlotToStaff would not.
    const int16_t first = SlotToStaff(start.slot);
    const int16_t last = m_doc.SlotToInst(end.slot, end.list);
    start.list = list;
    end.list = list;

    int16_t slot = StaffToSlot(first);
    if (slot == 0) {
        NtvPIAppError("NtvPIRegion::ChangeToIUList(const int)", "New first slot is zero.").Raise();
        slot = 1;
    }
    start.slot = slot;

    slot = StaffToSlot(last);
    if (slot == 0) {
        NtvPIAppError("NtvPIRegion::ChangeToIUList(const int)", "New last slot is zero.").Raise();
        /* The last slot of the list: the end of the unbroken run from slot 2 on. */
        slot = 1;
        // Staves in slots 1 to 5 give 5; nothing in slot 2 gives 1. The bound keeps slot + 1
        // within int16_t.
        while (slot < INT16_MAX && SlotToStaff(static_cast<int16_t>(slot + 1)) > 0)
            ++slot;
    }
    end.slot = slot;
}

bool NtvPIRegion::NormalizeEndpoint(NtvEndPoint &point, bool allowEnd, bool clamp)
{
    // The initial sign fixes the walking direction. With measures of 4096, position 5000 in
    // measure 3 becomes 904 in measure 4, and -100 becomes 3996 in measure 2. The point may be
    // altered even when the result is false.
    const int direction = point.position < 0 ? -1 : 1;
    for (;;) {
        const int32_t d = MeasureDuration(point.measure);
        if (d <= 0) {
            if (!clamp)
                return false;
            // Steps back from the missing measure to the one last passed. A forward walk ends on
            // that measure's last position, even with allowEnd; a backward walk ends at position
            // 0.
            point.measure = static_cast<int16_t>(point.measure - direction);
            if (point.measure < 1)
                return false;
            if (direction > 0) {
                const int32_t last = MeasureDuration(point.measure);
                if (last <= 0)
                    return false;
                point.position = last - 1;
            } else {
                point.position = 0;
            }
            return true;
        }
        if ((point.position >= 0 && point.position < d) || (allowEnd && point.position == d))
            return true;
        // Forward steps never go below 0 and backward steps stay below the duration just added, so
        // this triggers only if two queries for one measure disagree. It stops the walk from
        // turning round.
        if ((point.position < 0 ? -1 : 1) != direction) {
            NtvPIAppError("NtvPIRegion::NormalizeEndpoint", "Sign Error").Raise();
            return false;
        }
        if (direction > 0) {
            point.position -= d;
            point.measure = static_cast<int16_t>(point.measure + 1);
            if (point.measure < 1) { /* ran past the largest measure number */
                point.measure = 0;
                point.position = 0;
            }
        } else {
            point.measure = static_cast<int16_t>(point.measure - 1);
            if (point.measure < 1) {
                point.measure = 0;
                point.position = 0;
            } else {
                point.position += MeasureDuration(point.measure);
            }
        }
    }
}

bool NtvPIRegion::Normalize(bool allowEnd, bool clamp)
{
    NtvEndPoint first = start;
    NtvEndPoint last = end;
    // Copies are normalised because a failed walk leaves its point half moved. The start may never
    // equal the duration: it moves to position 0 of the next measure.
    if (!NormalizeEndpoint(first, false, clamp) || !NormalizeEndpoint(last, allowEnd, clamp))
        return false;
    start = first;
    end = last;
    return true;
}

bool NtvPIRegion::MoveTo(const NtvPIRegion &target, int32_t position, bool clamp)
{
    const int16_t slot = target.m_cursorSlot;
    const int16_t list = target.start.list;
    if (slot <= 0)
        return false;
    // Keeps the slot distance: slots 2 to 4 moved to cursor slot 5 must end at slot 7, and a staff
    // must exist there.
    const int16_t endStaff = target.m_doc.SlotToInst(static_cast<int16_t>(slot + (end.slot - start.slot)), list);
    if (endStaff <= 0)
        return false;
    const int16_t endSlot = target.m_doc.InstToSlot(endStaff, list);
    if (endSlot <= 0)
        return false;

    const NtvPIRegion saved(*this);
    // This flag and the length must be taken before the assignments below, as they depend on the
    // old span and document.
    const bool endAtMeasureEnd = end.position == MeasureDuration(end.measure);
    // The minus one makes the end inclusive: a total of 1024 placed at 2048 ends at 3071.
    const int64_t length = int64_t(TotalDuration()) + position - 1;

    start.list = list;
    start.slot = slot;
    start.measure = target.m_cursorMeasure;
    start.position = position;
    end.list = list;
    end.slot = endSlot;
    end.measure = target.m_cursorMeasure;
    // The end is counted from the target's measure and may lie far beyond it; Normalize carries it
    // into the right one, using durations from the document assigned next.
    end.position = length > INT32_MAX ? INT32_MAX : (length < INT32_MIN ? INT32_MIN : static_cast<int32_t>(length));
    m_doc = target.m_doc;

    if (!Normalize(endAtMeasureEnd, clamp)) {
        *this = saved;
        return false;
    }
    return true;
}

bool NtvPIRegion::ClipTo(const NtvPIRegion &other)
{
    if (!CoversStaves(other))
        return false;
    // Each end only moves inward and the slots stay. Spans that lie apart leave the start later
    // than the end.
    if (ComparePoints(other.start, start) > 0) {
        start.measure = other.start.measure;
        start.position = other.start.position;
    }
    if (ComparePoints(other.end, end) < 0) {
        end.measure = other.end.measure;
        end.position = other.end.position;
    }
    return true;
}

bool NtvPIRegion::EndBefore(const NtvPIRegion &other, int16_t staff)
{
    // The two calls check staff coverage in opposite directions, so both regions must span the
    // same slots.
    if (!Overlaps(other) || !other.StartTouches(*this, staff))
        return false;
    if (other.start.position <= 0) {
        // A start at the beginning of a measure puts the end in the measure before; measure 1 has
        // none, so the end stays at its position 0.
        if (other.start.measure > 1) {
            end.measure = static_cast<int16_t>(other.start.measure - 1);
            end.position = kEndOfMeasure;
        } else {
            end.measure = other.start.measure;
            end.position = 0;
        }
    } else {
        end.measure = other.start.measure;
        end.position = other.start.position - 1;
    }
    return true;
}

bool NtvPIRegion::StartAfter(const NtvPIRegion &other, int16_t staff)
{
    if (!Overlaps(other) || !other.EndTouches(*this, staff))
        return false;
    // An end at or past the duration moves the start to the next measure. An end of 4095 in a
    // measure of 4096 gives 4096 in the same measure, which Normalize would carry over.
    if (other.end.position >= MeasureDuration(staff, other.end.measure)) {
        start.measure = static_cast<int16_t>(other.end.measure + 1);
        start.position = 0;
    } else {
        start.measure = other.end.measure;
        start.position = other.end.position + 1;
    }
    return true;
}

/* ---- comparing ---- */

int NtvPIRegion::ComparePoints(const NtvEndPoint &a, const NtvEndPoint &b)
{
    if (a.measure != b.measure)
        return a.measure < b.measure ? -1 : 1;
    if (a.position != b.position)
        return a.position < b.position ? -1 : 1;
    return 0;
}

bool NtvPIRegion::CoversStaves(const NtvPIRegion &other) const
{
    // One-way test: slots 1 to 4 cover 2 to 3, but not the reverse. Slot numbers are comparable
    // only within one document and list.
    return m_doc.DocID() == other.m_doc.DocID() && start.list == other.start.list && end.list == other.end.list &&
           ContainsSlot(other.start.slot) && ContainsSlot(other.end.slot);
}

bool NtvPIRegion::Contains(const NtvPIRegion &other) const
{
    return CoversStaves(other) && ComparePoints(start, other.start) <= 0 && ComparePoints(end, other.end) >= 0;
}

bool NtvPIRegion::Overlaps(const NtvPIRegion &other) const
{
    // Both comparisons include equality, so spans sharing a single point overlap.
    return CoversStaves(other) && ComparePoints(start, other.end) <= 0 && ComparePoints(end, other.start) >= 0;
}

namespace {

/* Whether point p lies inside a span ending at e, or directly after it: before e's
 * measure, in e's measure up to one unit after e, or at the start of the next measure
 * when e reaches the end of its measure (of duration d). */
bool InsideOrJustAfter(const NtvEndPoint &p, const NtvEndPoint &e, int32_t d)
{
    if (p.measure < e.measure)
        return true;
    if (p.measure == e.measure)
        return int64_t(p.position) <= int64_t(e.position) + 1;
    // In a measure of 4096, an end at 4095 or later touches a start at position 0 of the next
    // measure.
    return int32_t(p.measure) == int32_t(e.measure) + 1 && p.position <= 0 && int64_t(e.position) >= int64_t(d) - 1;
}

} // namespace

bool NtvPIRegion::StartTouches(const NtvPIRegion &other, int16_t staff) const
{
    // Equal starts do not count, so a region never touches itself.
    if (!CoversStaves(other) || ComparePoints(other.start, start) >= 0)
        return false;
    return InsideOrJustAfter(start, other.end, MeasureDuration(staff, other.end.measure));
}

bool NtvPIRegion::EndTouches(const NtvPIRegion &other, int16_t staff) const
{
    if (!CoversStaves(other) || ComparePoints(other.end, end) <= 0)
        return false;
    // Mirrors StartTouches with the roles exchanged: here this region's end is the one that
    // other's start must reach.
    return InsideOrJustAfter(other.start, end, MeasureDuration(staff, end.measure));
}
