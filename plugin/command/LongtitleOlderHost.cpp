/*
 * The command's branch for hosts before Notavia 2011, which have no full-names bits: the
 * system gets its own staff list, every staff of it a style whose abbreviated name is its
 * full name, and the list's groups their full names in place of the abbreviated ones.
 */
#include "plugin/command/Longtitle.h"

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPICreateEDataFailed.h"
#include "plugin/data/NtvPIException.h"
#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/data/NtvPISaveEDataFailed.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/data/NtvPITrace.h"
#include "plugin/model/NtvPIGroupNamePosDefault.h"
#include "plugin/model/NtvPIInstrumentUsed.h"
#include "plugin/model/NtvPINamePos.h"
#include "plugin/model/NtvPINamePosDefault.h"
#include "plugin/model/NtvPIRegion.h"
#include "plugin/model/NtvPIStaff.h"
#include "plugin/model/NtvPIStaffGroup.h"
#include "plugin/model/NtvPIStaffStyle.h"
#include "plugin/model/NtvPIStaffStyleAssign.h"
#include "plugin/model/NtvPIStaffStyleNames.h"
#include "plugin/model/NtvPIStaffSystem.h"
#include "plugin/ui/NtvPIUtil.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *kSetNamesLocation = Longtitle::kSetNamesLocation;

/* A staff's style assignments, read once, and whether their incis count up from 0. */
struct StaffAssignments {
    std::vector<EDTStaffStyleAssign> records;
    bool inOrder = true;
};

/* Reads the staff's assignments. A style already replacing the abbreviated name at the
 * measure's start is where the new one starts, so its other overrides stay in force:
 * its settings are put into style under a placeholder name. 0 when that copy fails. */
int StartFromStyleInForce(int16_t staffNumber, int16_t measure, NtvPIStaffStyle &style,
                          StaffAssignments &assignments)
{
    NtvPIRegion here;
    here.InitForStaff(staffNumber, /*list=*/0, EXMEASRANGE{measure, 0, measure, 0});
    /* The walk keeps the assignments for the trim walk of the new assignment's creation,
     * and goes on to the last after finding the start. */
    bool looking = true;
    NtvPIStaffStyleAssign existing(staffNumber, /*inci=*/-1, /*copyFlags=*/3, nullptr, nullptr);
    while (existing.LoadNext() && existing.Cmper1() == staffNumber) {
        assignments.inOrder =
            assignments.inOrder && existing.Inci() == static_cast<int32_t>(assignments.records.size());
        assignments.records.push_back(existing.Record());
        /* Only a span that holds the measure's start can be the one: the others are
         * passed by before their styles are loaded. */
        if (!looking || !existing.SpanHolds(here))
            continue;
        /* A style that sets the abbreviated name's position alone is cut out of the new
         * span as well: it is a start too, or its other settings would be lost there. */
        NtvPIStaffStyle current(existing.style);
        if (!current.Load() || !(current.mask & (STYLE_MASK_ABBREV_NAME | STYLE_MASK_ABBREV_POS)))
            continue;
        NtvPIRegion span;
        existing.GetRegion(span, /*clip=*/0);
        if (!span.Contains(here))
            continue;
        std::vector<uint8_t> block;
        if (!current.TakeSerialized(block))
            return 0;
        style.SetName(Longtitle::kPlaceholderStyleName);
        if (!style.Commit())
            return 0;
        /* A failed put-back reports itself; the pick then fails, not keeping a style
         * without the overrides it was to copy. */
        if (!style.PutAndCommitSerialized(block.data(), static_cast<int32_t>(block.size()), /*loadFirst=*/0,
                                          /*commit=*/1, /*mustLoad=*/0, /*work=*/nullptr, /*exactOnly=*/0))
            return 0;
        looking = false;
    }
    return 1;
}

/* Names the style by prefix and the staff's full name, and makes that full name its
 * abbreviated name, drawn where the full name is drawn: the staff's own position, else
 * the document's default. A failure replaces what the failing call raised since before. */
