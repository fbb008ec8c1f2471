/*
 * The --registry FILE option: the module's registry is the file's for one command.
 *
 * POSIX: the Windows stand-in keeps its registry in that file (NOTAVIA_REGISTRY).
 * Windows: the module's keys (HKEY_CURRENT_USER\Software\TSL\Notavia Plugin Prefs)
 * are put aside, the file's keys under that root are imported, and Finish writes the
 * module's keys back to the file (keys of the file outside that root are kept as they
 * were). Either way the user's own keys are put back when the session ends, so a run
 * behaves the same on both platforms and leaves the real registry as it found it.
 */
#ifndef NTV_APP_NTVREGISTRYSESSION_H
#define NTV_APP_NTVREGISTRYSESSION_H

#include <string>

#include "app/NtvRegistryFile.h"

class NtvRegistrySession {
public:
    /* The module's root key under HKEY_CURRENT_USER. */
    static const char *const kModuleRoot;

    /* An empty path: the registry as it is (no session). */
    explicit NtvRegistrySession(const std::string &path);
    ~NtvRegistrySession();
    NtvRegistrySession(const NtvRegistrySession &) = delete;
    NtvRegistrySession &operator=(const NtvRegistrySession &) = delete;

    /* Writes the module's keys back to the file (Windows); throws NtvAppError. */
    void Finish();

private:
    std::string m_path;
#if defined(_WIN32)
    NtvRegistryFile::Tree m_file;
    NtvRegistryFile::Tree m_saved;
    bool m_active = false;
    void PutBack();
#endif
};

#endif
