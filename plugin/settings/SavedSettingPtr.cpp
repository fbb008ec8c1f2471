#include "plugin/settings/SavedSettingPtr.h"

#include <bitset>
#include <cstring>
#include <new>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/settings/NtvPISettings.h"

namespace {
/* Whether the older group has been moved since the module was loaded. */
bool s_olderGroupMoved = false;
/* The record numbers whose last read found a record this version cannot use, and whose
 * message has been shown: a bit per signed 16-bit number, so no heap is kept. */
std::bitset<65536> s_reportedIncompatible;

size_t Bit(int16_t number) {
    return static_cast<uint16_t>(number);
}
} // namespace

SavedSettingPtr::SavedSettingPtr(int16_t dataSize) {
    if (dataSize < 0 || dataSize > INT16_MAX - kHeaderSize) {
        return;
    }
    const int16_t total = static_cast<int16_t>(dataSize + kHeaderSize);
    m_data.reset(new (std::nothrow) uint8_t[static_cast<size_t>(total)]());
    if (!m_data) {
        return;
    }
    m_size = total;
    NtvPISavedSettingHeader header;
    std::memset(&header, 0, sizeof header);
    header.totalSize = total;
    header.headerSize = kHeaderSize;
    header.hostVersion = NtvPIModule::HostVersion();
    std::memcpy(m_data.get(), &header, sizeof header);
}

NtvPISavedSettingHeader SavedSettingPtr::Header() const {
    NtvPISavedSettingHeader header;
    std::memset(&header, 0, sizeof header);
    if (m_data && m_size > 0) {
        const size_t n = static_cast<size_t>(m_size) < sizeof header ? static_cast<size_t>(m_size) : sizeof header;
        std::memcpy(&header, m_data.get(), n);
    }
    return header;
}

int32_t SavedSettingPtr::GetFromFile(int16_t number) {
    if (m_size <= 0 || !m_data) {
        return 0;
    }
    const int32_t n = TSFX_GetSettings(kTag, number, m_data.get(), static_cast<uint32_t>(m_size), kGroup);
    if (n <= 0 || Header().headerSize == kHeaderSize) {
        s_reportedIncompatible.reset(Bit(number));
        return n;
    }
    // The menu listing and the pick both read the record: the user is told once, not
    // at every read, until a read finds the record gone or readable.
    if (!s_reportedIncompatible.test(Bit(number))) {
        s_reportedIncompatible.set(Bit(number));
        NtvPIAppError("SavedSettingPtr::GetFromFile(const short)",
                      "The stored settings are not compatible with the current version of the plugin.")
            .Raise();
        NtvPIException::ReportAndDiscardPending();
    }
    return 0;
}

bool SavedSettingPtr::IsReportedIncompatible(int16_t number) {
    return s_reportedIncompatible.test(Bit(number));
}

void SavedSettingPtr::ForgetOlderGroupMove() {
    s_olderGroupMoved = false;
}

void SavedSettingPtr::ForgetReportedRecords() {
    s_reportedIncompatible.reset();
}

int16_t GetSavedSettingInfo(int16_t commandId, int16_t ordinal, char *nameOut, int16_t *menuIndexOut,
                            int16_t *flagOut, int16_t *valueOut) {
    if (!s_olderGroupMoved) {
        TSFX_MoveSettings(SavedSettingPtr::kTag, commandId, SavedSettingPtr::kOlderGroup, SavedSettingPtr::kGroup);
        s_olderGroupMoved = true;
    }
    SavedSettingPtr record(0);
    if (record.GetFromFile(static_cast<int16_t>(commandId + ordinal)) == 0) {
        return 0;
    }
    const NtvPISavedSettingHeader header = record.Header();
    if (nameOut) {
        std::memcpy(nameOut, header.name, sizeof header.name);
    }
    if (menuIndexOut) {
        *menuIndexOut = header.menuIndex;
    }
    if (flagOut) {
        *flagOut = header.flag;
    }
    if (valueOut) {
        *valueOut = header.value;
    }
    return 1;
}
