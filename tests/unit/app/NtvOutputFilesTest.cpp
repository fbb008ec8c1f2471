// A run's outputs: written all or nothing, beside their targets, modes kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/NtvAppError.h"
#include "app/NtvOutputFiles.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own. The tests count the entries in it to find leftovers,
// so a test must put nothing there that its expected count leaves out.
class NtvOutputFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("ntv-output-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder of the same name, and its files would spoil
        // the counts.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code ignored;
        // Without the owner's rights the folder could not be emptied. Both calls take an error
        // code, so a failed cleanup does not throw out of TearDown.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_dir, ignored);
    }
    std::string Path(const std::string &name) const { return (m_dir / name).string(); }
    static std::string Read(const std::string &path) {
        // Binary mode keeps line ends as they are on Windows. A file that cannot be opened reads
        // as "", the same as an empty one.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string &path, const std::string &bytes) {
        // The unnamed stream is closed at the end of the statement, so the bytes are in the file
        // before the next line runs.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Counts every entry directly in the folder, directories and pipes included. Temporaries are
    // written beside their targets, so one left behind raises the count.
    size_t FileCount() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
};

TEST_F(NtvOutputFilesTest, CommitWritesStagedAndStreamedOutputs) {
    Write(Path("score.json"), "old score");
    NtvOutputFiles outputs;
    outputs.Add(Path("score.json"), "new score", "score");
    // Add takes the finished bytes, while Open hands out a stream to write to; both wait for the
    // same Commit.
    outputs.Open(Path("report.txt"), "report") << "line 1\n" << "line 2\n";
    // Nothing is in place before the commit.
    EXPECT_EQ(Read(Path("score.json")), "old score");
    EXPECT_FALSE(fs::exists(Path("report.txt")));
    outputs.Commit();
    EXPECT_EQ(Read(Path("score.json")), "new score");
    EXPECT_EQ(Read(Path("report.txt")), "line 1\nline 2\n");
    EXPECT_EQ(FileCount(), 2u) << "a temporary file was left";
}

TEST_F(NtvOutputFilesTest, AFailedOutputLeavesEveryTargetAsItWas) {
    Write(Path("score.json"), "old score");
    // A directory at the target's path makes this output fail, whatever rights the test runs with.
    fs::create_directory(Path("report.txt"));
    NtvOutputFiles outputs;
    outputs.Add(Path("score.json"), "new score", "score");
    try {
        // Both calls are inside the try, so the test holds whether the directory is noticed when
        // staged or at the commit.
        outputs.Add(Path("report.txt"), "report", "report");
        outputs.Commit();
        ADD_FAILURE() << "a directory was replaced";
    } catch (const NtvAppError &error) {
        EXPECT_EQ(error.Status(), 2);
        EXPECT_NE(std::string(error.what()).find("report file " + Path("report.txt")), std::string::npos)
            << error.what();
    }
    // The score was staged first and was fine by itself, yet it must not be replaced when the
    // output after it fails.
    EXPECT_EQ(Read(Path("score.json")), "old score");
    EXPECT_TRUE(fs::is_directory(Path("report.txt")));
    EXPECT_EQ(FileCount(), 2u) << "a temporary file was left";
}

TEST_F(NtvOutputFilesTest, AnAbandonedRunLeavesNoTemporary) {
    {
        // The inner scope ends without a Commit, so the destructor has to remove what was staged,
        // including the file behind the open stream.
        NtvOutputFiles outputs;
        outputs.Open(Path("big.txt"), "text") << "partial";
        outputs.Add(Path("score.json"), "x", "score");
    }
    EXPECT_EQ(FileCount(), 0u);
}

TEST_F(NtvOutputFilesTest, RefusesAnEmptyPathAndAPathStagedTwice) {
    NtvOutputFiles outputs;
    outputs.Add(Path("a.json"), "1", "score");
    // The third path goes through "." and differs as text but names the same file, so comparing
    // strings would not be enough.
    for (const std::string &path : {std::string(), Path("a.json"), (m_dir / "." / "a.json").string()}) {
        try {
            outputs.Add(path, "2", "report");
            ADD_FAILURE() << "accepted \"" << path << "\"";
        } catch (const NtvAppError &error) {
            EXPECT_EQ(error.Status(), 2);
        }
    }
    EXPECT_THROW(outputs.Open(Path("a.json"), "picture"), NtvAppError);
    // The refused calls must leave the first staging intact: a.json gets "1", not the "2" of the
    // later attempts.
    outputs.Commit();
    EXPECT_EQ(Read(Path("a.json")), "1");
}

