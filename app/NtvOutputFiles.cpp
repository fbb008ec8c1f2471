#include "app/NtvOutputFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/NtvAppError.h"
#include "host/NtvFileNames.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string &what, const std::string &path, const std::string &doing, int error) {
    throw NtvAppError("cannot " + doing + " the " + what + " file " + path + ": " + std::strerror(error),
                      NtvExitStatus::kBadInput);
}

/* A file descriptor closed when it goes out of scope. */
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
#if defined(_WIN32)
            _close(m_fd);
#else
            ::close(m_fd);
#endif
        }
    }
    int Get() const { return m_fd; }
    /* Closes now; answers the system's error, 0 when it closed cleanly. */
    int Close() {
#if defined(_WIN32)
        int status = _close(m_fd);
#else
        int status = ::close(m_fd);
#endif
        // Marks the descriptor as gone, so that the destructor does not close the same number a
        // second time.
        m_fd = -1;
        return status == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

#if !defined(_WIN32)
/* The temporaries that exist now, by name, so that a run stopped by a signal (Ctrl-C, a
 * closed terminal, a kill) removes them before it ends as the signal would end it. The
 * handler may only touch what is async-signal-safe: fixed slots, unlink and raise. A run
 * stages a handful of files; a name past the slots or their size is left as before. */
struct TemporarySlot {
    static constexpr size_t kNameSize = 4096;
    std::atomic<bool> busy{false}; // taken by a name being written or held
    std::atomic<bool> live{false}; // its name is complete and the file exists
    char name[kNameSize];
};
TemporarySlot g_temporarySlots[16];

class TemporaryRegister {
public:
    static void Add(const std::string &name) {
        InstallOnce();
        if (name.size() >= TemporarySlot::kNameSize) {
            return;
        }
        for (TemporarySlot &slot : g_temporarySlots) {
            bool expected = false;
            if (slot.busy.compare_exchange_strong(expected, true)) {
                std::memcpy(slot.name, name.c_str(), name.size() + 1);
                slot.live.store(true);
                return;
            }
        }
    }
    static void Drop(const std::string &name) {
        for (TemporarySlot &slot : g_temporarySlots) {
            if (slot.live.load() && name == slot.name) {
                slot.live.store(false);
                slot.busy.store(false);
                return;
            }
        }
    }

private:
    static void InstallOnce() {
        static const bool installed = [] {
            for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
                struct sigaction action {};
                // A signal the caller ignores (nohup) stays ignored.
                if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
                    action = {};
                    action.sa_handler = OnSignal;
                    sigemptyset(&action.sa_mask);
                    action.sa_flags = SA_RESETHAND;
                    ::sigaction(signal, &action, nullptr);
                }
            }
            return true;
        }();
        (void)installed;
    }
    static void OnSignal(int signal) {
        for (TemporarySlot &slot : g_temporarySlots) {
            if (slot.live.load()) {
                ::unlink(slot.name);
            }
        }
        // The handler was reset on entry: the signal now ends the run as it would have.
        ::raise(signal);
    }
};
#endif

/* Creates path, which must not exist, for writing with the given permissions (before the
 * umask on POSIX). Answers the descriptor, or -1 with errno set. */
