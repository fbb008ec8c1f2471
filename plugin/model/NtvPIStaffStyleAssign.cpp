#include "plugin/model/NtvPIStaffStyleAssign.h"

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIKindCast.h"
#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIRegion.h"
#include "plugin/model/NtvPIStaffRaw.h"
#include "plugin/model/NtvPIStaffStyle.h"
#include "sdk/NtvVersion.h"

namespace {

constexpr const char *kCreateLocation = "NtvPIStaffStyleAssign::Create()";
constexpr const char *kDeleteLocation = "NtvPIStaffStyleAssign::Delete()";
constexpr int32_t kEndOfMeasure = NTV_END_OF_MEASURE;

void WidenToWholeMeasures(NtvPIRegion &region)
{
    region.start.position = 0;
    region.end.position = kEndOfMeasure;
}

/* Whether span e sorts after span t: a later start, or the same start and an earlier end
 * (so equal starts put the longer span first). */
bool SortsAfter(const EXMEASRANGE &e, const EXMEASRANGE &t)
{
    if (e.startMeas != t.startMeas)
        return e.startMeas > t.startMeas;
    if (e.startPos != t.startPos)
        return e.startPos > t.startPos;
    // With equal starts, a span ending in measure 5 sorts after one ending in measure 8. Two
    // identical spans give false, so a new span is filed behind an equal one.
    if (e.endMeas != t.endMeas)
        return e.endMeas < t.endMeas;
    return e.endPos < t.endPos;
}

NtvEndPoint StartOf(const EXMEASRANGE &span)
{
    return NtvEndPoint{0, 0, span.startMeas, span.startPos};
}

NtvEndPoint EndOf(const EXMEASRANGE &span)
{
    return NtvEndPoint{0, 0, span.endMeas, span.endPos};
}

} // namespace

NtvPIStaffStyleAssign::NtvPIStaffStyleAssign(int16_t staff, int16_t inci, int16_t copyFlags,
                                             NtvPIRegion *targetRegion, NtvPIScoreCache *cache)
    : NtvPIStaffOtherTemplate(staff, inci, targetRegion, cache), m_copyFlags(copyFlags)
{
    if (NtvPIModule::HostVersion() < NTV_VERSION_0B00)
        m_staffFlagBit = 0;
}

/* ---- regions ---- */

void NtvPIStaffStyleAssign::GetRegion(NtvPIRegion &region, int16_t clip) const
{
    const bool clipping = clip && m_targetRegion;
    region = NtvPIRegion();
    region.SetDocument(NtvPIDoc(m_docID));
    /* Without a target the region only compares this staff's spans, which a staff
     * outside list 0 has too. */
    if (clipping)
        region.Init(m_cmper1, m_targetRegion->start.list, span);
    else
        region.InitForStaff(m_cmper1, 0, span);
    if (clipping)
        region.ClipTo(*m_targetRegion);
}

bool NtvPIStaffStyleAssign::SpanHolds(const NtvPIRegion &r) const
{
    return NtvPIRegion::ComparePoints(StartOf(span), r.start) <= 0 && NtvPIRegion::ComparePoints(EndOf(span), r.end) >= 0;
}

bool NtvPIStaffStyleAssign::SpanMeets(const NtvPIRegion &r) const
{
    /* Both tests, as Contains and Overlaps make them: a span whose end lies before its
     * start can be held without overlapping. */
    const bool held =
        NtvPIRegion::ComparePoints(r.start, StartOf(span)) <= 0 && NtvPIRegion::ComparePoints(r.end, EndOf(span)) >= 0;
    // Both comparisons include equality, so spans sharing just one point count as meeting. True
    // means no more than that the exact region tests must still be made.
    const bool overlapped =
        NtvPIRegion::ComparePoints(r.start, EndOf(span)) <= 0 && NtvPIRegion::ComparePoints(r.end, StartOf(span)) >= 0;
    return held || overlapped;
}

uint16_t NtvPIStaffStyleAssign::MeasNum() const
{
    NtvPIRegion region;
    GetRegion(region, 1);
    return static_cast<uint16_t>(region.start.measure);
}

int32_t NtvPIStaffStyleAssign::PositionInMeasure() const
{
    // Read from the stored span without clipping, while MeasNum takes the measure from the clipped
    // region.
    return span.startPos;
}

int16_t NtvPIStaffStyleAssign::IsOutsideTargetRegion() const
{
    if (!m_targetRegion)
        return 1;
    NtvPIRegion region;
    GetRegion(region, 1);
    return m_targetRegion->Overlaps(region) ? 0 : 1;
}

