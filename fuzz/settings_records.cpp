/*
 * Records read back from the registry: a saved-settings record (the menu's lookup,
 * which first moves the older group's records) and an alert's record (read when the
 * alert is made, written back when it goes).
 *
 * Input: a selector byte (bit 0: alert or saved setting; bits 1-2: where the record
 * lies: the current group, the older subkey layout, the group as one value of the root,
 * or the saved settings' older group; bit 3: the value's type is the next byte instead
 * of binary), the type byte, then the record's bytes as stored.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/NtvFuzzHost.h"
#include "plugin/data/NtvPIException.h"
#include "plugin/settings/NtvPISettings.h"
#include "plugin/settings/SavedSettingPtr.h"
#include "plugin/ui/NtvPIAlert.h"
#include "winapi/NtvWin.h"

namespace {

constexpr int16_t kCommandId = 21400;
constexpr int32_t kAlertId = 21402;

void Store(const std::string &keyPath, const std::string &valueName, DWORD type, const uint8_t *data, size_t size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, valueName.c_str(), 0, type, data, static_cast<DWORD>(size));
    RegCloseKey(key);
}

struct SavedInfo {
    int16_t found = 0;
    char name[128] = {};
    int16_t menuIndex = 0, flag = 0, value = 0;
    bool operator==(const SavedInfo &o) const
    {
        return found == o.found && std::memcmp(name, o.name, sizeof name) == 0 && menuIndex == o.menuIndex &&
               flag == o.flag && value == o.value;
    }
};

SavedInfo LookUp()
{
    SavedInfo info;
    info.found = GetSavedSettingInfo(kCommandId, 1, info.name, &info.menuIndex, &info.flag, &info.value);
    return info;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (NtvFuzzStartHost(0x11000000), true);
    (void)started;
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const DWORD type = (selector & 8) ? data[1] : REG_BINARY;
    const uint8_t *record = data + 2;
    const size_t recordSize = size - 2;
    const bool alert = (selector & 1) != 0;
    const int where = (selector >> 1) & 3;

    NtvFuzzResetRegistry();
    NtvPIException::DiscardPending();
    const std::string root = kNtvPISettingsRoot;
    const std::string group = alert ? NtvPIAlert::kGroup : SavedSettingPtr::kGroup;
    const std::string name = alert ? std::string(NtvPIAlert::kTag) + std::to_string(kAlertId)
                                   : std::string(SavedSettingPtr::kTag) + std::to_string(kCommandId + 1);
    switch (where) {
    case 0: Store(root + "\\" + group, name, type, record, recordSize); break;
    case 1: Store(root + "\\TSL " + group, name, type, record, recordSize); break;
    case 2: Store(root, group, type, record, recordSize); break;
    default: Store(root + "\\" + SavedSettingPtr::kOlderGroup, name, type, record, recordSize); break;
    }

    if (alert) {
        int16_t hidden = 0, answer = 0;
        {
            NtvPIAlert first(nullptr, kAlertId, NtvPIAlert::kTypeYesNo, NtvPIAlert::kResourceId, NtvPIAlert::kGroup);
            hidden = first.Hidden();
            answer = first.RememberedAnswer();
        }
        // What the alert wrote back reads back as it was.
        NtvPIAlert second(nullptr, kAlertId, NtvPIAlert::kTypeYesNo, NtvPIAlert::kResourceId, NtvPIAlert::kGroup);
        NtvFuzzCheck(second.Hidden() == hidden && second.RememberedAnswer() == answer,
                     "an alert's record reads back as the alert wrote it");
    } else {
        SavedSettingPtr::ForgetOlderGroupMove();
        const SavedInfo first = LookUp();
        // The move out of the older group keeps the record: a second lookup finds the same.
        const SavedInfo second = LookUp();
        NtvFuzzCheck(first == second, "a saved setting reads the same after the older group's move");
    }
    NtvPIException::DiscardPending();
    return 0;
}
