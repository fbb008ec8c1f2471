/*
 * The MusicXML file a score was opened from, kept as read (the XML text or its zip
 * container) so that what a pick changed is written back into that very file: the
 * names displayed where the host now draws other names than the file shows, and every
 * other byte as it was.
 *
 * A score file made by import keeps its source under the key "musicxmlSource" (the
 * file's bytes in base64), so that a score file carries it through run and export.
 */
#ifndef NTV_APP_MUSICXML_NTVMUSICXMLSOURCE_H
#define NTV_APP_MUSICXML_NTVMUSICXMLSOURCE_H

#include <optional>
#include <ostream>
#include <string>

#include "app/musicxml/NtvMusicXmlScore.h"

class NtvHost;
class NtvHostDocument;
class NtvOutputFiles;

class NtvMusicXmlSource {
public:
    std::string m_name;  /* the file as named in messages */
    std::string m_bytes; /* as read: XML text, or a zip container */
    NtvMusicXmlScore m_score;

    /* The largest MusicXML file read, also as a score file's source (1 GiB). */
    static constexpr uint64_t kMaxSize = uint64_t{1} << 30;

    /* Reads the MusicXML file at path; throws NtvAppError (status 2). */
    static NtvMusicXmlSource Read(const std::string &path);

    /* Opens the score at path in host at hostVersion and answers its document: a
     * MusicXML file (known by its content, whatever its name), imported on the way, or a
     * score file. source becomes the MusicXML the score came from, when it has one.
     * Throws NtvAppError (status 2) with the refusal. */
    static NtvHostDocument &Open(NtvHost &host, const std::string &path, uint32_t hostVersion,
                                 std::optional<NtvMusicXmlSource> &source);

    /* Whether bytes are a zip container. */
    bool IsContainer() const;

    /* The source with the names that doc (opened from it, then picked) draws otherwise
     * than the source shows: at the first measure of each system that now draws the full
     * names where the source shows the abbreviations, every part's full name, and at the
     * next system's first measure the abbreviations again. As a zip container when
     * container (the other entries as they were), else the XML text. Unchanged, the
     * source's own bytes. */
    std::string Patched(const NtvHost &host, const NtvHostDocument &doc, bool container) const;

    /* score-file text with this source under "musicxmlSource"; throws NtvAppError when
     * the whole would pass the score file's size limit. */
    std::string WithSource(const std::string &scoreText) const;

    /* Stages an output of a run or an export at path, of the kind its name says: ".mxl"
     * a zip container, ".musicxml" or ".xml" MusicXML text, any other name MusicXML when
     * musicxml, else a score file. Without a source (a score file not from MusicXML),
     * MusicXML is the export of the document, with a warning of what it cannot hold.
     * scoreName names the score opened, in that warning. */
    static void Stage(NtvOutputFiles &files, const std::string &path, NtvHost &host, const NtvHostDocument &doc,
                      const NtvMusicXmlSource *source, const std::string &scoreName, bool musicxml);

    /* Writes the export of a document without a source to out, with its warnings (and
     * what it cannot hold) on standard error. */
    static void Export(const NtvHost &host, const NtvHostDocument &doc, const std::string &scoreName, std::ostream &out);
};

#endif
