// What the commands write: standard output checked, a product on it alone, no output
// over an input, and devices written where they are.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/NtvE2E.h"

namespace {

using NtvE2E::RunProgram;

const char *const kScore = R"json({
  "measures": 12,
  "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." } ]
})json";

using NtvE2E::UnderWine;

std::string Quoted(const std::string &word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class Outputs : public NtvE2E::Test {
protected:
    void SetUp() override
    {
        NtvE2E::Test::SetUp();
        NtvE2E::WriteText(Path("score.json"), kScore);
    }
    /* Runs notavia with standard output into stdoutPath; answers the exit status and
     * leaves standard error in err.txt. */
    int RunInto(const std::vector<std::string> &args, const std::string &stdoutPath)
    {
        std::string command;
        for (const std::string &word : NtvE2E::ProgramPrefix())
            command += Quoted(word) + " ";
        for (const std::string &word : args)
            command += Quoted(word) + " ";
        command += ">" + Quoted(stdoutPath) + " 2>" + Quoted(Path("err.txt"));
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Into a full disk every command fails with status 2 and says so; run writes none of
// its files then.
TEST_F(Outputs, AFailedStandardOutputIsStatusTwo)
{
    if (UnderWine())
        GTEST_SKIP() << "/dev/full is a Linux device";
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},
        {"render", Path("score.json")},
        {"export", Path("score.json")},
        {"run", Path("score.json"), "--registry", Path("prefs.reg"), "--select", "5", "--out", Path("out.json")},
        {"run", Path("score.json"), "--registry", Path("prefs.reg"), "--select", "5", "--render", "svg", "--report",
         Path("report.json")},
    };
    for (const auto &args : commands) {
        EXPECT_EQ(RunInto(args, "/dev/full"), 2) << args[0];
        EXPECT_NE(NtvE2E::ReadText(Path("err.txt")).find("notavia: cannot write to standard output"),
                  std::string::npos)
            << args[0] << ": " << NtvE2E::ReadText(Path("err.txt"));
    }
    EXPECT_FALSE(NtvE2E::Exists(Path("out.json")));
    EXPECT_FALSE(NtvE2E::Exists(Path("report.json")));
    EXPECT_FALSE(NtvE2E::Exists(Path("prefs.reg")));
}

// A reader that stops early (a pager quit, "| head") fails the run like a full disk:
// status 2 with the reason, and no saved score or staged temporary left behind.
TEST_F(Outputs, AReaderThatStopsEarlyFailsTheRunAndLeavesNoFile)
{
    if (UnderWine())
        GTEST_SKIP() << "POSIX pipes";
    // Enough systems that the picture overfills the pipe once its reader is gone.
    NtvE2E::WriteText(Path("long.json"), R"json({ "measures": 4000, "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." } ] })json");
    std::string command = "{ ";
    for (const std::string &word : NtvE2E::ProgramPrefix())
        command += Quoted(word) + " ";
    for (const std::string &word : {std::string("run"), Path("long.json"), std::string("--select"), std::string("5"),
                                    std::string("--out"), Path("out.json"), std::string("--render"), std::string("svg")})
        command += Quoted(word) + " ";
    command += "2>" + Quoted(Path("err.txt")) + "; echo $? >" + Quoted(Path("status.txt")) + "; } | head -c 10 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(NtvE2E::ReadText(Path("status.txt")), "2\n");
    EXPECT_NE(NtvE2E::ReadText(Path("err.txt")).find("notavia: cannot write to standard output"), std::string::npos)
        << NtvE2E::ReadText(Path("err.txt"));
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(Dir()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"err.txt", "long.json", "score.json", "status.txt"}));
}

// A run stopped by a signal while its files are staged (Ctrl-C, a terminal closed, a
// kill) removes its temporaries on the way out; the targets stay as they were.
TEST_F(Outputs, ARunStoppedBySignalLeavesNoTemporary)
{
    if (UnderWine())
        GTEST_SKIP() << "POSIX signals";
    NtvE2E::WriteText(Path("long.json"), R"json({ "measures": 4000, "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." } ] })json");
    NtvE2E::WriteText(Path("out.json"), "kept");
    const auto temporaries = [&] {
        std::vector<std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(Dir()))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    };
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // The picture goes into a pipe nobody reads, so the run waits with its files staged.
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        std::vector<std::string> words = NtvE2E::ProgramPrefix();
        for (const char *word : {"run", "--select", "5", "--render", "svg"})
            words.push_back(word);
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(words.size()) - 4, Path("long.json"));
        for (const std::string &word : {std::string("--out"), Path("out.json"), std::string("--report"), Path("report.json")})
            words.push_back(word);
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(pipe[1], 1);
            ::close(2);
            ::close(pipe[0]);
            ::close(pipe[1]);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipe[1]);
        for (int tries = 0; temporaries().size() < 2 && tries < 600; ++tries)
            ::usleep(100 * 1000);
        EXPECT_EQ(temporaries().size(), 2u) << "the run stages its saved score and its report";
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipe[0]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(temporaries(), std::vector<std::string>());
        EXPECT_EQ(NtvE2E::ReadText(Path("out.json")), "kept");
        EXPECT_FALSE(NtvE2E::Exists(Path("report.json")));
    }
}

