/*
 * The end-to-end harness: runs the host program as a child process and reads what it
 * leaves behind.
 *
 * The program is a command prefix from the environment, split at spaces:
 * NTV_NOTAVIA (default: the native build's notavia) and NTV_NOTADEMO for the copy
 * under the host's other module name (default: notademo beside it). Under Wine these
 * are, for example, "/usr/lib/wine/wine64 /repo/build/win64/bin/NOTAVIA.EXE".
 * NTV_E2E_TIMEOUT (seconds, default 180) bounds each run; a run past it is killed.
 */
#ifndef NTV_TESTS_E2E_NTVE2E_H
#define NTV_TESTS_E2E_NTVE2E_H

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace NtvE2E {

struct RunResult {
    int status = -1;    /* exit status; -1 when killed or not started */
    std::string out;    /* standard output, line ends as "\n" */
    std::string err;    /* standard error, line ends as "\n" */
    std::string command; /* the command line, for messages */
};

enum class Program { Notavia, Notademo };

/* The command prefix of the program (from the environment or the default). */
std::vector<std::string> ProgramPrefix(Program program = Program::Notavia);
/* Runs the program with these arguments, in directory cwd (empty: the current one). */
RunResult RunProgram(const std::vector<std::string> &args, Program program = Program::Notavia,
              const std::string &cwd = "");

/* Runs notavia with a terminal as its standard input, on which the user types input
 * and then ends the input (POSIX only: the question is asked on the terminal there). */
RunResult RunOnTerminal(const std::vector<std::string> &args, const std::string &input);

/* The JSON in a file; fails the test (and answers null) when it is missing or bad. */
nlohmann::json ReadJson(const std::string &path);
std::string ReadText(const std::string &path);
void WriteText(const std::string &path, const std::string &text);
bool Exists(const std::string &path);

/* Whether the program under test is NOTAVIA.EXE under Wine (NTV_NOTAVIA names it): no
 * terminal question, no POSIX modes or devices. */
bool UnderWine();

/* A registry file (Registry Editor format) that holds saved settings of the command:
 * for each (number, name) the value "TSSC<number>" in the saved-settings key, a
 * 160-byte record header (total size, header size, version, name). */
std::string SavedSettingsRegistry(const std::vector<std::pair<int, std::string>> &settings);

/* A test with a fresh temporary folder, removed afterwards. */
class Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /* A path inside the test's folder. */
    std::string Path(const std::string &name) const { return m_dir + "/" + name; }
    const std::string &Dir() const { return m_dir; }

private:
    std::string m_dir;
};

/* Prints the command and both streams of a run in an assertion message. */
std::ostream &operator<<(std::ostream &os, const RunResult &result);

} // namespace NtvE2E

#endif