TEST_F(NtvOutputFilesTest, AMissingFolderGivesTheSystemsReason) {
    NtvOutputFiles outputs;
    // Staging stands outside the try, so it has to accept the path; the missing folder is reported
    // by the commit.
    outputs.Add(Path("no/such/dir/a.json"), "1", "score");
    try {
        outputs.Commit();
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const NtvAppError &error) {
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
    }
}

// An input is no target, however it is named, unless the output replaces it in kind:
// a saved score may replace the score, a report may not, nor may a score the registry.
TEST_F(NtvOutputFilesTest, AnInputIsReplacedOnlyByItsOwnKind) {
    Write(Path("score.json"), "score");
    Write(Path("prefs.reg"), "registry");
    NtvOutputFiles outputs;
    outputs.Input(Path("score.json"), "score");
    outputs.Input(Path("prefs.reg"), "registry");
    // An input that does not exist may be named without an error. There is nothing to protect, so
    // a report may later be written to that path.
    outputs.Input(Path("missing.json"), "score");
    // In each row, what is the kind of the output and reads the kind of the input it would
    // overwrite. Replace is not enough when the kinds differ, as with a score over the registry,
    // and matching kinds are not enough under Refuse, as in the last row.
    const struct {
        std::string path, what;
        const char *reads;
        NtvOutputFiles::OverInput over;
    } refused[] = {
        {Path("score.json"), "report", "score", NtvOutputFiles::OverInput::Refuse},
        {(m_dir / "." / "score.json").string(), "picture", "score", NtvOutputFiles::OverInput::Refuse},
        {Path("prefs.reg"), "score", "registry", NtvOutputFiles::OverInput::Replace},
        {Path("score.json"), "score", "score", NtvOutputFiles::OverInput::Refuse},
    };
    for (const auto &c : refused) {
        try {
            outputs.Add(c.path, "x", c.what, c.over);
            ADD_FAILURE() << "the " << c.what << " may replace " << c.path;
        } catch (const NtvAppError &error) {
            EXPECT_NE(std::string(error.what()).find(std::string("is the ") + c.reads + " file this run reads"),
                      std::string::npos)
                << error.what();
        }
    }
    // Same path as in the refused rows, but now the kinds agree and Replace is given, so the same
    // object accepts it.
    outputs.Add(Path("score.json"), "saved score", "score", NtvOutputFiles::OverInput::Replace);
    outputs.Add(Path("missing.json"), "report", "report");
    outputs.Commit();
    EXPECT_EQ(Read(Path("score.json")), "saved score");
    EXPECT_EQ(Read(Path("prefs.reg")), "registry");
}

#if !defined(_WIN32)
// A character device is written where it is, after every file is ready, so a failing
// device leaves every file as it was; other special files are refused by what they are.
TEST_F(NtvOutputFilesTest, DevicesAreWrittenInPlaceAndOtherSpecialFilesRefused) {
    {
        NtvOutputFiles outputs;
        outputs.Add("/dev/null", "bytes", "report");
        // The device is named a second time in the same run; the rule against staging a path twice
        // does not hold for it.
        outputs.Open("/dev/null", "picture") << "streamed";
        outputs.Add(Path("score.json"), "score", "score");
        outputs.Commit();
        EXPECT_EQ(Read(Path("score.json")), "score");
    }
    {
        NtvOutputFiles outputs;
        outputs.Add(Path("report.json"), "report", "report");
        // On Linux each write to /dev/full fails as if the disk were full, which gives an output
        // that can be opened but not written.
        outputs.Add("/dev/full", "picture", "picture");
        EXPECT_THROW(outputs.Commit(), NtvAppError);
        EXPECT_FALSE(fs::exists(Path("report.json")));
    }
    // Opening a pipe for writing normally blocks until a reader comes, so a pipe without one must
    // be refused, not waited on.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    NtvOutputFiles outputs;
    for (const std::string &path : {Path("pipe"), m_dir.string()}) {
        try {
            outputs.Add(path, "x", "report");
            ADD_FAILURE() << "accepted " << path;
        } catch (const NtvAppError &error) {
            const std::string kind =
                path == m_dir.string() ? "a directory, not a regular file" : "a named pipe that no program reads";
            EXPECT_NE(std::string(error.what()).find(path + ": it is " + kind),
                      std::string::npos)
                << error.what();
        }
    }
    // The two entries are score.json from the first block and the pipe itself.
    EXPECT_EQ(FileCount(), 2u) << "a temporary file was left";
    // Once a program reads the pipe (as /dev/stdout into a pipeline), it is written where it is.
    const int reader = ::open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the read end open at once although nothing writes yet; a blocking open would
    // wait forever here.
    ASSERT_GE(reader, 0);
    {
        NtvOutputFiles piped;
        piped.Open(Path("pipe"), "picture") << "streamed";
        piped.Commit();
    }
    // The buffer is zeroed, so the 8 bytes of "streamed" are followed by a NUL and can be read as
    // a string.
    char buffer[16] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 8);
    EXPECT_EQ(std::string(buffer), "streamed");
    ::close(reader);
}

