/*
 * Holds the key tree in memory and keeps it in step with one file. A lookup first compares the
 * file's stamp with the one last seen and rebuilds the tree when they differ; a change edits the
 * tree, writes the whole file and takes a new stamp, or puts back a copy made beforehand. Handles
 * hold paths of names, not nodes, which is why they survive a rebuilt tree, while node pointers do
 * not. Calls are counted by function name, and an armed fault either stops a call at its start or
 * is left for its save.
 */
#include "winapi/NtvWinRegistry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "winapi/NtvWinRegFile.h"

namespace {

/* The predefined roots and the hive each one names. */
struct Predefined {
    HKEY handle;
    const char *hive;
};
const Predefined kPredefined[] = {
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_USERS, "HKEY_USERS"},
};

bool ReadFile(const std::string &file, std::string &bytes, std::string *error) {
    FILE *f = std::fopen(file.c_str(), "rb");
    if (!f) {
        *error = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    // fread returns 0 both at the end and on an error, so the stream's error flag tells them apart
    // before it is closed.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok)
        *error = "read error";
    return ok;
}

} // namespace

NtvWinRegistry &NtvWinRegistry::Get() {
    // Never destroyed: code that runs during static destruction (a host's windows going
    // at exit) still finds the stand-in whole.
    static NtvWinRegistry *const registry = new NtvWinRegistry;
    return *registry;
}

NtvWinRegistry::NtvWinRegistry() : m_root(std::make_unique<NtvWinRegKey>("")) {}

// A variable that is set but empty counts as unset, so the next choice is tried.
std::string NtvWinRegistry::ResolveDefaultPath() const {
    if (const char *env = std::getenv("NOTAVIA_REGISTRY"); env && *env)
        return env;
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/notavia/registry.reg";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/notavia/registry.reg";
}

// A missing file gives the default stamp, so its appearing or vanishing also counts as a change.
// The inode catches a file replaced by a rename even when time and size are equal.
NtvWinRegistry::Stamp NtvWinRegistry::StampOf() const {
    Stamp stamp;
    struct stat st {};
    if (::stat(m_path.c_str(), &st) == 0) {
        stamp.exists = true;
        stamp.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        stamp.size = static_cast<int64_t>(st.st_size);
        stamp.inode = static_cast<uint64_t>(st.st_ino);
    }
    return stamp;
}

bool NtvWinRegistry::Load() {
    m_root = std::make_unique<NtvWinRegKey>("");
    m_error.clear();
    m_memoryOnly = false;
    // The stamp is taken before the read: if the file changes while it is read, the next
    // EnsureFresh sees a difference and loads again. It also stays set when parsing fails, so a
    // malformed file is not parsed again at each lookup.
    m_stamp = StampOf();
    if (!m_stamp.exists)
        return true;
    std::string bytes, error;
    // Apply leaves the root unchanged on a malformed file, so after a failure the session starts
    // from the empty tree made above.
    if (ReadFile(m_path, bytes, &error) && NtvWinRegFile::Apply(bytes, m_root, &error))
        return true;
    m_error = m_path + ": " + error;
    m_memoryOnly = true;
    std::fprintf(stderr,
                 "notavia registry: cannot read %s; the file is kept as it is and settings are not saved "
                 "this session\n",
                 m_error.c_str());
    return false;
}

// May replace the whole tree through Load, which ends the life of every NtvWinRegKey pointer taken
// before. Changes held only in memory are lost then too.
void NtvWinRegistry::EnsureFresh() {
    if (!m_pathResolved) {
        m_path = ResolveDefaultPath();
        m_pathResolved = true;
        Load();
        return;
    }
    if (!(StampOf() == m_stamp))
        Load();
}

bool NtvWinRegistry::SetPath(const char *path) {
    m_path = (path && *path) ? std::string(path) : ResolveDefaultPath();
    m_pathResolved = true;
    return Load();
}

std::string NtvWinRegistry::Path() {
    if (!m_pathResolved) {
        m_path = ResolveDefaultPath();
        m_pathResolved = true;
        Load();
    }
    return m_path;
}

bool NtvWinRegistry::Reload() {
    Path();
    return Load();
}

// Open handles become unknown, but m_nextHandle goes on counting, so an old handle does not come
// to mean a new key.
void NtvWinRegistry::Reset() {
    m_handles.clear();
    ResetCalls();
    if (m_pathResolved)
        Load(); // the same file, read afresh: a reset never moves to another file
}

// The result points into the handle table or a static array. For an opened handle it is valid
// until that handle is closed or Reset runs, so copy the path if it must last longer.
const NtvWinRegistry::OpenKey *NtvWinRegistry::Lookup(HKEY handle) {
    EnsureFresh();
    static OpenKey predefined[std::size(kPredefined)];
    for (size_t i = 0; i < std::size(kPredefined); ++i) {
        if (handle == kPredefined[i].handle) {
            predefined[i].path = {kPredefined[i].hive};
            predefined[i].rights = KEY_ALL_ACCESS;
            return &predefined[i];
        }
    }
    auto it = m_handles.find(reinterpret_cast<uintptr_t>(handle));
    return it == m_handles.end() ? nullptr : &it->second;
}

// Below the hive nothing is created, so a null result means that some name on the path is gone. A
// handle whose key is deleted and made again resolves once more.
NtvWinRegKey *NtvWinRegistry::Resolve(const OpenKey &key) {
    NtvWinRegKey *node = m_root->FindOrCreate(key.path[0]); // hives always exist
    for (size_t i = 1; node && i < key.path.size(); ++i)
        node = node->Find(key.path[i]);
    return node;
}

