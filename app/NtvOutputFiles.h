/*
 * The outputs of one host-program run (score, report, picture, registry write-back),
 * written all or nothing so that a failed run never leaves a file half written or
 * replaced while another output failed.
 */
#ifndef NTV_APP_NTVOUTPUTFILES_H
#define NTV_APP_NTVOUTPUTFILES_H

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

/** The outputs of one run, written all or nothing. Each output goes to a temporary file
 *  beside its target; Commit renames them all into place only when every one was written.
 *  A replaced file keeps its mode. */
class NtvOutputFiles {
public:
    NtvOutputFiles() = default;
    NtvOutputFiles(const NtvOutputFiles &) = delete;
    NtvOutputFiles &operator=(const NtvOutputFiles &) = delete;

    /** Stages bytes for path; what names it in messages ("score", "report", "picture",
     *  "registry", "MusicXML"). Throws NtvAppError (status 2) for an empty path or a path staged twice. */
    void Add(const std::string &path, std::string bytes, const std::string &what);
    /** Opens the temporary file of path now and answers a stream to it, for an output too
     *  large to hold in memory; Commit flushes, checks and renames it with the others. */
    std::ostream &Open(const std::string &path, const std::string &what);
    /** Writes every staged output to its temporary file (flushed to disk), then renames each
     *  into place. A failure before the renames removes the temporaries, leaves every target as
     *  it was, and throws NtvAppError (status 2) naming the file and the system's reason. */
    void Commit();
    /** Removes temporaries that a failed or abandoned run left. */
    ~NtvOutputFiles();

private:
    struct Output {
        std::string path;      // the target as given, for messages
        std::string target;    // the file renamed over (a link's destination)
        std::string temporary; // beside target; empty until created
        std::string what;
        std::string bytes;
        std::unique_ptr<std::ofstream> stream; // set for an output opened as a stream
    };

    Output &Stage(const std::string &path, const std::string &what);
    void CreateTemporary(Output &output);
    void RemoveTemporaries();

    std::vector<Output> m_outputs;
};

#endif
