/*
 * The assignment of a staff style to a staff over a span (tag O 02 S y, 24 bytes):
 * cmper1 = staff, inci = its index among the staff's assignments, which Create keeps
 * sorted by span (start ascending; for equal starts the longer span first). The staff
 * record's bit 0x1000 tells that the staff has assignments; it is not kept on hosts
 * below 0x0B000000.
 *
 * Create cuts other styles that share a mask bit out of the new span (deleting what it
 * covers, splitting what it covers partly), joins the new span with touching spans of
 * the same style and files it in order. Delete with a target region removes only the
 * part inside it and keeps the shoulders on either side.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISTAFFSTYLEASSIGN_H
#define NTV_PLUGIN_MODEL_NTVPISTAFFSTYLEASSIGN_H

#include <vector>

#include "plugin/data/NtvPIStaffOtherTemplate.h"
#include "plugin/model/NtvPIStaffStyleTrimTable.h"
#include "sdk/NtvRecords.h"

class NtvPIStaffStyle;

class NtvPIStaffStyleAssign
    : public NtvPIStaffOtherTemplate<EDTStaffStyleAssign, TAG_STYLE_ASSIGN, 0x1000, 0x0C000000> {
public:
    /** copyFlags: bits 0x0001 and 0x0002, read by DoesCopyableFlagMatch (3 = both). */
    NtvPIStaffStyleAssign(int16_t staff, int16_t inci, int16_t copyFlags, NtvPIRegion *targetRegion,
                          NtvPIScoreCache *cache);

    /** Trims, joins and files the new assignment (see the class comment). Returns loaded. */
    int16_t Create() override;
    /** Removes the part inside the target region (all without one), keeping the shoulders. */
    int16_t Delete() override;

    /** Caches the staff's raw record and the style with its dependents. */
    int16_t CacheDependents(NtvPIScoreCache &cache) override;
    /** Copies the source's style with its dependents into this document (reusing an
     *  equal one); the style number takes the copy's. */
    int16_t CopyDependentStructs(const NtvPIScoreData &source, NtvPIScoreCache &cache, int16_t alwaysCopy) override;

    /** The start measure of GetRegion(clip). */
    uint16_t MeasNum() const override;
    int16_t LoadInMeasure(int16_t measure, int16_t staff) override;
    /** Takes the source's record over the span GetTargetRegion gives. */
    int16_t CopyMeasOtherAttributes(const NtvPIMeasOther &source, const int32_t measureOffset,
                                    const int16_t startSlot, const int16_t endSlot) override;
    /** 1 without a target region; else whether the target does not overlap GetRegion(clip). */
    int16_t IsOutsideTargetRegion() const override;
    /** The start position of the span. */
    int32_t PositionInMeasure() const override;
    /** The source's span moved from its target to this handle's target, clipped to it. */
    int16_t GetTargetRegion(const NtvPIMeasOther &source, const int32_t measureOffset,
                            NtvPIRegion &region) const override;
    /** Both answer whether DoesCopyableFlagMatch fails. */
    int16_t SkipOnCopy() const override;
    int16_t SkipOnClear() const override;
    /** Whether the assignment's staff and start measure are the target's cursor slot and measure. */
    int16_t IsAtTargetCursor() const override;

    /** The assignment as a one-staff region (list 0, or the target's list when clipping),
     *  clipped to the target region when clip is set and there is one. Without clipping
     *  a staff outside list 0 gets slot 0 (NtvPIRegion::InitForStaff). */
    void GetRegion(NtvPIRegion &region, int16_t clip) const;
    /** Whether creating this assignment must cut into other (style: this one's, loaded). */
    int16_t RequiresTrimOnCreate(const NtvPIStaffStyleAssign &other, const NtvPIStaffStyle *style) const;
    /** Whether the style's copyable bit agrees with the copy flags. */
    int16_t DoesCopyableFlagMatch() const;

    /** Whether the span, taken as its two points, holds the points of r: a test that
     *  GetRegion(region, 0).Contains(r) also makes, answered without a host call. */
    bool SpanHolds(const NtvPIRegion &r) const;
    /** Whether r could hold or overlap the span, taken as its two points: when false,
     *  neither r.Contains nor r.Overlaps of GetRegion(region, 0) holds, so a walk can
     *  pass the assignment by without building its region or loading its style. */
    bool SpanMeets(const NtvPIRegion &r) const;

    int16_t CopyFlags() const { return m_copyFlags; }

    /* What decides whether a style must be cut: of styles already read, by number. */
    using TrimBits = NtvPIStaffStyleTrimTable::Bits;
    using TrimStyles = NtvPIStaffStyleTrimTable;
    /** The bits of a loaded style. */
    static TrimBits BitsOf(const NtvPIStaffStyle &style);
    /** Create then looks the other styles up in styles (and adds those it loads), for the
     *  next Create only: a caller that read the styles already spares their loads. The
     *  styles must not change meanwhile. */
    void UseStyles(TrimStyles *styles) { m_styles = styles; }
    /** The staff's assignments, incis 0, 1, ... in order, as the caller has just read
     *  them: the next Create walks them instead of reading them again, once it has
     *  checked that the staff's last inci is the last of them. */
    void UseAssignments(const std::vector<EDTStaffStyleAssign> *assignments) { m_assignments = assignments; }

protected:
    /** RequiresTrimOnCreate with the other styles looked up in styles (loaded into it
     *  the first time), so that a walk loads each distinct style once. */
    int16_t RequiresTrim(const NtvPIStaffStyleAssign &other, const NtvPIStaffStyle *ownStyle,
                         TrimStyles &styles) const;
    /** Takes in the first span of this style that touches r on the left (its start, and
     *  its end when it holds r) or on the right (its end), deleting it; 0 when the delete
     *  fails. Both compare with r, the new span as it came. */
    int16_t JoinTouching(const NtvPIRegion &r, bool onLeft);
    /** The part of full before (onLeft) or after cut, as shoulder, a copy of this record;
     *  false when there is none. */
    bool MakeShoulder(const NtvPIRegion &full, const NtvPIRegion &cut, bool onLeft,
                      NtvPIStaffStyleAssign &shoulder) const;

    int16_t m_copyFlags;
    TrimStyles *m_styles = nullptr;
    const std::vector<EDTStaffStyleAssign> *m_assignments = nullptr;
};

#endif