int CreateExclusive(const std::string &path, unsigned mode) {
#if defined(_WIN32)
    (void)mode;
    return NtvFileNames::OpenDescriptor(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return NtvFileNames::OpenDescriptor(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<int>(mode));
#endif
}

/* Writes all of bytes; answers 0 or the system's error. */
int WriteAll(int fd, const std::string &bytes) {
    // A write may take fewer bytes than asked, so done advances by what was really written. Pieces
    // stop at 1 GiB because _write takes an unsigned count and answers an int: 2.5 GiB goes out as
    // 1, 1 and 0.5 GiB when each write is complete. Empty bytes write nothing and succeed.
    size_t done = 0;
    while (done < bytes.size()) {
        size_t chunk = std::min<size_t>(bytes.size() - done, size_t{1} << 30);
#if defined(_WIN32)
        int wrote = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
#else
        ssize_t wrote = ::write(fd, bytes.data() + done, chunk);
#endif
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<size_t>(wrote);
    }
    return 0;
}

/* Flushes a written file to the disk; answers 0 or the system's error. */
int Sync(int fd) {
#if defined(_WIN32)
    return _commit(fd) == 0 ? 0 : errno;
#else
    return ::fsync(fd) == 0 ? 0 : errno;
#endif
}

/* Flushes and closes a written stream; a write that failed on the way fails the output. */
void CloseStream(std::ofstream &stream, const std::string &what, const std::string &path) {
    stream.flush();
    bool good = static_cast<bool>(stream);
    stream.close();
    if (!good || !stream) {
        Fail(what, path, "write", errno ? errno : EIO);
    }
}

/* Renames from over to; answers 0 or the system's error. */
int Replace(const std::string &from, const std::string &to) { return NtvFileNames::Replace(from, to); }

using StatBuffer = NtvFileNames::Status;
bool StatPath(const std::string &path, StatBuffer &status) { return NtvFileNames::Stat(path, status) == 0; }

#if defined(_WIN32)
/* The name opens a character device (NUL, CON, a serial port). Windows gives such names
 * a file status that says neither that nor that they can be written, so the handle's
 * type is asked; a handle that only queries changes nothing. */
bool IsCharacterDevice(const std::string &path) {
    HANDLE handle = CreateFileW(NtvFileNames::Path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool device = GetFileType(handle) == FILE_TYPE_CHAR;
    CloseHandle(handle);
    return device;
}
#endif

/* What a file of this mode is, for a refusal; null for a regular file or a character
 * device, which can be written. */
const char *NotRegular(unsigned mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
    case S_IFCHR: return nullptr;
    case S_IFDIR: return "a directory";
#ifdef S_IFIFO
    case S_IFIFO: return "a named pipe";
#endif
#ifdef S_IFBLK
    case S_IFBLK: return "a block device";
#endif
#ifdef S_IFSOCK
    case S_IFSOCK: return "a socket";
#endif
    default: return "a special file";
    }
}

} // namespace

NtvOutputFiles::Output &NtvOutputFiles::Stage(const std::string &path, const std::string &what,
                                              OverInput overInput, [[maybe_unused]] bool probe) {
    if (path.empty()) {
        throw NtvAppError("the " + what + " file name is empty", NtvExitStatus::kBadInput);
    }
    Output output;
    output.path = path;
    output.what = what;
    StatBuffer status;
#if defined(_WIN32)
    const bool windowsDevice = IsCharacterDevice(path);
#else
    const bool windowsDevice = false;
#endif
    if (windowsDevice) {
        output.direct = true;
    } else if (StatPath(path, status)) {
        if ((status.st_mode & S_IFMT) == S_IFCHR) {
            output.direct = true;
#if !defined(_WIN32)
        } else if ((status.st_mode & S_IFMT) == S_IFIFO) {
            // A pipe that a program reads (/dev/stdout into a pipeline) is written like a
            // device; one that nobody reads would block the run, so it is refused.
            if (probe) {
                int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) {
                    throw NtvAppError("cannot write the " + what + " file " + path +
                                          ": it is a named pipe that no program reads",
                                      NtvExitStatus::kBadInput);
                }
                output.pipeHeld = std::shared_ptr<void>(nullptr, [fd](void *) { ::close(fd); });
            }
            output.direct = true;
#endif
        } else if (const char *kind = NotRegular(status.st_mode)) {
            throw NtvAppError("cannot replace the " + what + " file " + path + ": it is " + kind +
                                  ", not a regular file",
                              NtvExitStatus::kBadInput);
        }
    }
    if (output.direct) {
        // A device is neither replaced nor read as a score: it is written where it is.
        output.target = path;
        m_outputs.push_back(std::move(output));
        return m_outputs.back();
    }
    // A link is followed, so that the file it names is replaced and the link stays.
    std::error_code error;
    fs::path target = fs::weakly_canonical(fs::absolute(NtvFileNames::Path(path), error), error);
    if (error) {
        target = NtvFileNames::Path(path);
    }
    for (const auto &[input, inputWhat] : m_inputs) {
        // An output may replace an input only of its own kind: the saved score the score.
        if (overInput == OverInput::Replace && inputWhat == what) {
            continue;
        }
        std::error_code ignored;
        if (fs::equivalent(NtvFileNames::Path(path), NtvFileNames::Path(input), ignored)) {
            throw NtvAppError("the " + what + " file " + path + " is the " + inputWhat +
                                  " file this run reads; it would be replaced: name another file",
                              NtvExitStatus::kBadInput);
        }
    }
    for (const Output &staged : m_outputs) {
        if (!staged.direct && staged.target == NtvFileNames::Name(target)) {
            throw NtvAppError("the " + what + " file " + path + " is also the " + staged.what + " file",
                              NtvExitStatus::kBadInput);
        }
    }
    for (const auto &[checked, checkedWhat] : m_checked) {
        if (checkedWhat != what && checked == NtvFileNames::Name(target)) {
            throw NtvAppError("the " + what + " file " + path + " is also the " + checkedWhat + " file",
                              NtvExitStatus::kBadInput);
        }
    }
    output.target = NtvFileNames::Name(target);
    m_outputs.push_back(std::move(output));
    return m_outputs.back();
}