int16_t NtvPIStaffStyleAssign::IsAtTargetCursor() const
{
    if (!m_targetRegion)
        return 0;
    return m_cmper1 == m_targetRegion->SlotToStaff(m_targetRegion->CursorSlot()) &&
                   MeasNum() == static_cast<uint16_t>(m_targetRegion->CursorMeasure())
               ? 1
               : 0;
}

int16_t NtvPIStaffStyleAssign::LoadInMeasure(int16_t, int16_t)
{
    return 0;
}

int16_t NtvPIStaffStyleAssign::SkipOnCopy() const
{
    // A style that cannot be loaded makes DoesCopyableFlagMatch answer 0, so its assignment is
    // skipped as well.
    return DoesCopyableFlagMatch() ? 0 : 1;
}

int16_t NtvPIStaffStyleAssign::SkipOnClear() const
{
    return DoesCopyableFlagMatch() ? 0 : 1;
}

/* ---- trimming ---- */

int16_t NtvPIStaffStyleAssign::RequiresTrimOnCreate(const NtvPIStaffStyleAssign &other,
                                                    const NtvPIStaffStyle *ownStyle) const
{
    TrimStyles styles;
    return RequiresTrim(other, ownStyle, styles);
}

NtvPIStaffStyleAssign::TrimBits NtvPIStaffStyleAssign::BitsOf(const NtvPIStaffStyle &style)
{
    TrimBits bits;
    bits.loaded = style.IsLoaded() != 0;
    bits.number = style.Cmper1();
    bits.staffFlags = style.staffFlags;
    bits.mask = style.mask;
    bits.setting88 = style.setting88;
    return bits;
}

int16_t NtvPIStaffStyleAssign::RequiresTrim(const NtvPIStaffStyleAssign &other, const NtvPIStaffStyle *ownStyle,
                                            TrimStyles &styles) const
{
    static constexpr const char *kLocation = "NtvPIStaffStyleAssign::RequiresTrimOnCreate(const "
                                             "NtvPIStaffStyleAssign &, const NtvPIStaffStyle *const ) const";
    const int16_t current = CurrentDocID();
    if (m_docID != current || other.DocID() != current) {
        NtvPIAppError(kLocation, "This or Source not in current document.").Raise();
        return 0;
    }
    if (other.style == style)
        return 1;
    if (!ownStyle)
        return 0;
    const TrimBits *known = styles.Find(other.style);
    if (!known) {
        NtvPIStaffStyle otherStyle(other.style);
        TrimBits bits;
        if (otherStyle.Load())
            bits = BitsOf(otherStyle);
        bits.number = other.style;
        known = &styles.Set(other.style, bits);
    }
    const TrimBits &theirs = *known;
    if (!theirs.loaded) {
        NtvPILoadEDataFailed(kLocation, NtvPIStaffStyle().Tag()).Raise();
        return 0;
    }
    if (ownStyle->Cmper1() == theirs.number)
        return 0;
    const bool shared = (ownStyle->staffFlags & theirs.staffFlags) || (ownStyle->mask & theirs.mask) ||
                        (ownStyle->setting88 & theirs.setting88);
    return shared ? 1 : 0;
}

