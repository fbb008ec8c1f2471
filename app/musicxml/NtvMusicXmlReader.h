/*
 * Reads a MusicXML score (score-partwise; plain, or compressed in its zip container)
 * into a NtvMusicXmlScore.
 *
 * A file that cannot be read as a score is refused as a whole with NtvAppError
 * (status 2) whose message names the file, the line and column, and what is wrong:
 * not XML, a zip without a score, a part list naming a part the score lacks, parts of
 * unequal length, more than the host can hold. What the host cannot carry (formatting
 * other than font and size, other accidentals, hidden names, ...) and what is mended
 * (part groups left open or stopped twice) goes to the score's warnings.
 */
#ifndef NTV_APP_MUSICXML_NTVMUSICXMLREADER_H
#define NTV_APP_MUSICXML_NTVMUSICXMLREADER_H

#include <string>

#include "app/musicxml/NtvMusicXmlScore.h"

class NtvMusicXmlReader {
public:
    /* The score in the file at path. */
    static NtvMusicXmlScore ReadFile(const std::string &path);
    /* The score in bytes (a zip container or XML); name stands for the file in messages. */
    static NtvMusicXmlScore Read(std::string bytes, const std::string &name);
    /* The XML text of the score in a zip container; name ("FILE") becomes "FILE/ENTRY". */
    static std::string Unzip(const std::string &bytes, std::string &name);
};

#endif
