/*
 * notavia export SCORE [--host-version V] [--musicxml FILE]
 *
 * Opens the score and writes it as MusicXML (NtvMusicXmlWriter) as the host draws it,
 * to FILE or to standard output. `notavia run ... --musicxml FILE` writes the score
 * the same way after the pick. What MusicXML cannot carry is listed on standard error.
 */
#ifndef NTV_APP_NTVEXPORTCOMMAND_H
#define NTV_APP_NTVEXPORTCOMMAND_H

#include <string>

#include "app/NtvAppArgs.h"

class NtvHost;
class NtvHostDocument;
class NtvOutputFiles;

class NtvExportCommand {
public:
    /* Returns the exit status; throws NtvAppError. */
    static int Run(NtvAppArgs &args);

    /* Stages the document, as the host draws it now, as MusicXML at path among files
     * (written when files commit) and prints the warnings on standard error. */
    static void Stage(NtvOutputFiles &files, const std::string &path, const NtvHost &host,
                      const NtvHostDocument &document);
};

#endif
