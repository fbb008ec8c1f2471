/*
 * notavia import SCORE.musicxml|SCORE.mxl [--out FILE]
 *
 * Reads a MusicXML score (NtvMusicXmlReader) and writes it as a readable score file:
 * to FILE, or to standard output without --out. The score is opened in the host
 * before anything is written, so what is written is a score the host opens. What the
 * host cannot carry is listed on standard error as warnings; a refused file writes
 * nothing and exits with status 2.
 */
#ifndef NTV_APP_COMMANDS_NTVIMPORTCOMMAND_H
#define NTV_APP_COMMANDS_NTVIMPORTCOMMAND_H

#include "app/NtvAppArgs.h"

class NtvImportCommand {
public:
    /* Returns the exit status; throws NtvAppError. */
    static int Run(NtvAppArgs &args);
};

#endif
