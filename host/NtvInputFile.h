/*
 * Reads a whole input file (a score, a registry file) into memory, up to a limit, so
 * that a huge file, a device or a pipe that never ends cannot exhaust memory.
 */
#ifndef NTV_HOST_NTVINPUTFILE_H
#define NTV_HOST_NTVINPUTFILE_H

#include <cstdint>
#include <string>

class NtvInputFile {
public:
    static constexpr uint64_t kMiB = uint64_t{1} << 20;

    enum class Status { Read, Missing, Failed };

    /* Reads path into bytes. Missing: the file does not exist. Failed: error holds the
     * reason ("Permission denied", "larger than 256 MiB"); bytes is then unspecified.
     * limit is in bytes; what names the kind of file in the reason ("score files"). */
    static Status Read(const std::string &path, uint64_t limit, const std::string &what, std::string &bytes,
                       std::string &error);
};

#endif