void NtvOutputFiles::Input(const std::string &path, const std::string &what) {
    std::error_code error;
    if (!path.empty() && fs::exists(NtvFileNames::Path(path), error)) {
        m_inputs.emplace_back(path, what);
    }
}

void NtvOutputFiles::Check(const std::string &path, const std::string &what, OverInput overInput) {
    // A pipe is not opened here: a reader would meet the end of its input at the close.
    const Output &staged = Stage(path, what, overInput, /*probe=*/false);
    const bool direct = staged.direct;
    const std::string target = staged.target;
    m_outputs.pop_back();
    if (!direct) {
        m_checked.emplace_back(target, what);
    }
    // The temporary file goes beside the target: a folder that is not there fails now.
    std::error_code error;
    if (!direct && !fs::is_directory(NtvFileNames::Path(target).parent_path(), error)) {
        Fail(what, path, "write", ENOENT);
    }
}

void NtvOutputFiles::Add(const std::string &path, std::string bytes, const std::string &what,
                         OverInput overInput) {
    Stage(path, what, overInput).bytes = std::move(bytes);
}

std::ostream &NtvOutputFiles::Open(const std::string &path, const std::string &what, OverInput overInput) {
    Output &output = Stage(path, what, overInput);
    if (output.direct) {
        output.stream = std::make_unique<std::ofstream>(NtvFileNames::Path(path), std::ios::binary);
        if (!*output.stream) {
            int error = errno;
            m_outputs.pop_back();
            Fail(what, path, "write", error);
        }
        return *output.stream;
    }
    try {
        CreateTemporary(output);
    } catch (...) {
        m_outputs.pop_back();
        throw;
    }
    output.stream = std::make_unique<std::ofstream>(NtvFileNames::Path(output.temporary),
                                                    std::ios::binary | std::ios::trunc);
    if (!*output.stream) {
        int error = errno;
        NtvFileNames::Remove(output.temporary);
        m_outputs.pop_back();
        Fail(what, path, "write", error);
    }
    return *output.stream;
}

/* Creates the temporary file beside the target, with the target's mode when it exists.
 * A target that exists but is not writable is refused as a plain write would be. */
void NtvOutputFiles::CreateTemporary(Output &output) {
    unsigned mode = 0666;
    bool exists = false;
#if defined(_WIN32)
    NtvFileNames::Status status;
    if (NtvFileNames::Stat(output.target, status) == 0) {
        exists = true;
        if (!(status.st_mode & _S_IWRITE)) {
            Fail(output.what, output.path, "write", EACCES);
        }
    }
#else
    struct stat status;
    if (::stat(output.target.c_str(), &status) == 0) {
        exists = true;
        mode = status.st_mode & 07777;
        if (::access(output.target.c_str(), W_OK) != 0) {
            Fail(output.what, output.path, "write", errno);
        }
    }
#endif
    if (exists && (status.st_mode & S_IFMT) != S_IFREG) {
        const char *kind = NotRegular(status.st_mode);
        throw NtvAppError("cannot replace the " + output.what + " file " + output.path + ": it is " +
                              (kind ? kind : "a device") + ", not a regular file",
                          NtvExitStatus::kBadInput);
    }
    static unsigned serial = 0;
    for (int attempt = 0;; ++attempt) {
#if defined(_WIN32)
        unsigned long process = GetCurrentProcessId();
#else
        unsigned long process = static_cast<unsigned long>(::getpid());
#endif
        std::string temporary =
            output.target + ".tmp-" + std::to_string(process) + "-" + std::to_string(++serial);
        int fd = CreateExclusive(temporary, mode);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 100) {
                continue;
            }
            Fail(output.what, output.path, "write", errno);
        }
        Descriptor file(fd);
        output.temporary = temporary;
