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
#include <utility>
#include <vector>

/** The outputs of one run, written all or nothing. Each output goes to a temporary file
 *  beside its target; Commit renames them all into place only when every one was written.
 *  A replaced file keeps its mode. A character device (/dev/null, a terminal) is written
 *  directly, since it cannot be replaced; any other target that is not a regular file is
 *  refused. No output may name one of the run's inputs unless it is staged as replacing
 *  it. */
class NtvOutputFiles {
public:
    NtvOutputFiles() = default;
    NtvOutputFiles(const NtvOutputFiles &) = delete;
    NtvOutputFiles &operator=(const NtvOutputFiles &) = delete;

    /** Whether an output may replace an input of its own kind (a pick's saved score the
     *  score it read); no output may replace an input of another kind. */
    enum class OverInput { Refuse, Replace };

    /** Names an input file of the run (what: "score", "registry"), which no output may
     *  replace unless it is of the same kind and staged with OverInput::Replace. A missing
     *  file is no input. */
    void Input(const std::string &path, const std::string &what);
    /** Stages bytes for path; what names it in messages ("score", "report", "picture",
     *  "registry", "MusicXML"). Throws NtvAppError (status 2) for an empty path, a path
     *  staged twice, an input refused as target, or a target that is neither a regular file
     *  nor a character device. */
    void Add(const std::string &path, std::string bytes, const std::string &what,
             OverInput overInput = OverInput::Refuse);
    /** Refuses now what Add would refuse for path, without staging it: a command checks
     *  its outputs' names before work that a refusal would waste (a pick, a question). */
    void Check(const std::string &path, const std::string &what, OverInput overInput = OverInput::Refuse);
    /** Opens the temporary file of path now and answers a stream to it, for an output too
     *  large to hold in memory; Commit flushes, checks and renames it with the others.
     *  Refuses what Add refuses. */
    std::ostream &Open(const std::string &path, const std::string &what, OverInput overInput = OverInput::Refuse);
    /** Writes every staged output to its temporary file (flushed to disk), then renames each
     *  into place. A failure before the renames removes the temporaries, leaves every target as
     *  it was, and throws NtvAppError (status 2) naming the file and the system's reason. */
    void Commit();
    /** Flushes standard output (C and C++ streams) and checks that everything written to it
     *  arrived; throws NtvAppError (status 2) with the system's reason when it did not. */
    static void CheckStandardOutput();
    /** Removes temporaries that a failed or abandoned run left. */
    ~NtvOutputFiles();

private:
    struct Output {
        std::string path;      // the target as given, for messages
        std::string target;    // the file renamed over (a link's destination)
        std::string temporary; // beside target; empty until created
        bool direct = false;   // a character device or a read pipe, written in place
        std::string what;
        std::string bytes;
        std::unique_ptr<std::ofstream> stream; // set for an output opened as a stream
        std::shared_ptr<void> pipeHeld;        // a pipe's writing end, held until the output goes
    };

    /* probe: whether a pipe is opened to see that a program reads it (and held open, so
     * that the reader does not meet the end of its input before the output is written). */
    Output &Stage(const std::string &path, const std::string &what, OverInput overInput, bool probe = true);
    void WriteDirect(Output &output);
    void CreateTemporary(Output &output);
    void RemoveTemporaries();

    std::vector<Output> m_outputs;
    std::vector<std::pair<std::string, std::string>> m_inputs;  // path, what
    std::vector<std::pair<std::string, std::string>> m_checked; // target, what: names Check took
};

#endif
