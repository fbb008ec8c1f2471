/*
 * The writer of score files: every open document of the host in the lossless form
 * (host version, then every stored record as tag, key words and hex bytes), streamed a
 * record at a time, so that a saved score reloads to the same bytes.
 */
#ifndef NTV_HOST_NTVSCOREWRITER_H
#define NTV_HOST_NTVSCOREWRITER_H

#include <ostream>
#include <string>

class NtvHost;
class NtvHostDocument;

class NtvScoreWriter {
public:
    /* Writes every open document of host to out; the first holds the others under
     * "documents" and the host's page view and part. */
    static void Write(NtvHost &host, std::ostream &out);

private:
    /* The keys of one document at indent; first adds the host's settings. */
    static void WriteDocument(std::ostream &out, NtvHostDocument &doc, NtvHost &host, bool first,
                              const std::string &indent);
};

#endif
