/*
 * notavia demo [--host-version V] [--svg FILE]
 *
 * Opens the bundled orchestral score, picks the command at the first measure of the
 * system in the middle of the score, and shows that system before and after the pick:
 * as text on the terminal and as an SVG picture (FILE, by default notavia-demo.svg in
 * build/ when the current directory has one, else in the current directory).
 */
#ifndef NTV_APP_COMMANDS_NTVDEMOCOMMAND_H
#define NTV_APP_COMMANDS_NTVDEMOCOMMAND_H

#include "app/NtvAppArgs.h"

class NtvDemoCommand {
public:
    /* Returns the exit status; throws NtvAppError. */
    static int Run(NtvAppArgs &args);
};

#endif
