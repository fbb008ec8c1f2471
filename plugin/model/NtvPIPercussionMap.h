/*
 * A percussion map (tag osDL, version 0x0C000000): its name as a zero-terminated
 * string, cmper1 = map number, handled always together with its 128 note names (dsDN)
 * and 128 note definitions (dtDF), which are keyed cmper1 = map number, cmper2 = note
 * index. The members never hold another map's keys after a reset, load, commit or
 * delete.
 *
 * Serial form (version 1, always 257 fields): 1 the name with its zero (1 byte without
 * one), 2 to 129 the note definitions, 130 to 257 the note names (1 byte each without).
 */
#ifndef NTV_PLUGIN_MODEL_NTVPIPERCUSSIONMAP_H
#define NTV_PLUGIN_MODEL_NTVPIPERCUSSIONMAP_H

#include "plugin/data/NtvPIOtherString.h"
#include "plugin/model/NtvPIPercussionNoteDef.h"
#include "plugin/model/NtvPIPercussionNoteName.h"

class NtvPIPercussionMap : public NtvPIOtherString {
public:
    static constexpr uint32_t kTag = 0x6F73444Cu;
    static constexpr int kNotes = 128;
    /** Serial field ids: the name, the first definition, the first note name, past the last. */
    static constexpr int16_t kNameField = 1;
    static constexpr int16_t kFirstDefField = 2;
    static constexpr int16_t kFirstNoteNameField = kFirstDefField + kNotes;
    static constexpr int16_t kEndField = kFirstNoteNameField + kNotes;

    explicit NtvPIPercussionMap(int16_t map = -1);

    NtvPIPercussionNoteName &NoteName(int index) { return m_noteNames[index]; }
    NtvPIPercussionNoteDef &NoteDef(int index) { return m_noteDefs[index]; }

    /** Gives every member the map's number and its note index; resets them with reset. */
    void SyncNoteKeys(bool reset);

    /** Frees the name, the base reset with inci 0, and the members reset to the map's keys. */
    void Reset(int16_t inci) override;
    /** The name (0 when the map is not there), then every member (a missing note stays empty). */
    int16_t Load() override;
    /** As Load, from the cache's document. */
    int16_t LoadFromCache(NtvPIScoreCache &cache, int16_t *targetKeys, int16_t *hasTarget) override;
    /** The name only (after a create). */
    int16_t Reload() override;
    /**
     * The map record (a map without a name is deleted, or not created), then name and
     * definition of each note (empty ones deleted or not created); stops with 0 at the
     * first member that fails. A map that is not there afterwards takes its notes along.
     */
    int16_t Commit() override;
    /** The map record, then every member. */
    int16_t Delete() override;
    /** Same name and the same 256 members; the other must be a percussion map. */
    int16_t IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const override;
    /** The other map's name and members; the other must be a percussion map. */
    int16_t CopyAttributes(const NtvPIScoreData &other) override;
    /** Caches every loaded member. */
    int16_t CacheDependents(NtvPIScoreCache &cache) override;

    uint16_t SerialVersion() override;
    int16_t SerializesFields() override;
    int32_t GetFieldSize(int16_t id, uint16_t serialVersion) override;
    int16_t GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length) override;
    int16_t PutField(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length) override;
    int16_t PutFieldToCache(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length,
                            NtvPIScoreCache &cache) override;

protected:
    /** The record a serial field addresses: the map, a note definition or a note name. */
    NtvPIScoreData *FieldRecord(int16_t id);
    /** Deletes every member (results ignored) and gives them the map's keys again. */
    void DeleteMembers();

    NtvPIPercussionNoteName m_noteNames[kNotes];
    NtvPIPercussionNoteDef m_noteDefs[kNotes];
};

#endif