int GiveFullName(NtvPIStaffStyle &style, NtvPIStaff &staff, int16_t staffNumber, const std::string &prefix,
                 const NtvPIException *before)
{
    char name[NtvPIStaffStyle::kNameSize] = {};
    std::memcpy(name, prefix.data(), std::min(prefix.size(), sizeof(name) - 1));
    const size_t used = std::strlen(name);
    if (used + 1 < sizeof(name))
        staff.FullText().PlainText(name + used, static_cast<int32_t>(sizeof(name) - used));
    style.SetName(name);

    if (!style.SetAbbrevNameText(staff.FullText()) || !style.Commit()) {
        NtvPIException::FailStep(NtvPICreateEDataFailed(kSetNamesLocation, style.Tag()), before);
        return 0;
    }

    NtvPINamePos fromDefault(TAG_STAFF_FULL_POS, staffNumber);
    const NtvPINamePos *position = nullptr;
    if (staff.FullPos().IsLoaded() && (staff.FullPos().flags & NAMEPOS_FLAG_OWN)) {
        position = &staff.FullPos();
    } else {
        NtvPINamePosDefault byDefault;
        if (byDefault.Load()) {
            fromDefault.SetData(byDefault.DataPtr(), byDefault.DataSize());
            position = &fromDefault;
        }
    }
    if ((position && !style.SetAbbrevNamePos(*position, /*forceFlag=*/1)) || !style.Commit()) {
        NtvPIException::FailStep(NtvPISaveEDataFailed(kSetNamesLocation, style.Tag()), before);
        return 0;
    }
    return 1;
}

/* Names are cut to 48 bytes, so a style of the same name is reused only when it is the
 * same style, its texts equal byte for byte: the new style is then deleted and
 * styleNumber becomes the other's. styleNames is kept in step either way. */
int ReuseStyleOfSameName(NtvPIStaffStyle &style, NtvPIStaffStyleNames &styleNames, int16_t &styleNumber,
                         const NtvPIException *before)
{
    bool reused = false;
    bool deleteFailed = false;
    NtvPIScoreCache cache(NtvPIDoc::CurrentDocID());
    styleNames.ForEachNamed(style.name, styleNumber, [&](const NtvPIStaffStyle &other) {
        if (!style.IsSameStyle(other, cache))
            return true;
        if (style.Delete()) {
            styleNames.Remove(styleNumber, style.name);
            styleNumber = other.Cmper1();
            reused = true;
        } else {
            deleteFailed = true;
        }
        return false;
    });
    /* A delete deletes the style's texts and positions before the style itself: one that
     * stopped half way leaves a style without them, which must not be assigned. */
    if (deleteFailed) {
        NtvPIException::FailStep(NtvPIAppError(kSetNamesLocation, "Unable to delete a style of the same name"),
                                 before);
        return 0;
    }
    if (!reused)
        styleNames.Add(styleNumber, style.name);
    return 1;
}

/* Assigns the style to the staff over the region. The trim walk takes the styles' bits
 * from the walk over the styles already made, and the staff's assignments from the walk
 * of the first step, instead of reading them again (the deletes of a style of the same
 * name leave the assignments as they are). */
int AssignStyle(int16_t staffNumber, int16_t styleNumber, NtvPIRegion &region, NtvPIStaffStyleNames &styleNames,
                StaffAssignments &assignments)
{
    NtvPIStaffStyleAssign assign(staffNumber, /*inci=*/-1, /*copyFlags=*/3, nullptr, nullptr);
    assign.style = styleNumber;
    region.GetMeasRange(assign.span);
    assign.UseStyles(&styleNames.TrimBits());
    if (assignments.inOrder)
        assign.UseAssignments(&assignments.records);
    const NtvPIException *before = NtvPIException::Pending();
    if (!assign.Commit()) {
        NtvPIException::FailStep(NtvPICreateEDataFailed(kSetNamesLocation, assign.Tag()), before);
        return 0;
    }
    /* A failure the trim walk raised without stopping (an assignment whose style is
     * missing) fails the pick here, on the last staff as on any other. */
    return NtvPIException::FailurePending() ? 0 : 1;
}

} // namespace

