/*
 * A saved-settings record as the registry holds it, for the suites that store one
 * before the module reads it: the 160-byte header, then extra data bytes of 0xAB.
 *
 *   SavedSettingRecord("Strings")                        // flag 0, 160 bytes
 *   SavedSettingRecord("Winds", {.flag = 1, .extra = 40}) // 200 bytes
 */
#ifndef NTV_TESTS_SUPPORT_NTVSAVEDSETTINGRECORD_H
#define NTV_TESTS_SUPPORT_NTVSAVEDSETTINGRECORD_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/settings/SavedSettingPtr.h"

/** The header fields a test chooses; the rest of the header is zero. */
struct NtvSavedRecordFields {
    int16_t flag = 0;
    int16_t value = 0;
    size_t extra = 0;          /* data bytes after the header */
    int16_t headerSize = 160;  /* another size makes a record of an older layout */
    uint32_t hostVersion = 0;
};

/** The record's bytes: total size, header size, host version, name (cut at 128
 *  characters, so a long one has no terminator), flag and value. */
inline std::vector<uint8_t> SavedSettingRecord(const std::string &name, const NtvSavedRecordFields &fields = {})
{
    std::vector<uint8_t> bytes(160 + fields.extra, 0);
    NtvPISavedSettingHeader header;
    std::memset(&header, 0, sizeof header);
    header.totalSize = static_cast<int16_t>(bytes.size());
    header.headerSize = fields.headerSize;
    header.hostVersion = fields.hostVersion;
    std::memcpy(header.name, name.data(), name.size() < 128 ? name.size() : 128);
    header.flag = fields.flag;
    header.value = fields.value;
    std::memcpy(bytes.data(), &header, sizeof header);
    for (size_t i = 160; i < bytes.size(); ++i)
        bytes[i] = 0xAB;
    return bytes;
}

#endif