TEST_F(NtvOutputFilesTest, AReplacedFileKeepsItsModeAndALinkStays) {
    Write(Path("score.json"), "old");
    ::chmod(Path("score.json").c_str(), 0751);
    Write(Path("real.txt"), "old");
    fs::create_symlink(Path("real.txt"), Path("link.txt"));
    // The mask is strict on purpose: a new file asked for with 0666 becomes 0600, and 0751 would
    // become 0700 if the old mode were left to the mask. It belongs to the whole process, so it is
    // put back before the first ASSERT can leave the test.
    const mode_t mask = ::umask(077);
    NtvOutputFiles outputs;
    outputs.Add(Path("score.json"), "new", "score");
    outputs.Add(Path("link.txt"), "through the link", "report");
    outputs.Add(Path("fresh.txt"), "new file", "picture");
    outputs.Commit();
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(Path("score.json").c_str(), &status), 0);
    // 07777 drops the file type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0751u);
    // Renaming a temporary over link.txt would replace the link itself; the bytes have to land in
    // real.txt.
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_EQ(Read(Path("real.txt")), "through the link");
    ASSERT_EQ(::stat(Path("fresh.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u) << "a new file follows the umask";
}

TEST_F(NtvOutputFilesTest, AReadOnlyTargetIsRefusedAndKept) {
    Write(Path("score.json"), "old");
    ::chmod(Path("score.json").c_str(), 0444);
    /* The reason the commit gives, or "" when it replaced the file. */
    const auto commit = [&]() -> std::string {
        // The object lives inside the lambda, so its destructor has cleaned up before the reason
        // is used, also in the child, which leaves by _exit.
        NtvOutputFiles outputs;
        outputs.Add(Path("score.json"), "new", "score");
        try {
            outputs.Commit();
        } catch (const NtvAppError &error) {
            return error.what();
        }
        return "";
    };
    std::string reason;
    if (::geteuid() != 0) {
        reason = commit();
    } else {
        /* Root may write any file: the commit runs in a child that has given up root, as
         * a user whom the file's mode refuses and the folder's allows (a rename over the
         * file would succeed). */
        fs::permissions(m_dir, fs::perms::all);
        // The child has its own copy of memory, so the reason can only come back through a pipe.
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(channel[0]);
            const uid_t nobody = 65534;
            // The order matters: once the user id is changed, the process may no longer change its
            // groups or group id. Exit status 3 tells the parent that the rights could not be
            // given up.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                ::_exit(3);
            }
            const std::string said = commit();
            // A short write counts as a failure and ends in status 4. The child uses _exit so that
            // it runs neither the parent's exit handlers nor the rest of the tests.
            const bool sent = ::write(channel[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
            ::_exit(sent ? 0 : 4);
        }
        ::close(channel[1]);
        char buffer[512];
        // The loop ends when read returns 0, which happens only once all write ends are closed;
        // that is why the parent closes its own first.
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
            reason.append(buffer, static_cast<size_t>(got));
        }
        ::close(channel[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Only status 3 skips the test; any other status but 0 fails it below.
        if (WEXITSTATUS(status) == 3) {
            GTEST_SKIP() << "root cannot give up its rights here, and root may write any file";
        }
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_NE(reason.find("Permission denied"), std::string::npos) << "replaced a read-only file: " << reason;
    EXPECT_EQ(Read(Path("score.json")), "old");
    // Only the score itself may be left, so the refused commit has also removed its temporary.
    EXPECT_EQ(FileCount(), 1u) << "a temporary file was left";
}
#endif

#if defined(_WIN32)
// Windows' character devices (NUL, CON) are written where they are, as /dev/null is
// elsewhere; none is replaced by a renamed temporary.
TEST_F(NtvOutputFilesTest, TheNullDeviceIsWrittenInPlace) {
    NtvOutputFiles outputs;
    outputs.Add("NUL", "bytes", "report");
    // The second name is in lower case because Windows device names ignore case; as with
    // /dev/null, naming the device twice in one run is accepted.
    outputs.Open("nul", "picture") << "streamed";
    outputs.Add(Path("score.json"), "score", "score");
    outputs.Commit();
    EXPECT_EQ(Read(Path("score.json")), "score");
    EXPECT_EQ(FileCount(), 1u) << "a temporary file was left";
}
#endif

} // namespace