int Longtitle::SetNamesByStyles(NtvPIRegion &region, int16_t measure, NtvPIStaffSystem &system, bool moved)
{
    if (moved) {
        const int16_t staff = region.SlotToStaff(region.start.slot);
        region = NtvPIRegion(staff, measure);
    }

    /* The system's own staff list, so that its groups can be changed for it alone. */
    const NtvPIException *before = NtvPIException::Pending();
    if (!(system.flags & SYSTEM_FLAG_OWN_LIST)) {
        const int16_t list = system.InstrumentListCmper();
        if (list < 0) {
            /* The page-view setting could not be read: copying nothing would empty the
             * system's list. The setting's load failure, pending already, is the one
             * reported. */
            NtvPIAppError(kSetNamesLocation, "Unable to optimize system").Raise();
            return 0;
        }
        if (list == system.Cmper1()) {
            /* The list it shows is the page-view list, numbered as its own list would
             * be: that list serves other systems too, so it cannot become this one's. */
            NtvPIAppError(kSetNamesLocation, "Unable to optimize system").Raise();
            return 0;
        }
        NtvPIInstrumentUsed own(system);
        if (!own.CopyFromList(list)) {
            NtvPIException::FailStep(NtvPIAppError(kSetNamesLocation, "Unable to optimize system"), before);
            return 0;
        }
        system.flags = static_cast<uint16_t>(system.flags | SYSTEM_FLAG_OWN_LIST);
        if (!system.Commit()) {
            NtvPIException::FailStep(NtvPISaveEDataFailed(kSetNamesLocation, system.Tag()), before);
            return 0;
        }
    } else {
        NtvPIInstrumentUsed entry(system);
        if (!entry.CopyGroupsFrom(/*sourceList=*/0)) {
            NtvPIException::FailStep(NtvPICreateEDataFailed(kSetNamesLocation, TAG_STAFF_GROUP), before);
            return 0;
        }
    }
    NTVPI_TRACE("the system has its own staff list");

    const int16_t list = system.InstrumentListCmper();
    const NtvPIDoc document;
    /* Every staff looks for a style of its name: the styles are walked once for all, and
     * only those named as this command names its styles are kept. */
    char prefix[NtvPIStaffStyle::kNameSize] = {};
    LoadText(prefix, static_cast<int16_t>(sizeof(prefix)), kStylePrefixString);
    NtvPIStaffStyleNames styleNames(prefix);
    for (int16_t slot = 1; slot < INT16_MAX; ++slot) {
        const int16_t staff = document.SlotToInst(slot, list);
        if (staff <= 0)
            break;
        if (!OverrideStaffName(staff, measure, region, styleNames))
            return 0;
    }
    if (!OverrideGroupNames(system))
        return 0;
    NTVPI_TRACE("styles assigned and groups renamed");
    return 1;
}

int Longtitle::OverrideStaffName(int16_t staffNumber, int16_t measure, NtvPIRegion &region,
                                 NtvPIStaffStyleNames &styleNames)
{
    NtvPIStaff staff(staffNumber, measure, /*load=*/1);
    if (NtvPIException::FailurePending())
        return 0;
    if (staff.flags22 & STAFF_FLAG22_LEAVE_ALONE)
        return 1;
    if (!staff.LoadNames()) {
        /* Without its names the staff would be passed over as one without names. */
        NtvPILoadEDataFailed(kSetNamesLocation, staff.FullText().Tag()).Raise();
        return 0;
    }
    if (staff.FullText().IsWhiteSpace() && staff.AbbrevText().IsWhiteSpace())
        return 1;

    NtvPIStaffStyle style;
    StaffAssignments assignments;
    if (!StartFromStyleInForce(staffNumber, measure, style, assignments))
        return 0;

    const NtvPIException *before = NtvPIException::Pending();
    if (!GiveFullName(style, staff, staffNumber, styleNames.Prefix(), before))
        return 0;

    int16_t styleNumber = style.Cmper1();
    if (!ReuseStyleOfSameName(style, styleNames, styleNumber, before))
        return 0;

    return AssignStyle(staffNumber, styleNumber, region, styleNames, assignments);
}

int Longtitle::OverrideGroupNames(NtvPIStaffSystem &system)
{
    NtvPIStaffGroup group(system.Cmper1(), /*groupNumber=*/-1, /*inci=*/0);
    while (group.LoadNext()) {
        group.AbbrevText().RawText().SetText(group.FullText().RawText().String());

        NtvPIGroupNamePosition position;
        bool havePosition = true;
        if (group.flags20 & GROUP_FLAG_OWN_FULL_POS) {
            position = group.FullNamePosition();
        } else {
            NtvPIGroupNamePosDefault byDefault;
            havePosition = byDefault.Load() != 0;
            if (havePosition)
                position = byDefault.Position();
        }
        if (havePosition)
            group.SetAbbrevNamePosition(position.value1, position.value2, position.code3, position.code2,
                                        position.flag);

        const NtvPIException *before = NtvPIException::Pending();
        if (!group.CommitNames() || !group.Commit()) {
            NtvPIException::FailStep(NtvPISaveEDataFailed(kSetNamesLocation, group.Tag()), before);
            return 0;
        }
    }
    if (group.IsLoaded()) {
        /* A group whose names did not load: the groups after it would keep their
         * abbreviated names. */
        NtvPILoadEDataFailed(kSetNamesLocation, group.Tag()).Raise();
        return 0;
    }
    return 1;
}
