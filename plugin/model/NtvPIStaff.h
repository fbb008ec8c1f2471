/*
 * A staff of the score: the staff record (tag SOIS, 102 bytes) keyed cmper1 = staff
 * number, inci 0; or, constructed with a measure above 0, the staff as in effect at that
 * measure (tag SOSC, styles applied, read only), keyed staff, measure and a 32-bit
 * position (0).
 *
 * The handle also holds the records that hang off the staff: its two name text blocks,
 * their positions, a fret instrument, four shape-note records and a drum-staff record.
 * Their keys follow from link fields of the staff record and are recomputed after every
 * load and commit. Hosts below 0x08000000 store the staff in a 66-byte layout, which the
 * handle widens after loading and narrows before writing.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISTAFF_H
#define NTV_PLUGIN_MODEL_NTVPISTAFF_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "plugin/model/NtvPIDrumStaff.h"
#include "plugin/model/NtvPIFretInstrument.h"
#include "plugin/model/NtvPINamePos.h"
#include "plugin/model/NtvPIShapeNoteDoubleWhole.h"
#include "plugin/model/NtvPIShapeNoteHalf.h"
#include "plugin/model/NtvPIShapeNoteQuarter.h"
#include "plugin/model/NtvPIShapeNoteWhole.h"
#include "plugin/model/NtvPIText.h"
#include "sdk/NtvRecords.h"

class NtvPIStaff : public NtvPIOtherTemplate<EDTStaffSpec2003, TAG_STAFF, 0x09000000, 1> {
public:
    /** Bytes of the staff record on hosts below 0x08000000. */
    static constexpr int32_t kOldSize = 66;
    static constexpr int kShapeNoteCount = 4;

    /** The staff record (measure 0) or the staff at a measure; loads when load is nonzero
     *  and raises NtvPILoadEDataFailed ("NtvPIStaff::NtvPIStaff") when that fails. */
    explicit NtvPIStaff(int16_t staff = -1, int16_t measure = 0, int16_t load = 0);

    /* ---- record operations ---- */

    /** The staff record, then its positions, fret instrument and drum staff; 1 whenever
     *  the staff record loaded. */
    int16_t Load() override;
    int16_t LoadNext() override;
    /** Names, fret instrument, the staff record, positions and shape notes, in that order.
     *  A virtual staff is refused. */
    int16_t Commit() override;
    /** Names, positions, fret instrument and shape notes, then the staff record. */
    int16_t Delete() override;
    /** The base reset with inci 0; names and shape notes are to be read again. */
    void Reset(int16_t inci) override;
    int16_t Save() override;
    int16_t Create() override;
    /** Replaces the record's bytes (a short source is the old layout, widened) and keeps
     *  the twelve link fields of this staff. */
    void SetStruct(const void *source, int32_t length) override;

    /* ---- serial form (version 1): 1 the record, 2 and 3 the names, 4 and 5 their
     * positions, 6 the fret instrument, 7 to 10 the shape notes, 11 the drum staff,
     * 12 the name of the font at offset 6. An absent field is one empty string. ---- */

    uint16_t SerialVersion() override;
    int32_t GetFieldSize(int16_t id, uint16_t serialVersion) override;
    int16_t GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length) override;
    int16_t PutField(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length) override;

    void GetKeys(int16_t *keys) const override;
    void SetKeys(const int16_t *keys) override;
    int16_t KeySize() const override;
    int16_t KeysEqual(const int16_t *keys) const override;

    /* ---- dependents ---- */

    /** Reads the two name text blocks once per load; 0 when a named one does not load. */
    int16_t LoadNames();
    /** Reads the four shape-note records once per load when the staff has them. */
    int16_t LoadShapeNotes();
    int16_t CommitNames();
    int16_t CommitShapeNotes();
    int16_t DeleteNames();
    int16_t DeleteShapeNotes();

    NtvPIText &FullText() { return m_fullText; }
    NtvPIText &AbbrevText() { return m_abbrevText; }
    NtvPINamePos &FullPos() { return m_fullPos; }
    NtvPINamePos &AbbrevPos() { return m_abbrevPos; }
    NtvPIFretInstrument &FretInstrument() { return m_fretInstrument; }
    NtvPIShapeNotes &ShapeNote(int index);
    NtvPIDrumStaff &DrumStaff() { return m_drumStaff; }

    int16_t Measure() const { return m_measure; }
    int16_t CanModify() const { return m_canModify; }
    int16_t NamesLoaded() const { return m_namesLoaded; }

    /** The 66-byte layout widened in place to the 102-byte one, and back. */
    static void WidenOldLayout(uint8_t *record);
    static void NarrowToOldLayout(const uint8_t *record, uint8_t *old);

protected:
    /** After the staff record loaded: widen, recompute keys, load the dependents. */
    void LoadDependents();
    /** The dependents' tags and numbers from the link fields. */
    void ComputeDependentKeys();
    /** The record a fixed-size field copies (4 to 10); null for the others. */
    NtvPIScoreData *FieldRecord(int16_t id);
    /** Whether field id (4 to 10) is present: its record loaded, and its staff flag set. */
    bool FieldPresent(int16_t id);
    /** Writes the record in the 66-byte layout (create or save). */
    int16_t WriteOldLayout(bool create);

    int16_t m_measure;
    int32_t m_measurePos;
    int16_t m_canModify;
    int16_t m_namesLoaded;
    NtvPIText m_fullText;
    NtvPIText m_abbrevText;
    NtvPINamePos m_fullPos;
    NtvPINamePos m_abbrevPos;
    NtvPIFretInstrument m_fretInstrument;
    int16_t m_shapeNotesLoaded;
    NtvPIShapeNoteDoubleWhole m_shapeDoubleWhole;
    NtvPIShapeNoteWhole m_shapeWhole;
    NtvPIShapeNoteHalf m_shapeHalf;
    NtvPIShapeNoteQuarter m_shapeQuarter;
    NtvPIDrumStaff m_drumStaff;
};

#endif