int16_t NtvPIStaffStyleAssign::Create()
{
    NtvPIStaffStyle ownStyle(style);
    if (!ownStyle.Load()) {
        NtvPILoadEDataFailed(kCreateLocation, ownStyle.Tag()).Raise();
        return 0;
    }
    const bool whole = ownStyle.IsWholeMeasure();
    if (whole) {
        span.startPos = 0;
        span.endPos = kEndOfMeasure;
    }
    NtvPIRegion r;
    GetRegion(r, 1);
    if (whole)
        WidenToWholeMeasures(r);

    /* Cut other styles out of the new span; the host renumbers later incis down on every
     * delete, so the walk steps back one after each. While the walk leaves the list as it
     * is and meets no span of this style, it also finds the new one's place, and the walks
     * for joining and placing below are not needed. */
    bool listKept = true;
    bool sameStyleMet = false;
    int16_t place = -1;
    TrimStyles ownTrimStyles;
    TrimStyles &trimStyles = m_styles ? *m_styles : ownTrimStyles;
    m_styles = nullptr;
    const std::vector<EDTStaffStyleAssign> *known = m_assignments;
    m_assignments = nullptr;
    if (known) {
        /* The list read before must be the staff's whole list: a read that failed
         * would have ended it like the last assignment. */
        NtvPIStaffStyleAssign last(m_cmper1, 0, m_copyFlags, nullptr, nullptr);
        const int32_t lastInci = last.LoadLastInci() && last.Cmper1() == m_cmper1 ? last.Inci() : -1;
        if (lastInci != static_cast<int32_t>(known->size()) - 1) {
            NtvPILoadEDataFailed(kCreateLocation, m_tag).Raise();
            return 0;
        }
    }
    /* Walks the known list (each delete moves the later incis down by one) or reads the
     * staff's assignments one by one. A cut files its shoulders in their places among
     * the later assignments, so after a cut the walk reads the host's list instead. */
    size_t next = 0;
    int16_t removed = 0;
    const auto step = [&](NtvPIStaffStyleAssign &into) -> int16_t {
        if (!known)
            return into.LoadNextInci();
        if (next >= known->size())
            return 0;
        into.Reset(static_cast<int16_t>(static_cast<int32_t>(next) - removed));
        into.Record() = (*known)[next++];
        into.SetLoaded(1);
        return 1;
    };
    int16_t reached = -1;
    NtvPIStaffStyleAssign a(m_cmper1, -1, m_copyFlags, nullptr, nullptr);
    while (step(a)) {
        reached = a.Inci();
        if (a.style == style)
            sameStyleMet = true;
        if (place < 0 && SortsAfter(a.span, span))
            place = a.Inci();
        /* Every assignment's style is asked whether it must be cut, so that one whose
         * style is missing fails wherever it lies; each style is loaded once. A span
         * apart from the new one is neither cut nor deleted. */
        if (!RequiresTrim(a, &ownStyle, trimStyles) || !a.SpanMeets(r))
            continue;
        NtvPIRegion r2;
        a.GetRegion(r2, 1);
        const int16_t e = a.Inci();
        if (r.Contains(r2)) {
            if (!a.NtvPIScoreData::Delete()) {
                NtvPIAppError(kCreateLocation, "Unable to delete subsumed assignment.").Raise();
                return 0;
            }
            listKept = false;
            ++removed;
            a.Reset(static_cast<int16_t>(e - 1));
            reached = static_cast<int16_t>(e - 1);
        } else if (a.style != style && r.Overlaps(r2)) {
            /* A part that stays would overlap the new span. */
            NtvPIStaffStyleAssign b(m_cmper1, e, m_copyFlags, &r, nullptr);
            if (!b.Load() || !b.Delete()) {
                NtvPIAppError(kCreateLocation, "Unable to cut an overlapping assignment.").Raise();
                return 0;
            }
            listKept = false;
            ++removed;
            known = nullptr;
            a.Reset(static_cast<int16_t>(e - 1));
            reached = static_cast<int16_t>(e - 1);
        }
    }
    /* A load that failed ends the walk like the last assignment: the staff's last one
     * tells the two apart, so that no span is left overlapping the new one. */
    if (!known) {
        NtvPIStaffStyleAssign last(m_cmper1, 0, m_copyFlags, nullptr, nullptr);
        if (last.LoadLastInci() && last.Cmper1() == m_cmper1 && last.Inci() > reached) {
            NtvPILoadEDataFailed(kCreateLocation, m_tag).Raise();
            return 0;
        }
    }

    if (!listKept || sameStyleMet) {
        /* Join with spans of the same style that the new one continues or that continue it. */
        if (!JoinTouching(r, true) || !JoinTouching(r, false))
            return 0;

        /* The first assignment that sorts after the new one is where it belongs. */
        place = -1;
        NtvPIStaffStyleAssign e(m_cmper1, -1, m_copyFlags, nullptr, nullptr);
        while (e.LoadNextInci())
            if (SortsAfter(e.span, span)) {
                place = e.Inci();
                break;
            }
    }

    /* The host appends the new record as the staff's last assignment. */
    m_inci = -1;
    if (!NtvPIScoreData::Create())
        return 0;
    if (place < 0)
        return 1;

    NtvPIStaffStyleAssign f(m_cmper1, 0, m_copyFlags, nullptr, nullptr);
    if (f.LoadLastInci() && f.Cmper1() == m_cmper1 && f.Inci() > place) {
        for (int16_t i = f.Inci(); i > place; --i) {
            if (!f.LoadInci(static_cast<int16_t>(i - 1)))
                return 0;
            f.SetInci(i);
            if (!f.Commit())
                return 0;
        }
        m_inci = place;
        if (!Save())
            return 0;
    }
    return Load();
}

