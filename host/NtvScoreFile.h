/*
 * Score files: JSON documents that the host stand-in opens and saves.
 *
 * A file holds one score, and optionally further scores under "documents". Each score
 * is either the readable part (measures, staves, groups, ...), which is compiled into
 * records in the layouts of the host version the program runs as, or the lossless
 * "records" part (host version, then every stored record as tag, key words and bytes),
 * which is loaded as it stands. Saving always writes the lossless part, so a saved
 * score reloads to the same bytes. docs/score-format.md describes every key.
 *
 * Loading either opens every document of the file or none: a refusal closes what was
 * opened and names what is wrong and where ("score.json: staves[2].id: ..."). Readable
 * names are UTF-8 in the file and the host's code page (NtvCodePage) inside.
 *
 * The work is done by job: NtvScoreKeyCheck reads the text for keys given twice and
 * nesting too deep, NtvScoreCompiler compiles the readable part, NtvScoreRecords loads
 * the lossless part and NtvScoreWriter writes it; NtvScoreJson checks each value read.
 */
#ifndef NTV_HOST_NTVSCOREFILE_H
#define NTV_HOST_NTVSCOREFILE_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class NtvHost;

class NtvScoreFile {
public:
    /* Reads the file at path (at most kMaxFileSize bytes, also from a device or a pipe)
     * and opens its documents in the host at hostVersion; the first becomes current.
     * On refusal: false, error set, no document left open. */
    static bool Load(NtvHost &host, const std::string &path, uint32_t hostVersion, std::string &error);
    /* The same from text; name is used in messages in place of the path. */
    static bool LoadText(NtvHost &host, const std::string &text, const std::string &name, uint32_t hostVersion,
                         std::string &error, std::vector<int32_t> *opened = nullptr);

    /* The lossless form of every open document of the host, as JSON text; the host
     * program writes it with its other outputs. */
    static std::string SaveText(NtvHost &host);
    /* The same written to out, a record at a time. */
    static void Save(NtvHost &host, std::ostream &out);

    /* The deepest nesting of objects and arrays read: score files nest a few levels, so a
     * deeper file is refused, naming the place where it goes too deep. */
    static constexpr size_t kMaxDepth = 64;
    /* The largest score file read (256 MiB); a larger one is refused. */
    static constexpr uint64_t kMaxFileSize = uint64_t{256} << 20;
};

#endif