// Handles run 0x100, 0x104, 0x108 and so on, and a closed one is not given out again.
HKEY NtvWinRegistry::AddHandle(OpenKey key) {
    uintptr_t value = m_nextHandle;
    m_nextHandle += 4;
    m_handles.emplace(value, std::move(key));
    return reinterpret_cast<HKEY>(value);
}

bool NtvWinRegistry::CloseHandle(HKEY handle) {
    for (const Predefined &p : kPredefined)
        if (handle == p.handle)
            return true;
    return m_handles.erase(reinterpret_cast<uintptr_t>(handle)) > 0;
}

bool NtvWinRegistry::WriteAtomically(const std::string &file, const std::string &bytes, std::string *error,
                                     bool failRename) {
    std::error_code ec;
    std::filesystem::path target(file);
    // The result of making the directories is not looked at here: if the parent is still missing,
    // the open below fails and supplies the error text.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    // One temporary name per process, so two programs saving at once never share one.
    const std::string temp = file + "." + std::to_string(::getpid()) + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // write may take fewer bytes than asked: of 10 bytes, a first write of 6 sets done to 6 and
    // the next asks for the last 4.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = "cannot write " + temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        *error = "cannot flush " + temp + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (failRename) {
        *error = "cannot replace " + file + ": a fault made for a test";
        ::unlink(temp.c_str());
        return false;
    }
    // The temporary lies in the target's directory because rename cannot cross file systems.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        *error = "cannot replace " + file + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool NtvWinRegistry::Save(std::string *error, bool cannotReplace) {
    // Success without writing lets the change stand in memory, and the unreadable file keeps its
    // contents.
    if (m_memoryOnly)
        return true;
    if (!WriteAtomically(m_path, NtvWinRegFile::Write(*m_root), error, cannotReplace))
        return false;
    // Without a new stamp, the registry's own write would look like a foreign change and the next
    // lookup would reload the tree.
    m_stamp = StampOf();
    return true;
}

// A change that returns an error is not undone here, so it must fail before it edits the tree.
// After a failed save the tree is the copy, and node pointers taken earlier are dead.
LSTATUS NtvWinRegistry::Change(const std::function<LSTATUS()> &change) {
    std::unique_ptr<NtvWinRegKey> before = m_root->Clone();
    LSTATUS result = change();
    if (result != ERROR_SUCCESS)
        return result;
    /* A fault armed for the call is taken by its save, and by nothing after it. */
    std::string error;
    if (!Save(&error, std::exchange(m_replaceFails, false))) {
        std::fprintf(stderr, "notavia registry: %s; the change is not made\n", error.c_str());
        m_root = std::move(before);
        return ERROR_WRITE_FAULT;
    }
    return result;
}

bool NtvWinRegistry::Import(const char *file, std::string *error) {
    EnsureFresh();
    std::string bytes;
    if (!ReadFile(file, bytes, error)) {
        *error = std::string(file) + ": " + *error;
        return false;
    }
    std::unique_ptr<NtvWinRegKey> before = m_root->Clone();
    if (!NtvWinRegFile::Apply(bytes, m_root, error)) {
        *error = std::string(file) + ": " + *error;
        return false;
    }
    if (!Save(error)) {
        m_root = std::move(before);
        return false;
    }
    return true;
}

std::vector<std::string> NtvWinRegistry::SplitKeyPath(const std::string &path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // For Software\\TSL, 13 characters long, start 0 gives "Software", start 9 finds a backslash
    // at once and adds nothing, start 10 gives "TSL", and start 14 ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool NtvWinRegistry::Export(const char *file, const char *keyPath, std::string *error) {
    EnsureFresh();
    std::vector<std::string> parts = SplitKeyPath(keyPath ? keyPath : "");
    std::string text;
    if (parts.empty()) {
        text = NtvWinRegFile::Write(*m_root);
    } else {
        std::string hive = NtvWinRegFile::HiveName(parts[0]);
        if (hive.empty()) {
            *error = "unknown root key \"" + parts[0] + "\"";
            return false;
        }
        parts[0] = hive;
        NtvWinRegKey *node = m_root->Find(hive);
        std::string full = hive;
        // The path is rebuilt from the stored names, so the text shows each key as first spelled,
        // not as the caller typed it.
        for (size_t i = 1; node && i < parts.size(); ++i) {
            node = node->Find(parts[i]);
            if (node)
                full += "\\" + node->Name();
        }
        // A key that does not exist exports as an empty tree and is not an error.
        text = node ? NtvWinRegFile::WriteKey(*node, full) : NtvWinRegFile::Write(NtvWinRegKey(""));
    }
    return WriteAtomically(file, text, error);
}

void NtvWinRegistry::FailCall(const std::string &function, int32_t k, Fault fault) {
    m_faults.push_back(ArmedFault{function, k, fault});
}

void NtvWinRegistry::ResetCalls() {
    m_faults.clear();
    m_calls.clear();
    m_replaceFails = false;
}

int32_t NtvWinRegistry::CallCount(const std::string &function) const {
    auto it = m_calls.find(function);
    return it == m_calls.end() ? 0 : it->second;
}

LSTATUS NtvWinRegistry::BeginCall(const char *function) {
    m_replaceFails = false;
    const int32_t k = ++m_calls[function];
    // With a fault armed for k = 2, the first call passes, the second takes the fault and erases
    // it, and the third runs again. A fault armed for a count already passed does not fire.
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->k != k || it->function != function)
            continue;
        const Fault fault = it->fault;
        m_faults.erase(it);
        if (fault == Fault::kCannotReplace) {
            m_replaceFails = true;
            return ERROR_SUCCESS;
        }
        return std::string_view(function) == "RegCloseKey" ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
}
