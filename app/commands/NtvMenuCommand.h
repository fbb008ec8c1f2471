/*
 * notavia menu [--host-version V] [--registry FILE] [--select M[:SLOT][-M[:SLOT]]]
 *              [--report FILE]
 *
 * Loads the module as the host does at start-up (version, init), opens a small
 * built-in score with the selection given (none without --select), lists the menu
 * items 0, 1, ... until the module answers 0, asks each item's menu status and
 * prints the items: index, text, enabled state and description. --report writes the
 * same as JSON ({"hostVersion", "moduleVersion", "hostFlags", "menu": [{"index",
 * "text", "description", "enabled"}]}).
 */
#ifndef NTV_APP_COMMANDS_NTVMENUCOMMAND_H
#define NTV_APP_COMMANDS_NTVMENUCOMMAND_H

#include "app/NtvAppArgs.h"

class NtvMenuCommand {
public:
    /* Returns the exit status; throws NtvAppError. */
    static int Run(NtvAppArgs &args);
};

#endif
