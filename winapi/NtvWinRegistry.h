/*
 * The stand-in registry: the key tree, the open key handles and the file that keeps
 * them. The file is read when its path is set and whenever it changed on disk since it
 * was last read or written; every change replaces it atomically (a temporary file beside
 * it, flushed, then renamed over it), so a crash mid-write leaves the old file whole. A
 * file that cannot be read or parsed is never written: the registry then works in
 * memory only, with the error on stderr, until the path is set again or the file changes.
 */
#ifndef NTV_WINAPI_NTVWINREGISTRY_H
#define NTV_WINAPI_NTVWINREGISTRY_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "winapi/NtvWinRegKey.h"

class NtvWinRegistry {
public:
    /** The one registry of the process. */
    static NtvWinRegistry &Get();

    /** An open key: the names from the hive down (hive first) and the rights granted. */
    struct OpenKey {
        std::vector<std::string> path;
        REGSAM rights = 0;
    };

    bool SetPath(const char *path);
    std::string Path();
    bool Reload();
    std::string LastError() const { return m_error; }
    void Reset();

    /** The open key of handle (predefined roots included), after bringing the tree up to
        date with the file; null for an unknown handle. */
    const OpenKey *Lookup(HKEY handle);
    /** The key an open key names, or null when it was deleted. */
    NtvWinRegKey *Resolve(const OpenKey &key);
    HKEY AddHandle(OpenKey key);
    bool CloseHandle(HKEY handle);

    /** Runs change on the tree and saves the file. When the save fails the tree is put
        back as it was and ERROR_WRITE_FAULT is the result; otherwise change's result. */
    LSTATUS Change(const std::function<LSTATUS()> &change);

    bool Import(const char *file, std::string *error);
    bool Export(const char *file, const char *keyPath, std::string *error);

    /** The names of a key path split at its backslashes; empty names (doubled, leading or
        trailing backslashes) are skipped. */
    static std::vector<std::string> SplitKeyPath(const std::string &path);

    /** Writes bytes to file through a temporary file and a rename. failRename: the
        temporary is written, then the rename fails as when the file cannot be replaced. */
    static bool WriteAtomically(const std::string &file, const std::string &bytes, std::string *error,
                                bool failRename = false);

    /* ---- faults and accounting, for tests: the registry functions of the API count
       their calls by name ("RegSetValueExA") and can be made to fail at the k-th. ---- */
    enum class Fault {
        kCallFails,    /* the call changes nothing and answers ERROR_WRITE_FAULT */
        kCannotReplace /* the call runs, but its save cannot replace the file: the change is
                          undone and the call answers ERROR_WRITE_FAULT (no effect on a call
                          that changes nothing) */
    };
    /** Makes the k-th call (1-based, counted from the last ResetCalls) of function fail.
        RegCloseKey is counted but never fails: a key handle always closes. */
    void FailCall(const std::string &function, int32_t k, Fault fault = Fault::kCallFails);
    /** Clears the counts and every fault still armed (Reset does too). */
    void ResetCalls();
    int32_t CallCount(const std::string &function) const;
    /** Every function called since ResetCalls with its count. */
    const std::map<std::string, int32_t> &CallCounts() const { return m_calls; }
    /** Counts a call of function; ERROR_SUCCESS when it runs, else the status it must
        answer at once. Arms a kCannotReplace fault for the first save of this call. */
    LSTATUS BeginCall(const char *function);
    /** Ends the call: a kCannotReplace fault that no save took is dropped, so that it
        never reaches a later save (an import, or a change made outside a call). */
    void EndCall() { m_replaceFails = false; }

    /** A registry function's call, from BeginCall at its start to EndCall when it returns. */
    class Call {
    public:
        explicit Call(const char *function) : m_status(Get().BeginCall(function)) {}
        ~Call() { Get().EndCall(); }
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;
        /** ERROR_SUCCESS when the call runs, else the status it answers at once. */
        LSTATUS Status() const { return m_status; }

    private:
        LSTATUS m_status;
    };

private:
    NtvWinRegistry();
    void EnsureFresh();
    bool Load();
    /* cannotReplace: the save fails as when the file cannot be replaced (a fault). */
    bool Save(std::string *error, bool cannotReplace = false);
    std::string ResolveDefaultPath() const;
    struct Stamp {
        bool exists = false;
        int64_t mtimeNs = 0;
        int64_t size = 0;
        uint64_t inode = 0;
        bool operator==(const Stamp &) const = default;
    };
    Stamp StampOf() const;

    std::unique_ptr<NtvWinRegKey> m_root;
    std::map<uintptr_t, OpenKey> m_handles;
    uintptr_t m_nextHandle = 0x100;
    std::string m_path;
    bool m_pathResolved = false;
    bool m_memoryOnly = false;
    Stamp m_stamp;
    std::string m_error;
    struct ArmedFault {
        std::string function;
        int32_t k = 0;
        Fault fault = Fault::kCallFails;
    };
    std::vector<ArmedFault> m_faults;
    std::map<std::string, int32_t> m_calls;
    bool m_replaceFails = false; /* the current call's save cannot replace the file */
};

#endif
