/*
 * The registry settings store: small records of raw bytes kept in the current user's
 * registry under "Software\TSL\Notavia Plugin Prefs".
 *
 * A record lives in a group (a subkey of the root) as a REG_BINARY value named by its
 * tag followed by its number in signed decimal ("CKAT21402"). Two older layouts are
 * read as well and cleaned up as records are rewritten: the group as a root subkey
 * named "TSL <group>" (layout A), and the group as one value of the root itself
 * (layout B). No call reports a failure to the user or throws; every call opens,
 * uses and closes its keys, so the store keeps no state in memory.
 */
#ifndef NTV_PLUGIN_SETTINGS_NTVPISETTINGS_H
#define NTV_PLUGIN_SETTINGS_NTVPISETTINGS_H

#include <cstdint>

#include "winapi/NtvWin.h"

/* The key under HKEY_CURRENT_USER that holds every group. */
extern const char *const kNtvPISettingsRoot;

/*
 * Reads record tag+number of group into buffer (may be null) of capacity bytes.
 * Looks in the current layout, then layout A (whose "Dont Show Again Alert" group is
 * deleted instead of read), then layout B. Returns the stored size (it may exceed the
 * capacity; only capacity bytes are copied), 0 when nothing was found. The buffer
 * holds the record's first bytes and zeros in the rest of its capacity.
 */
int32_t TSFX_GetSettings(const char *tag, int16_t number, void *buffer, uint32_t capacity, const char *group);

/*
 * Writes size bytes of data as record tag+number of group in the current layout
 * (creating the group), then removes the record's older copies. True when written.
 */
int16_t TSFX_PutSettings(const char *tag, int16_t number, const void *data, uint32_t size, const char *group);

/*
 * Deletes record tag+number of group; a negative number deletes every value of the
 * group whose name begins with tag. The group key is created when missing. The older
 * layout A copy goes too.
 */
void TSFX_DeleteSettings(const char *tag, int16_t number, const char *group);

/*
 * Moves the run of records tag+first, tag+(first+1), ... (a missing first record is
 * skipped; the next gap ends the run) from sourceGroup to destGroup, creating the
 * destination group. A record is removed from the source only once it has been
 * copied, and a record the destination already holds is left where it is; the
 * source group's key is deleted only when nothing is left in it. Returns 1.
 */
int16_t TSFX_MoveSettings(const char *tag, int16_t first, const char *sourceGroup, const char *destGroup);

/*
 * Queries value name of an open key into buffer (capacity in *size, taken as 0 when
 * buffer is null). A stored value longer than the buffer is read whole into a
 * temporary block and cut to the capacity. Returns the Windows error code (0 is
 * success); *size receives the stored size on success, 0 on failure. The value's
 * type goes to *type when type is not null.
 */
LONG GetRegValue(HKEY key, const char *name, DWORD *type, void *buffer, DWORD *size);

/* Deletes tag+number from layout A of group, and that older key once it is empty. */
void TSFX_DeleteLegacySetting(const char *tag, int16_t number, const char *group);

/* Deletes the root's subkey "TSL <group>" (layout A). */
void TSFX_DeleteLegacyKey(const char *group);

/* Deletes the root's subkey named group. */
void TSFX_DeleteSettingsKey(const char *group);

#endif
