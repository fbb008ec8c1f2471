#include "plugin/command/Longtitle.h"

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIException.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/data/NtvPITrace.h"
#include "plugin/model/NtvPIMeas.h"
#include "plugin/model/NtvPIRegion.h"
#include "plugin/model/NtvPIStaffSystem.h"
#include "sdk/NtvVersion.h"

int Longtitle::ProcessCommand(NtvHostRegion *, NtvHostRegion *)
{
    const NtvPIRegion work(m_workRegion);
    const int16_t staff = work.SlotToStaff(work.start.slot);
    const int16_t measure = work.start.measure;
    NtvPIRegion cell(staff, measure);

    char description[256];
    GetEditDescription(description, static_cast<int16_t>(sizeof(description)), &cell, /*stringID=*/0);
    if (!NtvPIHost::FX_StartNotaviaEdit(description, NTV_CALL_VERSION)) {
        /* Without an edit nothing could be undone or put back: change nothing. */
        NtvPIAppError(kProcessCommandLocation, "The host did not open an edit.").Raise();
        NtvPIException::ReportPendingFailure();
        return 0;
    }
    NTVPI_TRACE(description);

    int result = SetNames(cell);
    if (result) {
        if (NtvPIHost::FX_EndNotaviaEdit(NTV_CALL_VERSION)) {
            NTVPI_TRACE("edit ended");
        } else {
            /* The host did not keep the change: it is cancelled below and the pick says
             * so, rather than answering success for a change that is gone. */
            NtvPIAppError(kProcessCommandLocation, "The host did not end the edit; nothing was changed.").Raise();
            result = 0;
        }
    }
    /* After the end of the edit, so that a refused end is reported in the same one
     * message as any other failure of the pick (the first one raised). */
    NtvPIException::ReportPendingFailure();
    if (!result) {
        NtvPIHost::FX_CancelNotaviaEdit(NTV_CALL_VERSION);
        NTVPI_TRACE("edit cancelled");
    }
    return result;
}

int Longtitle::SetNames(NtvPIRegion &region)
{
    int16_t measure = region.start.measure;
    if (measure < 1) {
        /* A region that did not find its staff holds no measure (its failure is pending). */
        NtvPIAppError(kSetNamesLocation, "No measure to work on.").Raise();
        return 0;
    }

    NtvPIStaffSystem system(measure, /*updateLayout=*/1, /*firstSystem=*/1);
    if (!system.IsLoaded())
        return 0; /* no system holds the measure: its load failure is pending */

    if (measure != system.startMeas) {
        NTVPI_TRACE("the measure does not begin its system: asking");
        if (AlertUser(kQuestion, kNotAtSystemStartQuestion) != kAnswerYes)
            return 0;
        measure = system.startMeas;
    }
    if (measure == 1)
        return 0; /* the first system shows full names already */

    if (NtvPIModule::HostVersion() < NTV_VERSION_2011)
        return SetNamesByStyles(region, measure, system, measure != region.start.measure);

    NtvPIMeas meas(measure);
    if (!meas.IsLoaded())
        return 0; /* its load failure is pending */
    meas.flags1 |= MEAS_FLAG1_FULL_NAMES;
    meas.flags2 |= MEAS_FLAG2_FULL_NAMES;
    const NtvPIException *before = NtvPIException::Pending();
    if (!meas.Commit()) {
        NtvPIException::FailStep(
            NtvPIAppError(kSetNamesLocation, "Unable to commit meas flags in Notavia 2011 or higher"), before);
        return 0;
    }
    NTVPI_TRACE("full-names bits committed");
    return 1;
}
