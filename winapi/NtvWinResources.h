/*
 * Module resources of the stand-in: the modules known by name and, per module instance,
 * its string table and its dialog templates, as each module registers them when it is
 * loaded (on Windows the resource compiler puts them into the binary).
 */
#ifndef NTV_WINAPI_NTVWINRESOURCES_H
#define NTV_WINAPI_NTVWINRESOURCES_H

#include <map>
#include <string>
#include <vector>

#include "winapi/NtvWinStandIn.h"

class NtvWinResources {
public:
    struct Control {
        int id = 0;
        std::string className;
        std::string text;
        DWORD style = 0;
        DWORD exStyle = 0;
        int x = 0, y = 0, cx = 0, cy = 0;
    };
    struct Dialog {
        int id = 0;
        DWORD style = 0;
        DWORD exStyle = 0;
        int x = 0, y = 0, cx = 0, cy = 0;
        std::string caption;
        std::string fontName;
        int pointSize = 0;
        std::vector<Control> controls;
    };

    static NtvWinResources &Get();

    /** The instance of module name (the program's for a null name). */
    HINSTANCE RegisterModule(const char *name);
    /** The registered module of that name, or null. */
    HINSTANCE FindModule(const char *name) const;
    /** The instance that a null instance stands for: the program. */
    HINSTANCE ProgramInstance();

    void AddStrings(HINSTANCE instance, const NtvWinStringEntry *entries, size_t count);
    void AddDialog(HINSTANCE instance, const NtvWinDialogTemplate &dialog);
    const std::string *FindString(HINSTANCE instance, UINT id);
    const Dialog *FindDialog(HINSTANCE instance, int id);
    void Clear();

private:
    static std::string ModuleKey(const char *name);
    HINSTANCE Normalize(HINSTANCE instance);

    std::map<std::string, uintptr_t> m_modules; // module key -> instance value
    uintptr_t m_nextModule = 0x10000;
    std::map<uintptr_t, std::map<UINT, std::string>> m_strings;
    std::map<uintptr_t, std::map<int, Dialog>> m_dialogs;
};

#endif