// With --render the picture or listing is all that standard output holds; what the run
// says goes to standard error.
TEST_F(Outputs, ARenderedProductHasStandardOutputToItself)
{
    const auto svg = RunProgram({"run", Path("score.json"), "--registry", Path("prefs.reg"), "--select", "5",
                                 "--render", "svg", "--svg", Path("picture.svg")});
    ASSERT_EQ(svg.status, 0) << svg;
    EXPECT_EQ(svg.out.rfind("<?xml", 0), 0u) << svg;
    EXPECT_EQ(svg.out, NtvE2E::ReadText(Path("picture.svg")));
    EXPECT_NE(svg.err.find("edit: \"Longtitle 5\" ended"), std::string::npos) << svg;
    const auto text = RunProgram({"run", Path("score.json"), "--registry", Path("prefs.reg"), "--select", "5",
                                  "--render", "text"});
    EXPECT_EQ(text.out.rfind("System 1 ", 0), 0u) << text;
    // The same picture as render draws of the saved score.
    RunProgram({"run", Path("score.json"), "--registry", Path("prefs.reg"), "--select", "5", "--out",
                Path("out.json"), "--svg", Path("run.svg")});
    RunProgram({"render", Path("out.json"), "--svg", Path("render.svg")});
    const std::string run = NtvE2E::ReadText(Path("run.svg")), render = NtvE2E::ReadText(Path("render.svg"));
    EXPECT_EQ(run.substr(run.find("<g")), render.substr(render.find("<g"))) << "only the titles differ";
}

// No output may name what the command reads, however it is spelled; the file stays.
TEST_F(Outputs, ATypoCannotReplaceAnInput)
{
    NtvE2E::WriteText(Path("prefs.reg"), "Windows Registry Editor Version 5.00\r\n");
    const std::string score = Path("score.json"), dotted = Dir() + "/./score.json";
    std::vector<std::vector<std::string>> commands = {
        {"render", score, "--svg", dotted},
        {"run", score, "--select", "5", "--report", score},
        {"run", score, "--select", "5", "--svg", score},
        {"run", score, "--select", "5", "--registry", Path("prefs.reg"), "--report", Path("prefs.reg")},
        {"run", score, "--select", "5", "--registry", Path("prefs.reg"), "--out", Path("prefs.reg")},
    };
    if (!UnderWine()) // the Windows program has no MusicXML
        commands.push_back({"export", score, "--musicxml", score});
    for (const auto &args : commands) {
        const auto result = RunProgram(args);
        EXPECT_EQ(result.status, 2) << result;
        EXPECT_NE(result.err.find("file this run reads; it would be replaced"), std::string::npos) << result;
        EXPECT_EQ(result.out.find("picked item"), std::string::npos) << "refused only after the pick\n" << result;
        EXPECT_EQ(NtvE2E::ReadText(score), kScore) << result;
        EXPECT_EQ(NtvE2E::ReadText(Path("prefs.reg")), "Windows Registry Editor Version 5.00\r\n") << result;
    }
    // A folder that is not there is refused before the pick as well.
    const auto missing = RunProgram({"run", score, "--select", "5", "--out", Path("no-such-folder") + "/out.json"});
    EXPECT_EQ(missing.status, 2) << missing;
    EXPECT_NE(missing.err.find("cannot write the score file"), std::string::npos) << missing;
    EXPECT_EQ(missing.out.find("picked item"), std::string::npos) << "refused only after the pick\n" << missing;
    // A pick's own saved score may replace the score it read.
    EXPECT_EQ(RunProgram({"run", score, "--select", "5", "--out", dotted}).status, 0);
    EXPECT_NE(NtvE2E::ReadText(score).find("\"records\""), std::string::npos);
}

// A character device is written in place; other files that are no regular file are
// refused by what they are.
TEST_F(Outputs, DevicesAreWrittenAndOtherSpecialFilesRefused)
{
    if (UnderWine())
        GTEST_SKIP() << "POSIX devices";
    const auto devices = RunProgram({"run", Path("score.json"), "--registry", Path("prefs.reg"), "--select", "5",
                                     "--report", "/dev/null", "--svg", "/dev/null", "--out", Path("out.json")});
    EXPECT_EQ(devices.status, 0) << devices;
    EXPECT_TRUE(NtvE2E::Exists(Path("out.json")));
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    const auto pipe = RunProgram({"render", Path("score.json"), "--svg", Path("pipe")});
    EXPECT_EQ(pipe.status, 2) << pipe;
    EXPECT_NE(pipe.err.find("cannot write the picture file " + Path("pipe") + ": it is a named pipe that no program reads"),
              std::string::npos)
        << pipe;
    // A program that reads the pipe to its end gets the whole output: the run's checks of
    // the pipe do not end the reader's input early.
    ASSERT_EQ(::mkfifo(Path("read-pipe").c_str(), 0600), 0);
    std::thread reader([&] { std::system(("cat '" + Path("read-pipe") + "' > '" + Path("got.json") + "'").c_str()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the reader waits in its open
    const auto read = RunProgram({"run", Path("score.json"), "--select", "5", "--report", Path("read-pipe"),
                                  "--svg", Path("picture.svg")});
    reader.join();
    EXPECT_EQ(read.status, 0) << read;
    EXPECT_NE(NtvE2E::ReadText(Path("got.json")).find("\"systems\""), std::string::npos) << read;
    // Two outputs of one name are refused before the pick, as a name of the score is.
    const auto twice = RunProgram({"run", Path("score.json"), "--select", "5", "--report", Path("x.json"), "--svg",
                                   Path("x.json")});
    EXPECT_EQ(twice.status, 2) << twice;
    EXPECT_NE(twice.err.find("is also the report file"), std::string::npos) << twice;
    EXPECT_EQ(twice.out.find("picked item"), std::string::npos) << "refused only after the pick\n" << twice;
}

} // namespace