#if !defined(_WIN32)
        TemporaryRegister::Add(temporary);
#endif
#if !defined(_WIN32)
        // The umask may have taken bits off the mode the replaced file had.
        if (exists && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
            Fail(output.what, output.path, "write", errno);
        }
#endif
        if (int error = file.Close()) {
            Fail(output.what, output.path, "write", error);
        }
        return;
    }
}

void NtvOutputFiles::Commit() {
    try {
        for (Output &output : m_outputs) {
            if (output.direct) {
                continue;
            }
            int error = 0;
            if (output.stream) {
                CloseStream(*output.stream, output.what, output.path);
            } else {
                CreateTemporary(output);
            }
#if defined(_WIN32)
            Descriptor file(NtvFileNames::OpenDescriptor(output.temporary,
                                                         _O_WRONLY | _O_BINARY | (output.stream ? 0 : _O_TRUNC), 0));
#else
            Descriptor file(NtvFileNames::OpenDescriptor(output.temporary,
                                                         O_WRONLY | O_CLOEXEC | (output.stream ? 0 : O_TRUNC), 0));
#endif
            if (file.Get() < 0) {
                Fail(output.what, output.path, "write", errno);
            }
            if (!output.stream) {
                error = WriteAll(file.Get(), output.bytes);
            }
            if (!error) {
                error = Sync(file.Get());
            }
            if (int closed = file.Close(); !error) {
                error = closed;
            }
            if (error) {
                Fail(output.what, output.path, "write", error);
            }
        }
        // Devices last: once one is written nothing can take it back, so it is written
        // only when every file is ready to be renamed.
        for (Output &output : m_outputs) {
            if (output.direct) {
                WriteDirect(output);
            }
        }
    } catch (...) {
        RemoveTemporaries();
        throw;
    }
    for (size_t i = 0; i < m_outputs.size(); ++i) {
        Output &output = m_outputs[i];
        if (output.direct) {
            continue;
        }
        if (int error = Replace(output.temporary, output.target)) {
            RemoveTemporaries();
            Fail(output.what, output.path, "replace", error);
        }
#if !defined(_WIN32)
        TemporaryRegister::Drop(output.temporary);
#endif
        output.temporary.clear();
    }
    m_outputs.clear();
}

/* Writes an output to its device in place: the staged bytes, or the end of its stream. */
void NtvOutputFiles::WriteDirect(Output &output) {
    if (output.stream) {
        CloseStream(*output.stream, output.what, output.path);
        return;
    }
#if defined(_WIN32)
    Descriptor file(NtvFileNames::OpenDescriptor(output.path, _O_WRONLY | _O_BINARY, 0));
#else
    Descriptor file(NtvFileNames::OpenDescriptor(output.path, O_WRONLY | O_CLOEXEC, 0));
#endif
    if (file.Get() < 0) {
        Fail(output.what, output.path, "write", errno);
    }
    int error = WriteAll(file.Get(), output.bytes);
    if (int closed = file.Close(); !error) {
        error = closed;
    }
    if (error) {
        Fail(output.what, output.path, "write", error);
    }
}

void NtvOutputFiles::CheckStandardOutput() {
    // The C++ stream flushes through the C one, so the first flush meets the error.
    errno = 0;
    std::cout.flush();
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout;
    if (failed) {
        const int error = errno;
        std::clearerr(stdout);
        std::cout.clear();
        throw NtvAppError(std::string("cannot write to standard output: ") +
                              (error ? std::strerror(error) : "the write failed"),
                          NtvExitStatus::kBadInput);
    }
}

void NtvOutputFiles::RemoveTemporaries() {
    for (Output &output : m_outputs) {
        if (output.stream) {
            output.stream->close();
        }
        if (!output.temporary.empty()) {
            NtvFileNames::Remove(output.temporary);
#if !defined(_WIN32)
            TemporaryRegister::Drop(output.temporary);
#endif
            output.temporary.clear();
        }
    }
}

NtvOutputFiles::~NtvOutputFiles() { RemoveTemporaries(); }
