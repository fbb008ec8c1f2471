/*
 * notavia render SCORE [--host-version V] [--svg FILE]
 *
 * Opens the score and prints what the host draws (every system with the staff and
 * group names shown); --svg also writes the SVG picture to FILE. No module is loaded.
 */
#ifndef NTV_APP_COMMANDS_NTVRENDERCOMMAND_H
#define NTV_APP_COMMANDS_NTVRENDERCOMMAND_H

#include "app/NtvAppArgs.h"

class NtvRenderCommand {
public:
    /* Returns the exit status; throws NtvAppError. */
    static int Run(NtvAppArgs &args);
};

#endif
