/*
 * Saved settings: named sets of a command's settings kept as records "TSSC" in group
 * "Save Settings" of the registry store, numbered command id + ordinal (1, 2, ...).
 *
 * A record is a 160-byte header followed by the command's own data (none in this
 * module). SavedSettingPtr owns a buffer for one record; GetSavedSettingInfo reads
 * the header of one saved setting for the menu and the invocation.
 */
#ifndef NTV_PLUGIN_SETTINGS_SAVEDSETTINGPTR_H
#define NTV_PLUGIN_SETTINGS_SAVEDSETTINGPTR_H

#include <cstdint>
#include <memory>

#pragma pack(push, 1)
/* Header of a saved-settings record, little-endian, 160 bytes. */
struct NtvPISavedSettingHeader {
    int16_t totalSize;    /* header and data, in bytes */
    int16_t headerSize;   /* 160 in every record this version reads */
    uint32_t hostVersion; /* host interface version when the record was made */
    char name[128];       /* the menu text; NUL-terminated when shorter than 128 */
    int16_t menuIndex;    /* menu index of the command the settings belong to */
    int16_t flag;         /* becomes the command's settings flag */
    int16_t value;        /* handed to the caller, not used by this module */
    uint8_t reserved[18];
};
#pragma pack(pop)
static_assert(sizeof(NtvPISavedSettingHeader) == 160, "saved-settings header is 160 bytes");

class SavedSettingPtr {
public:
    static constexpr int16_t kHeaderSize = 160;
    static constexpr const char *kTag = "TSSC";
    static constexpr const char *kGroup = "Save Settings";
    static constexpr const char *kOlderGroup = "Einstellungen speichern";

    /* A zeroed buffer of dataSize + 160 bytes with its header filled (sizes, the
     * current host version). Size 0 when the size does not fit or memory is short. */
    explicit SavedSettingPtr(int16_t dataSize);
    SavedSettingPtr(const SavedSettingPtr &) = delete;
    SavedSettingPtr &operator=(const SavedSettingPtr &) = delete;
    ~SavedSettingPtr() = default;

    /* Reads record "TSSC" number into the buffer (cut to the buffer). Returns the
     * stored size, 0 without buffer or record. A record whose header size is not 160
     * gives 0 and shows the "not compatible" error at once, unless it was shown for
     * that number already since the module was loaded and no read found the record
     * readable or gone in between. */
    int32_t GetFromFile(int16_t number);

    /* True when the last read of record number found a record of another layout (its
     * message has been shown). */
    static bool IsReportedIncompatible(int16_t number);

    uint8_t *Data() { return m_data.get(); }
    const uint8_t *Data() const { return m_data.get(); }
    int16_t Size() const { return m_size; }
    /* The header fields, read from the buffer (zeros without one). */
    NtvPISavedSettingHeader Header() const;

    /* Test-only: forgets that the older group was moved in this process. */
    static void ForgetOlderGroupMove();
    /* Test-only: forgets which incompatible records have been reported. */
    static void ForgetReportedRecords();

private:
    std::unique_ptr<uint8_t[]> m_data;
    int16_t m_size = 0;
};

/*
 * Looks up saved setting ordinal of command commandId. The first lookup since the
 * module was loaded moves the records out of the older group first. On success the
 * 128-byte name field (not terminated when it is full), the menu index, the flag and
 * the further value go to the outputs that are not null; returns 1. Returns 0 when
 * there is no such saved setting or its record is of another layout (outputs untouched;
 * SavedSettingPtr::IsReportedIncompatible tells the two apart).
 */
int16_t GetSavedSettingInfo(int16_t commandId, int16_t ordinal, char *nameOut, int16_t *menuIndexOut,
                            int16_t *flagOut, int16_t *valueOut);

#endif
