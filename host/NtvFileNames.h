/*
 * File names as the programs keep them: UTF-8 strings on every platform.
 *
 * Windows names are UTF-16; there each operation here converts its names and calls the
 * wide system function, and the command line, the environment and the program's own file
 * are read in their wide forms, so that a name outside the ANSI code page ("Dvořák.json"
 * in a folder "José") is read, written and renamed as the user typed it. POSIX passes the
 * bytes through unchanged.
 */
#ifndef NTV_HOST_NTVFILENAMES_H
#define NTV_HOST_NTVFILENAMES_H

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

/** UTF-8 file names and the file operations that take them, for both platforms. */
class NtvFileNames {
public:
#if defined(_WIN32)
    using Status = struct _stat64;
#else
    using Status = struct stat;
#endif

    /* UTF-8 to UTF-16. A byte that begins no valid sequence becomes U+FFFD; a three-byte
     * sequence of a lone surrogate gives that surrogate back (see ToUtf8). */
    static std::u16string ToUtf16(std::string_view utf8);
    /* UTF-16 to UTF-8. A lone surrogate, which a Windows name may hold, is written as the
     * three bytes of its code point, so that ToUtf16 gives the same name back. */
    static std::string ToUtf8(std::u16string_view utf16);

    /* The program's arguments from argv[0] on, in UTF-8: on Windows from the wide command
     * line (argv is the ANSI code page's lossy copy of it); on POSIX argv itself. */
    static std::vector<std::string> Arguments(int argc, char **argv);
    /* The value of an environment variable in UTF-8; nullopt when it is unset. */
    static std::optional<std::string> Environment(const char *name);
    /* The full name of the running program's file; empty when the system does not say. */
    static std::string ProgramFile();

    /* A name as the standard library's path, and back. */
    static std::filesystem::path Path(const std::string &name);
    static std::string Name(const std::filesystem::path &path);

    /* std::fopen of name; null with errno set on failure. */
    static std::FILE *Open(const std::string &name, const char *mode);
    /* open(2) of name with flags and mode (Windows: _wopen with its _O_ flags); the
     * descriptor, or -1 with errno set. */
    static int OpenDescriptor(const std::string &name, int flags, int mode);
    /* stat of name; 0, or -1 with errno set. */
    static int Stat(const std::string &name, Status &status);
    /* Renames from to to, replacing a file there (Windows: written through to the disk);
     * answers 0 or the errno value of the failure. */
    static int Replace(const std::string &from, const std::string &to);
    /* Removes the file name; 0, or -1 with errno set. */
    static int Remove(const std::string &name);
};

#endif
