/*
 * notavia run SCORE [--host-version V] [--select M[:SLOT][-M[:SLOT]][,...]] [--menu N]
 *             [--answer yes|no|close] [--dont-show-again] [--shift] [--undo]
 *             [--registry FILE] [--out FILE] [--report FILE] [--render text|svg]
 *             [--svg FILE] [--trace] [--fault FUNCTION:K] [--missing FUNCTION]
 *
 * Opens the score, and for each selection of --select in turn (commas part them) sets it
 * and picks menu item N (0 by default) as the host would (NtvPick); prints what happened
 * (on standard error when --render puts the picture on standard output), and then: --out
 * saves the score as it is now, --report writes the report (NtvReport), --render prints
 * what the host draws (text or SVG) and --svg writes the SVG picture to a file. Each is
 * written a system at a time; the files (and the --registry write-back) are put in place
 * all or none (NtvOutputFiles), and no output but --out may name the score. A score or
 * selection that is refused stops the run before the module is loaded, with nothing
 * written. Exit status 0 when a pick changed the score, 1 when none did.
 */
#ifndef NTV_APP_COMMANDS_NTVRUNCOMMAND_H
#define NTV_APP_COMMANDS_NTVRUNCOMMAND_H

#include <string>

#include "app/NtvAppArgs.h"
#include "sdk/NtvRegion.h"

class NtvHostDocument;

class NtvRunCommand {
public:
    /* Returns the exit status; throws NtvAppError. */
    static int Run(NtvAppArgs &args);

    /* The selection written M[:SLOT][-M[:SLOT]] as a region of the document; throws
     * NtvAppError (usage) when it lies outside the score. */
    static NtvHostRegion Selection(const NtvHostDocument &document, const std::string &text);
};

#endif
