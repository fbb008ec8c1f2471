/*
 * The module's one command: makes the system that holds the first selected measure
 * show the full names of its staves and groups.
 *
 * It keeps every default of NtvPI except the plug-in name and the processing step.
 */
#ifndef NTVPI_COMMAND_LONGTITLE_H
#define NTVPI_COMMAND_LONGTITLE_H

#include <cstdint>

#include "plugin/shell/NtvPI.h"

class NtvPIRegion;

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
    static constexpr int32_t kNotAtSystemStartQuestion = 21402;
    static constexpr const char *kSetNamesLocation = "Longtitle::SetNames(NtvPIRegion &)";
    static constexpr const char *kProcessCommandLocation = "Longtitle::ProcessCommand";
};

#endif
