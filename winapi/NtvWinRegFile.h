/*
 * The stand-in registry's file: its key tree read from and written as a registry file
 * (regfile/NtvRegFile.h has the format). Keys lie below the hive names
 * HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS and
 * HKEY_CURRENT_CONFIG; the values of a deleted key ([-KEY]) are ignored. Long hex lists
 * are written continued on the next line; volatile keys are never written.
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
