/*
 * The registry files of --registry as the host program keeps them: the keys of a file
 * (regfile/NtvRegFile.h has the format) by path, and (on Windows) the real registry
 * under HKEY_CURRENT_USER read and written in the same form.
 *
 * Only keys under HKEY_CURRENT_USER are kept, and a value in a deleted key's section
 * ([-KEY]) is refused. A file is written with each value on one line, as UTF-8 with the
 * run's other outputs; it is at most 64 MiB.
 */
#ifndef NTV_APP_NTVREGISTRYFILE_H
#define NTV_APP_NTVREGISTRYFILE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "regfile/NtvRegFile.h"

class NtvRegistryFile {
public:
    static constexpr uint32_t kString = NtvRegFile::kString;
    static constexpr uint32_t kBinary = NtvRegFile::kBinary;
    static constexpr uint32_t kDword = NtvRegFile::kDword;

    struct Value {
        uint32_t type = kBinary;
        std::vector<uint8_t> data;
        bool operator==(const Value &) const = default;
    };
    /* Values of one key by name ("" is the default value). */
    using Key = std::map<std::string, Value>;
    /* Keys by full path, "HKEY_CURRENT_USER\Software\...". */
    using Tree = std::map<std::string, Key>;

    /* Parses a file's bytes; throws NtvAppError naming the file and the line. */
    static Tree Parse(const std::string &bytes, const std::string &fileName);
    static std::string Format(const Tree &tree);

    /* The largest registry file read (64 MiB); a larger one is refused. */
    static constexpr uint64_t kMaxFileSize = uint64_t{64} << 20;

    /* Reads a file (at most kMaxFileSize bytes, also from a device or a pipe); a missing
     * file is an empty tree (exists = false). Throws NtvAppError (status 2) with the
     * system's reason or the line of a fault. */
    static Tree ReadFile(const std::string &path, bool *exists);

#if defined(_WIN32)
    /* The key HKEY_CURRENT_USER\subkey and everything below it (empty when absent). */
    static Tree ReadRegistry(const std::string &subkey);
    static void DeleteRegistry(const std::string &subkey);
    /* Creates every key of the tree with its values (HKEY_CURRENT_USER only). */
    static void WriteRegistry(const Tree &tree);
#endif
};

#endif
