/*
 * The --registry FILE option: the module's registry is the file's for one command.
 *
 * The file's keys under the module's root (HKEY_CURRENT_USER\Software\TSL\Notavia
 * Plugin Prefs) are put in place of the module's keys for the command, and Finish
 * answers the file's new text: the module's keys as the command left them, the file's
 * other keys as they were. The caller writes it with the run's other outputs, so a
 * failed run leaves the file as it was.
 *
 * POSIX: the Windows stand-in works on a private temporary registry file for the
 * session. Windows: the real registry; the user's own keys under the root are put
 * aside and put back when the session ends, so a run leaves the registry as it found it.
 */
#ifndef NTV_APP_NTVREGISTRYSESSION_H
#define NTV_APP_NTVREGISTRYSESSION_H

#include <optional>
#include <string>

#include "app/NtvRegistryFile.h"

class NtvRegistrySession {
public:
    /* The module's root key under HKEY_CURRENT_USER. */
    static const char *const kModuleRoot;

    /* An empty path: the registry as it is (no session). Throws NtvAppError (status 2)
     * when the file cannot be read or is malformed. */
    explicit NtvRegistrySession(const std::string &path);
    ~NtvRegistrySession();
    NtvRegistrySession(const NtvRegistrySession &) = delete;
    NtvRegistrySession &operator=(const NtvRegistrySession &) = delete;

    /* The file's text after the command (nothing without a session); ends the session. */
    std::optional<std::string> Finish();

    /* Where the module's settings are kept, for messages: the file, or the registry (or
     * the stand-in's registry file) when there is no session. */
    std::string Place() const;

private:
    /* The module's keys as the registry holds them now. */
    NtvRegistryFile::Tree ModuleKeys() const;

    std::string m_path;
    NtvRegistryFile::Tree m_file;
    bool m_active = false;
#if defined(_WIN32)
    NtvRegistryFile::Tree m_saved;
    void PutBack();
#endif
};

#endif
