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

class Longtitle : public NtvPI {
public:
    /* The command's resource id: its menu-name string and the base number of its
     * saved-settings records. */
    static constexpr int16_t kCommandID = 21400;
    static constexpr const char *kPluginName = "Longtitle";
    static constexpr const char *kDescription = "Force first selected measure to show full staff names.";

    Longtitle(HWND hostWindow, int16_t menuIndex) : NtvPI(hostWindow, kCommandID, menuIndex) {}

    const char *GetPluginName() override { return kPluginName; }
    /** The processing step; answers 0 (nothing done) and changes nothing for now. */
    int ProcessCommand(NtvHostRegion *selection, NtvHostRegion *document) override;
};

#endif
