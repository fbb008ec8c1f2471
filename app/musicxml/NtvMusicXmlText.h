/*
 * Names between MusicXML and the host's raw texts.
 *
 * MusicXML writes a displayed name as runs: texts, each with its font family and size,
 * and accidental signs between them. The host keeps a name as one string with text
 * tags: ^font(NAME) and ^size(N) change the font and size from that point on, ^flat()
 * and ^sharp() draw the signs. Score files hold that string in UTF-8; the host holds
 * it in its code page.
 */
#ifndef NTV_APP_MUSICXML_NTVMUSICXMLTEXT_H
#define NTV_APP_MUSICXML_NTVMUSICXMLTEXT_H

#include <string>
#include <vector>

/* One run of a displayed name: text (UTF-8) in a font and size (empty: unchanged), or,
 * with accidental set ("flat", "sharp", ...), one sign. */
struct NtvMusicXmlRun {
    std::string text;
    std::string font;
    std::string size;
    std::string accidental;
};

class NtvMusicXmlText {
public:
    /* The runs as a score-file name: tags for each change of font or size and for the
     * signs, text in UTF-8. What the host's code page cannot hold becomes "?", and each
     * thing not carried adds a line to warnings (prefixed by where). */
    static std::string ToScoreText(const std::vector<NtvMusicXmlRun> &runs, const std::string &where,
                                   std::vector<std::string> &warnings);

    /* A score-file name (UTF-8 with tags) as runs: each ^font and ^size starts a run
     * with that font or size, ^flat and ^sharp are sign runs; other tags are not
     * carried and add a line to warnings. A caret that starts no complete tag is text. */
    static std::vector<NtvMusicXmlRun> FromScoreText(const std::string &text, const std::string &where,
                                                     std::vector<std::string> &warnings);

    /* The text of the runs with the signs as "♭" and "♯". */
    static std::string Plain(const std::vector<NtvMusicXmlRun> &runs);

    /* Whether name ends in suffix (lower case), letters compared without case: a file
     * name's extension, ".mxl" or ".MXL". */
    static bool EndsWith(const std::string &name, const char *suffix);
};

#endif
