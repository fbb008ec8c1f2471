/*
 * The registry file format of the stand-in: the Windows Registry Editor format.
 *
 *   Windows Registry Editor Version 5.00
 *
 *   [HKEY_CURRENT_USER\Software\TSL\Notavia Plugin Prefs\Dont Show Again Alert]
 *   "CKAT21402"=hex:01,00,07,00
 *
 * One section per key, below the hive names HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
 * HKEY_CLASSES_ROOT, HKEY_USERS and HKEY_CURRENT_CONFIG. Values: "NAME" or @ (the default
 * value) = "text" (REG_SZ, a NUL added), dword:0000002a (REG_DWORD), hex:.. (REG_BINARY),
 * hex(N):.. (type N in hex, the bytes as the A functions see them), or - (deletes the
 * value); [-KEY] deletes a key. Long hex lists continue on the next line after a
 * backslash; lines starting with ';' are comments. Written as UTF-8 with CRLF line ends;
 * read as UTF-8 (with or without a byte-order mark) or UTF-16LE with a byte-order mark.
 * A REGEDIT4 header is accepted too.
 */
#ifndef NTV_WINAPI_NTVWINREGFILE_H
#define NTV_WINAPI_NTVWINREGFILE_H

#include <memory>
#include <string>
#include <string_view>

#include "winapi/NtvWinRegKey.h"

class NtvWinRegFile {
public:
    /** Applies the file's bytes to the tree under root (whose subkeys are the hives).
        On a malformed file: false, *error names the line and the fault, root unchanged. */
    static bool Apply(const std::string &bytes, std::unique_ptr<NtvWinRegKey> &root, std::string *error);

    /** The whole tree as file text: every non-volatile key below the hives. */
    static std::string Write(const NtvWinRegKey &root);

    /** File text of key (at the full path) and every non-volatile key below it. */
    static std::string WriteKey(const NtvWinRegKey &key, const std::string &path);

    /** The hive's canonical name when name is one ("HKEY_CURRENT_USER"), else "". */
    static std::string HiveName(std::string_view name);
};

#endif
