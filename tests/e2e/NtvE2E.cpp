/*
 * Starts a program as a child process and hands back its exit status and captured output, with
 * helpers for files, JSON and a folder per test. RunProgram and RunOnTerminal both go through Run
 * and differ in what the child gets as standard input. Run takes the command from ProgramPrefix,
 * forks, polls until the child ends or the deadline passes, then reads the capture files back
 * through ReadText. Problems such as a timeout or bad JSON are recorded as non-fatal test
 * failures, so the caller still gets a result and carries on.
 */
#include "tests/e2e/NtvE2E.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace NtvE2E {

namespace {

std::vector<std::string> Split(const std::string &text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// Drops "\r" only directly before "\n": "a\r\nb" becomes "a\nb", while a lone "\r" stays.
std::string Normalised(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// atoi gives 0 for text that does not start with a number, so unset, "abc", "0" and "-5" all end
// at 180.
int Timeout() {
    const char *value = std::getenv("NTV_E2E_TIMEOUT");
    int seconds = value ? std::atoi(value) : 0;
    return seconds > 0 ? seconds : 180;
}

} // namespace

std::vector<std::string> ProgramPrefix(Program program) {
    const char *name = program == Program::Notavia ? "NTV_NOTAVIA" : "NTV_NOTADEMO";
    const char *value = std::getenv(name);
    if (value && *value) return Split(value);
    // The default is one word and is not split, so a path with spaces stays whole here.
    return {program == Program::Notavia ? NTV_E2E_NOTAVIA : NTV_E2E_NOTADEMO};
}

namespace {

/* Runs the program; its standard input is /dev/null, or a terminal that is given
 * terminalInput and then the end of input. */
RunResult Run(const std::vector<std::string> &args, Program program, const std::string &cwd,
              const std::string *terminalInput) {
    RunResult result;
    std::vector<std::string> words = ProgramPrefix(program);
    words.insert(words.end(), args.begin(), args.end());
    for (const std::string &word : words) result.command += (result.command.empty() ? "" : " ") + word;

    // mkstemp writes the final name over the X's, so these must be writable arrays; the names are
    // needed again to read and remove the files.
    char outName[] = "/tmp/ntv-e2e-out-XXXXXX";
    char errName[] = "/tmp/ntv-e2e-err-XXXXXX";
    int outFd = mkstemp(outName);
    int errFd = mkstemp(errName);
    if (outFd < 0 || errFd < 0) {
        ADD_FAILURE() << "cannot create capture files: " << std::strerror(errno);
        return result;
    }
    // The pointers lead into words, which must not change before execvp; the null marks the end of
    // the list.
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int terminal = -1, terminalChild = -1;
    if (terminalInput && openpty(&terminal, &terminalChild, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "cannot open a terminal: " << std::strerror(errno);
        return result;
    }

    pid_t child = fork();
    if (child == 0) {
        if (terminalInput) {
            // Only a session leader can take a controlling terminal, so setsid has to come before
            // TIOCSCTTY.
            setsid();
            ioctl(terminalChild, TIOCSCTTY, 0);
            dup2(terminalChild, 0);
        } else {
            int in = open("/dev/null", O_RDONLY);
            if (in >= 0) dup2(in, 0);
        }
        dup2(outFd, 1);
        dup2(errFd, 2);
        // A failed chdir or exec reaches the caller as an ordinary status, 126 or 127. _exit
        // leaves the stdio buffers copied from the parent unflushed, so nothing is printed twice.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(outFd);
    close(errFd);
    if (terminalInput) {
        close(terminalChild);
        // The input, then the end of input (Ctrl-D at the start of a line).
        const std::string typed = *terminalInput + "\x04";
        if (write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
            ADD_FAILURE() << "cannot type on the terminal: " << std::strerror(errno);
        // Without this, the echo loop below would block once the terminal has nothing to read, and
        // the deadline would go unchecked.
        fcntl(terminal, F_SETFL, O_NONBLOCK);
    }
    if (child < 0) {
        ADD_FAILURE() << "cannot start " << result.command << ": " << std::strerror(errno);
    } else {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Timeout());
        int status = 0;
        for (;;) {
            // WNOHANG returns 0 while the child runs, which leaves room for the deadline check and
            // the echo between sleeps.
            pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child) {
                result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                // Reaps the killed child, so it no longer writes when the files are read;
                // result.status keeps its initial -1.
                waitpid(child, &status, 0);
                ADD_FAILURE() << "killed after " << Timeout() << " s: " << result.command;
                break;
            }
            if (terminal >= 0) {
                // The terminal's echo is read away so that it never fills up.
                char echo[4096];
                while (read(terminal, echo, sizeof echo) > 0) {
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (terminal >= 0) close(terminal);
    result.out = Normalised(ReadText(outName));
    result.err = Normalised(ReadText(errName));
    std::remove(outName);
    std::remove(errName);
    return result;
}

} // namespace

RunResult RunProgram(const std::vector<std::string> &args, Program program, const std::string &cwd) {
    return Run(args, program, cwd, nullptr);
}

RunResult RunOnTerminal(const std::vector<std::string> &args, const std::string &input) {
    return Run(args, Program::Notavia, "", &input);
}

// A file that cannot be opened gives an empty string, the same as an empty file, hence the Exists
// check in ReadJson.
std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

bool Exists(const std::string &path) { return std::filesystem::exists(path); }

// Looks only at whether the variable is non-empty, not at the command in it.
bool UnderWine() {
    const char *prefix = std::getenv("NTV_NOTAVIA");
    return prefix && *prefix;
}

std::string SavedSettingsRegistry(const std::vector<std::pair<int, std::string>> &settings) {
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Software\\TSL\\Notavia Plugin Prefs\\Save Settings]\r\n";
    for (const auto &[number, name] : settings) {
        unsigned char bytes[160] = {0xA0, 0x00, 0xA0, 0x00, 0x00, 0x00, 0x00, 0x11};
        // The name starts at byte 8 and is cut at 127 bytes, so it ends at byte 134 at the latest
        // and the zeros after it terminate it. "Ab" puts 41,62 at bytes 8 and 9.
        for (size_t i = 0; i < name.size() && i < 127; ++i) bytes[8 + i] = static_cast<unsigned char>(name[i]);
        text += "\"TSSC" + std::to_string(number) + "\"=hex:";
        char cell[4];
        for (size_t i = 0; i < sizeof bytes; ++i) {
            std::snprintf(cell, sizeof cell, "%02x", bytes[i]);
            text += (i ? "," : "") + std::string(cell);
        }
        text += "\r\n";
    }
    return text;
}

nlohmann::json ReadJson(const std::string &path) {
    if (!Exists(path)) {
        ADD_FAILURE() << "no file " << path;
        return nullptr;
    }
    // With exceptions off, bad input gives a discarded value instead of a throw.
    nlohmann::json json = nlohmann::json::parse(ReadText(path), nullptr, false);
    if (json.is_discarded()) {
        ADD_FAILURE() << "not JSON: " << path;
        return nullptr;
    }
    return json;
}

void Test::SetUp() {
    char name[] = "/tmp/ntv-e2e-XXXXXX";
    const char *dir = mkdtemp(name);
    ASSERT_NE(dir, nullptr) << std::strerror(errno);
    m_dir = dir;
}

void Test::TearDown() {
    // Empty when SetUp could not make the folder; there is nothing to remove then.
    if (m_dir.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::ostream &operator<<(std::ostream &os, const RunResult &result) {
    return os << "\n$ " << result.command << "\nexit status " << result.status << "\n--- stdout\n"
              << result.out << "--- stderr\n"
              << result.err;
}

} // namespace NtvE2E
