/*
 * Keeps string tables and dialog templates in memory per module and answers the Windows lookups
 * from them. A module name is reduced to a key and the key is given a made-up handle, under which
 * strings and dialogs are then stored and found. The handle functions treat a null instance as the
 * program, so both spellings reach the same tables. Texts and templates are copied in, while the
 * lookups hand out pointers into the maps.
 */
#include "winapi/NtvWinResources.h"

#include <algorithm>
#include <cstring>

#include "winapi/NtvWinDesktop.h"

namespace {

// The leading control byte keeps this key apart from ordinary names: a module called "program"
// still gets its own handle.
const char *const kProgram = "\x01program";

} // namespace

NtvWinResources &NtvWinResources::Get() {
    // Never destroyed: code that runs during static destruction (a host's windows going
    // at exit) still finds the stand-in whole.
    static NtvWinResources *const resources = new NtvWinResources;
    return *resources;
}

// The folder goes first, so a dot in a folder name cannot cut the key short. For example
// "/opt/x.y/libLongTitle.so.2" becomes "libLongTitle.so.2", "libLongTitle", "LongTitle" and at
// last "longtitle".
std::string NtvWinResources::ModuleKey(const char *name) {
    if (!name)
        return kProgram;
    std::string key(name);
    if (size_t slash = key.find_last_of("/\\"); slash != std::string::npos)
        key.erase(0, slash + 1);
    if (size_t dot = key.find('.'); dot != std::string::npos)
        key.erase(dot);
    // The size test leaves a module named just "lib" with a non-empty key.
    if (key.size() > 3 && key.compare(0, 3, "lib") == 0)
        key.erase(0, 3); // liblongtitle.so is the module longtitle
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

HINSTANCE NtvWinResources::RegisterModule(const char *name) {
    std::string key = ModuleKey(name);
    auto it = m_modules.find(key);
    if (it == m_modules.end()) {
        it = m_modules.emplace(key, m_nextModule).first;
        // Handles are plain numbers, 0x10000, 0x20000 and so on. They start above zero because
        // null means "not found".
        m_nextModule += 0x10000;
    }
    return reinterpret_cast<HINSTANCE>(it->second);
}

HINSTANCE NtvWinResources::FindModule(const char *name) const {
    auto it = m_modules.find(ModuleKey(name));
    return it == m_modules.end() ? nullptr : reinterpret_cast<HINSTANCE>(it->second);
}

HINSTANCE NtvWinResources::ProgramInstance() {
    return RegisterModule(nullptr);
}

HINSTANCE NtvWinResources::Normalize(HINSTANCE instance) {
    return instance ? instance : ProgramInstance();
}

void NtvWinResources::AddStrings(HINSTANCE instance, const NtvWinStringEntry *entries, size_t count) {
    auto &table = m_strings[reinterpret_cast<uintptr_t>(Normalize(instance))];
    // A null text is stored as an empty string, so its id is later found with length 0 and not
    // reported as missing.
    for (size_t i = 0; i < count; ++i)
        table[entries[i].id] = entries[i].text ? entries[i].text : "";
}

void NtvWinResources::AddDialog(HINSTANCE instance, const NtvWinDialogTemplate &dialog) {
    Dialog copy;
    copy.id = dialog.id;
    copy.style = dialog.style;
    copy.exStyle = dialog.exStyle;
    copy.x = dialog.x;
    copy.y = dialog.y;
    copy.cx = dialog.cx;
    copy.cy = dialog.cy;
    copy.caption = dialog.caption ? dialog.caption : "";
    copy.fontName = dialog.fontName ? dialog.fontName : "";
    copy.pointSize = dialog.pointSize;
    for (size_t i = 0; i < dialog.controlCount; ++i) {
        const NtvWinControlTemplate &c = dialog.controls[i];
        copy.controls.push_back(Control{c.id, c.className ? c.className : "", c.text ? c.text : "", c.style,
                                        c.exStyle, c.x, c.y, c.cx, c.cy});
    }
    // Assigning the finished copy replaces an earlier dialog of this id whole, its controls
    // included.
    m_dialogs[reinterpret_cast<uintptr_t>(Normalize(instance))][dialog.id] = std::move(copy);
}

const std::string *NtvWinResources::FindString(HINSTANCE instance, UINT id) {
    auto table = m_strings.find(reinterpret_cast<uintptr_t>(Normalize(instance)));
    if (table == m_strings.end())
        return nullptr;
    auto it = table->second.find(id);
    return it == table->second.end() ? nullptr : &it->second;
}

const NtvWinResources::Dialog *NtvWinResources::FindDialog(HINSTANCE instance, int id) {
    auto table = m_dialogs.find(reinterpret_cast<uintptr_t>(Normalize(instance)));
    if (table == m_dialogs.end())
        return nullptr;
    auto it = table->second.find(id);
    return it == table->second.end() ? nullptr : &it->second;
}

// Pointers obtained from FindString or FindDialog dangle after this call.
void NtvWinResources::Clear() {
    m_strings.clear();
    m_dialogs.clear();
}

HMODULE GetModuleHandleA(LPCSTR name) {
    NtvWinResources &resources = NtvWinResources::Get();
    if (!name)
        return resources.ProgramInstance();
    // Looks up without registering, so asking for an unknown name leaves no module behind.
    HINSTANCE found = resources.FindModule(name);
    if (!found)
        SetLastError(ERROR_FILE_NOT_FOUND);
    return found;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
    if (!buffer || bufferMax <= 0)
        return 0;
    const std::string *text = NtvWinResources::Get().FindString(instance, id);
    if (!text) {
        buffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // One byte is kept for the terminator: "Hello" with bufferMax 4 gives "Hel" and the answer 3.
    size_t count = std::min(text->size(), static_cast<size_t>(bufferMax - 1));
    std::memcpy(buffer, text->data(), count);
    buffer[count] = 0;
    return static_cast<int>(count);
}
