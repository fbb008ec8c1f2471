/*
 * Test helpers over the Windows registry API: a scratch settings tree and raw access
 * to keys and values, the same on Windows (the real registry) and on POSIX (the
 * stand-in, pointed at a temporary file first).
 */
#ifndef NTV_TESTS_SETTINGS_REGISTRYSCRATCH_H
#define NTV_TESTS_SETTINGS_REGISTRYSCRATCH_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "winapi/NtvWin.h"

namespace scratch {

/* "Software\TSL\Notavia Plugin Prefs" and its subkeys. */
std::string Root();
std::string Group(const std::string &group);
std::string LegacyGroup(const std::string &group);

/* Deletes the key and everything below it; true when it is gone afterwards. */
bool DeleteTree(const std::string &path);
/* Empties the settings root (the whole tree under it goes). */
void ClearSettings();

bool KeyExists(const std::string &path);
void WriteValue(const std::string &path, const std::string &name, const std::vector<uint8_t> &bytes,
                DWORD type = REG_BINARY);
/* The value's bytes, or nothing when it does not exist. */
std::optional<std::vector<uint8_t>> ReadValue(const std::string &path, const std::string &name,
                                              DWORD *type = nullptr);
/* Names of the key's values, in enumeration order. */
std::vector<std::string> ValueNames(const std::string &path);

} // namespace scratch

#endif
