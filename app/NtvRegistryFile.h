/*
 * Registry files in the Windows Registry Editor format, and (on Windows) the real
 * registry under HKEY_CURRENT_USER read and written in the same form.
 *
 * A file begins "Windows Registry Editor Version 5.00" (or "REGEDIT4"), then one
 * "[HKEY_CURRENT_USER\..]" section per key with its values: "NAME"=hex:.. (binary,
 * lines may continue with a trailing backslash), "NAME"=dword:XXXXXXXX, "NAME"="text",
 * "NAME"=hex(T):.. for other types, @ for the default value. It is read as UTF-8 or
 * as UTF-16 with a byte-order mark and written as UTF-8 with the run's other outputs.
 * A file is at most 64 MiB.
 */
#ifndef NTV_APP_NTVREGISTRYFILE_H
#define NTV_APP_NTVREGISTRYFILE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class NtvRegistryFile {
public:
    static constexpr uint32_t kString = 1; // REG_SZ
    static constexpr uint32_t kBinary = 3; // REG_BINARY
    static constexpr uint32_t kDword = 4;  // REG_DWORD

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

    /* True when path is key or lies below it (compared without regard to case). */
    static bool IsUnder(const std::string &path, const std::string &key);

#if defined(_WIN32)
    /* The key HKEY_CURRENT_USER\subkey and everything below it (empty when absent). */
    static Tree ReadRegistry(const std::string &subkey);
    static void DeleteRegistry(const std::string &subkey);
    /* Creates every key of the tree with its values (HKEY_CURRENT_USER only). */
    static void WriteRegistry(const Tree &tree);
#endif
};

#endif