int16_t NtvPIStaffStyleAssign::JoinTouching(const NtvPIRegion &r, bool onLeft)
{
    NtvPIStaffStyleAssign other(m_cmper1, -1, m_copyFlags, nullptr, nullptr);
    while (other.LoadNextInci()) {
        if (other.style != style)
            continue;
        NtvPIRegion theirs;
        other.GetRegion(theirs, 1);
        // The side decides which end of r has to touch; a span of this style that does not touch
        // there is left alone.
        if (onLeft ? !r.StartTouches(theirs, m_cmper1) : !r.EndTouches(theirs, m_cmper1))
            continue;
        if (onLeft) {
            span.startMeas = other.span.startMeas;
            span.startPos = other.span.startPos;
        }
        // On the left, the end is taken as well when the other span holds r. A new 4 to 5 inside
        // an existing 2 to 9 becomes 2 to 9; with the start alone, measures 6 to 9 would lose the
        // style when the old record is deleted.
        if (!onLeft || theirs.Contains(r)) {
            span.endMeas = other.span.endMeas;
            span.endPos = other.span.endPos;
        }
        // The walk ends with this record, so the renumbering that follows a delete needs no step
        // back here.
        if (!other.NtvPIScoreData::Delete()) {
            NtvPIAppError(kCreateLocation, onLeft ? "Unable to delete left shoulder." : "Unable to delete right shoulder.")
                .Raise();
            return 0;
        }
        return 1;
    }
    // Finding nothing to join is a success; 0 is kept for a failed delete.
    return 1;
}

bool NtvPIStaffStyleAssign::MakeShoulder(const NtvPIRegion &full, const NtvPIRegion &cut, bool onLeft,
                                         NtvPIStaffStyleAssign &shoulder) const
{
    NtvPIRegion part(full);
    if (onLeft ? !part.EndBefore(cut, m_cmper1) : !part.StartAfter(cut, m_cmper1))
        return false;
    // The attributes come first because they bring the full span with them, which the line after
    // replaces by the shoulder's.
    shoulder.CopyAttributes(*this);
    part.GetMeasRange(shoulder.span);
    return true;
}

int16_t NtvPIStaffStyleAssign::Delete()
{
    NtvPIStaffStyle ownStyle(style);
    // A style that does not load is treated as not whole-measure, and the delete goes on.
    const bool whole = ownStyle.Load() && ownStyle.IsWholeMeasure();
    // full is the stored span and cut the part to remove. Without a target region the two are
    // equal, so no shoulder remains and the whole record goes.
    NtvPIRegion full;
    GetRegion(full, 0);
    NtvPIRegion cut;
    GetRegion(cut, 1);
    if (whole)
        WidenToWholeMeasures(cut);

    // Both shoulders are copied from this record, so they are built before it is deleted and
    // stored afterwards. Copy flags 3 let them pass DoesCopyableFlagMatch whatever their style.
    NtvPIStaffStyleAssign p(m_cmper1, -1, 3, nullptr, nullptr);
    const bool hasLeft = MakeShoulder(full, cut, true, p);
    NtvPIStaffStyleAssign q(m_cmper1, -1, 3, nullptr, nullptr);
    const bool hasRight = MakeShoulder(full, cut, false, q);

    if (!NtvPIScoreData::Delete())
        return 0;
    if (hasLeft && !p.Commit()) {
        NtvPIAppError(kDeleteLocation, "Unable to create left shoulder.").Raise();
        return 0;
    }
    if (hasRight && !q.Commit()) {
        NtvPIAppError(kDeleteLocation, "Unable to create right shoulder.").Raise();
        return 0;
    }
    return 1;
}

/* ---- copying ---- */

int16_t NtvPIStaffStyleAssign::DoesCopyableFlagMatch() const
{
    if ((m_copyFlags & 0x0003) == 0x0003)
        return 1;
    NtvPIStaffStyle ownStyle(style);
    NtvPIScoreCache current(CurrentDocID());
    if (!ownStyle.LoadVia(m_cache ? *m_cache : current)) {
        NtvPILoadEDataFailed("NtvPIStaffStyleAssign::DoesCopyableFlagMatch() const", ownStyle.Tag()).Raise();
        return 0;
    }
    const bool copyable = (ownStyle.setting94 & STYLE_SETTING_COPYABLE) != 0;
    if (((m_copyFlags & 0x0001) && !copyable) || ((m_copyFlags & 0x0002) && copyable))
        return 0;
    return 1;
}

