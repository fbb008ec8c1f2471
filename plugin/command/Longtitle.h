/*
 * The module's one command: makes the system that holds the first selected measure
 * show the full names of its staves and groups.
 *
 * It keeps every default of NtvPI except the plug-in name and the processing step.
 */
#ifndef NTV_PLUGIN_COMMAND_LONGTITLE_H
#define NTV_PLUGIN_COMMAND_LONGTITLE_H

#include <cstdint>

#include "plugin/shell/NtvPI.h"

class NtvPIRegion;
class NtvPIStaffStyleNames;
class NtvPIStaffSystem;

class Longtitle : public NtvPI {
public:
    /* The command's resource id: its menu-name string and the base number of its
     * saved-settings records. */
    static constexpr int16_t kCommandID = 21400;
    static constexpr const char *kPluginName = "Longtitle";
    static constexpr const char *kDescription = "Force first selected measure to show full staff names.";

    Longtitle(HWND hostWindow, int16_t menuIndex) : NtvPI(hostWindow, kCommandID, menuIndex) {}

    const char *GetPluginName() override { return kPluginName; }
    /**
     * The processing step: works on the first staff of the work region at its first
     * measure, inside one host edit named by the edit description; the edit is ended
     * when SetNames succeeds and cancelled otherwise, and a pending failure is reported.
     * An edit the host does not end is a failure too: it is reported and cancelled.
     * 1 when the score was changed. The two region pointers are not read.
     */
    int ProcessCommand(NtvHostRegion *selection, NtvHostRegion *document) override;
    /**
     * Makes the system that holds the region's start measure show full names: asks
     * (question 21402) when the measure does not begin its system, leaves the first
     * system alone, and on hosts of 0x10000000 and later sets and commits the two
     * full-names bits of the system's first measure. 1 done, 0 not done.
     */
    int SetNames(NtvPIRegion &region);

    /* Texts of the command. */
    static constexpr int32_t kStylePrefixString = 21401;
    static constexpr const char *kPlaceholderStyleName = "$$$Longtitle$$$PLACEHOLDER$$$";
    static constexpr int32_t kNotAtSystemStartQuestion = 21402;
    static constexpr const char *kSetNamesLocation = "Longtitle::SetNames(NtvPIRegion &)";
    static constexpr const char *kProcessCommandLocation = "Longtitle::ProcessCommand";

private:
    /**
     * Hosts below 0x10000000: gives the system its own staff list, puts on every staff
     * of it a style whose abbreviated name is the staff's full name (text and position)
     * from measure on, and makes the list's groups show their full names in place of
     * the abbreviated ones. moved tells that the question moved the measure.
     */
    int SetNamesByStyles(NtvPIRegion &region, int16_t measure, NtvPIStaffSystem &system, bool moved);
    /** The style and assignment of one staff; 1 also when the staff is left alone.
     *  styleNames: the document's styles by name, shared by the staves of one pick. */
    int OverrideStaffName(int16_t staff, int16_t measure, NtvPIRegion &region, NtvPIStaffStyleNames &styleNames);
    /** The abbreviated names and positions of the groups of the system's own list. */
    int OverrideGroupNames(NtvPIStaffSystem &system);
};

#endif
