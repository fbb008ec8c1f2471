/*
 * The registry file format: the text of the Windows Registry Editor, read and written.
 *
 *   Windows Registry Editor Version 5.00
 *
 *   [HKEY_CURRENT_USER\Software\TSL\Notavia Plugin Prefs\Dont Show Again Alert]
 *   "CKAT21402"=hex:01,00,07,00
 *
 * A file begins with that header (or "REGEDIT4"), then one section per key with its
 * values: "NAME" or @ (the default value) = "text" (REG_SZ, a NUL added), dword:0000002a
 * (REG_DWORD), hex:.. (REG_BINARY), hex(T):.. (type T in hex, 1 to 8 digits), or -
 * (deletes the value); [-KEY] deletes a key. In quoted text \" and \\ stand for
 * themselves and \n for a line feed. A line continues on the next one after a
 * trailing backslash; lines starting with ';' are comments. Read as UTF-8 (with or
 * without a byte-order mark) or UTF-16LE with a byte-order mark; written as UTF-8 with
 * CRLF line ends.
 *
 * The reader hands a file's steps to its caller in file order; which keys a registry
 * takes and what becomes of a deleted key's values is the caller's to say. Standard library only: the
 * stand-in registry and the host program use it on every platform.
 */
#ifndef NTV_REGFILE_NTVREGFILE_H
#define NTV_REGFILE_NTVREGFILE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class NtvRegFile {
public:
    static constexpr uint32_t kString = 1; // REG_SZ
    static constexpr uint32_t kBinary = 3; // REG_BINARY
    static constexpr uint32_t kDword = 4;  // REG_DWORD

    /* One section or value line of a file. */
    struct Step {
        enum class Kind { Key, DeleteKey, SetValue, DeleteValue };
        Kind kind = Kind::Key;
        size_t line = 0;     // the step's first line (from 1)
        size_t lastLine = 0; // its last one, past the lines it continues on
        std::string text;    // the key's path as written, or the value's name ("" for @)
        uint32_t type = kBinary;
        std::vector<uint8_t> data;
    };

    /* What makes a file malformed, at lines line to lastLine (both 0 for a fault of
     * the encoding). */
    struct Fault {
        size_t line = 0;
        size_t lastLine = 0;
        std::string what;
    };

    /* Takes each step as it is read; false, with why, refuses the file at the step. */
    using Sink = std::function<bool(Step &step, std::string &why)>;

    /* Reads a file's bytes, handing each step to sink in file order. A malformed file, or
     * one the sink refuses: false, fault says where and what. */
    static bool Read(const std::string &bytes, const Sink &sink, Fault &fault);

    /* How a long hex list is written: on one line, or continued after 76 characters. */
    enum class HexLines { One, Wrapped };

    /* A file's text is Header(), then for each key AppendKey and its AppendValue lines. */
    static std::string Header();
    static void AppendKey(std::string &out, std::string_view path);
    static void AppendValue(std::string &out, std::string_view name, uint32_t type, const std::vector<uint8_t> &data,
                            HexLines lines);

    /* True when path is key or lies below it (compared without regard to case). */
    static bool IsUnder(std::string_view path, std::string_view key);
};

#endif
