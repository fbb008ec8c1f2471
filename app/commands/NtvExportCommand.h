/*
 * notavia export SCORE [--host-version V] [--musicxml FILE]
 *
 * Opens the score and writes it as MusicXML to FILE (a zip container when it ends in
 * .mxl) or to standard output: a score from MusicXML (the file itself, or a score file
 * that keeps its source) as that file with the names the host now draws otherwise
 * (NtvMusicXmlSource), any other score as the host draws it (NtvMusicXmlWriter), with
 * what MusicXML cannot carry listed on standard error.
 */
#ifndef NTV_APP_COMMANDS_NTVEXPORTCOMMAND_H
#define NTV_APP_COMMANDS_NTVEXPORTCOMMAND_H

#include <string>

#include "app/NtvAppArgs.h"


class NtvExportCommand {
public:
    /* Returns the exit status; throws NtvAppError. */
    static int Run(NtvAppArgs &args);

};

#endif