int16_t NtvPIStaffStyleAssign::GetTargetRegion(const NtvPIMeasOther &sourceRecord, const int32_t measureOffset,
                                               NtvPIRegion &region) const
{
    static constexpr const char *kLocation =
        "NtvPIStaffStyleAssign::GetTargetRegion(const NtvPIMeasOther &, const long, NtvPIRegion "
        "&) const";
    const NtvPIStaffStyleAssign *source = TSFX_KindCast<NtvPIStaffStyleAssign>(sourceRecord, kLocation);
    if (!source)
        return 0;
    if (!source->m_targetRegion || !m_targetRegion)
        return 0;
    const NtvPIRegion &from = *source->m_targetRegion;
    region = NtvPIRegion();
    region.SetDocument(from.Document());
    region.start.list = from.start.list;
    region.end.list = from.start.list;
    // The region is put on the slot where the source's target has its cursor, not on a slot worked
    // out from the source's staff number.
    region.start.slot = from.CursorSlot();
    region.end.slot = from.CursorSlot();
    region.start.measure = source->span.startMeas;
    region.start.position = source->span.startPos;
    region.end.measure = source->span.endMeas;
    region.end.position = source->span.endPos;
    if (!region.ClipTo(from))
        return 0;
    // The start position is read after the clip, which may have moved it. With a measureOffset of
    // 1024 and a clipped start of 512, MoveTo is given 1536.
    if (!region.MoveTo(*m_targetRegion, measureOffset + region.start.position, false))
        return 0;
    // The moved span may run past the target's end, so it is clipped a second time; 0 means that
    // nothing of it is left.
    return region.ClipTo(*m_targetRegion) ? 1 : 0;
}

int16_t NtvPIStaffStyleAssign::CopyMeasOtherAttributes(const NtvPIMeasOther &sourceRecord, const int32_t measureOffset,
                                                       const int16_t, const int16_t)
{
    static constexpr const char *kLocation =
        "NtvPIStaffStyleAssign::CopyMeasOtherAttributes(const NtvPIMeasOther &, const long, "
        "const short, const short)";
    const NtvPIStaffStyleAssign *source = TSFX_KindCast<NtvPIStaffStyleAssign>(sourceRecord, kLocation);
    if (!source)
        return 0;
    NtvPIRegion region;
    if (!GetTargetRegion(*source, measureOffset, region))
        return 0;
    // Copied before the span is set, or the source's own span would overwrite the moved one.
    CopyAttributes(*source);
    region.GetMeasRange(span);
    // An end on the measure's last unit or beyond becomes the end-of-measure value: in a measure
    // of 4096, position 4095 is changed and 4094 stays. The sum is made in 64 bits so that a large
    // position cannot overflow.
    if (span.endPos != kEndOfMeasure &&
        int64_t(span.endPos) + 1 >= int64_t(MeasureDuration(m_cmper1, span.endMeas)))
        span.endPos = kEndOfMeasure;
    return 1;
}

int16_t NtvPIStaffStyleAssign::CacheDependents(NtvPIScoreCache &cache)
{
    NtvPIStaffRaw staff(m_cmper1);
    if (NtvPIModule::HostVersion() < NTV_VERSION_0800)
        staff.SetTag(0x4F034953u); /* O 03 I S: the raw staff of the older layout */
    if (!staff.CacheReference(cache, 0, 1, 0))
        return 0;
    NtvPIStaffStyle ownStyle(style);
    return ownStyle.CacheReference(cache, 1, 1, 0);
}

int16_t NtvPIStaffStyleAssign::CopyDependentStructs(const NtvPIScoreData &sourceRecord, NtvPIScoreCache &cache,
                                                    int16_t alwaysCopy)
{
    static constexpr const char *kLocation =
        "NtvPIStaffStyleAssign::CopyDependentStructs(const NtvPIScoreData &, NtvPIScoreCache &, "
        "const short)";
    const NtvPIStaffStyleAssign *source = TSFX_KindCast<NtvPIStaffStyleAssign>(sourceRecord, kLocation);
    if (!source)
        return 0;
    // Neither 0 nor -1 is copied as a style: style keeps its value and the call succeeds.
    if (source->style == 0 || source->style == -1)
        return 1;
    NtvPIStaffStyle from(source->style);
    NtvPIStaffStyle copy(-1);
    if (!copy.CopyWithDependents(from, cache, alwaysCopy, 1, nullptr, 1))
        return 0;
    // The copy may have another number in this document, and the assignment must point to that one
    // rather than to the source's number.
    style = copy.Cmper1();
    return 1;
}
