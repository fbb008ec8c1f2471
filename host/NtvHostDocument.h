/*
 * One score document of the host stand-in: its records, the layout views the host
 * serves over them, the derived staff-at-a-measure record, measures, systems, staff
 * lists, fonts and the selection.
 *
 * The records live in an NtvHostRecordStore; every change of a record (record calls,
 * raw access, cancel, undo and redo) goes through it, which keeps its indexes in step.
 * So an edit costs in proportion to the records it touches, in any size of document.
 *
 * Two kinds of access:
 *  - the record calls (Load, Save, Create, Next, Previous, Delete) behave as the FX_
 *    functions do: views, derived tags, refusals, renumbering, and journalling into
 *    the open edit;
 *  - the Raw* calls read and write the stored bytes directly, without views, journal
 *    or faults: for fixtures and for the score-file loader.
 */
#ifndef NTV_HOST_NTVHOSTDOCUMENT_H
#define NTV_HOST_NTVHOSTDOCUMENT_H

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/NtvHostRecordStore.h"
#include "sdk/NtvRegion.h"

class NtvHostJournal;

/* A record's key words: count words of the tag's shape (1 to 4), the rest 0. */
struct NtvHostKeyWords {
    int16_t words[4] = {0, 0, 0, 0};
    int count = 0;
};

class NtvHostDocument {
public:
    using Bytes = std::vector<uint8_t>;

    NtvHostDocument(int32_t id, uint32_t hostVersion);

    int32_t Id() const { return m_id; }
    uint32_t HostVersion() const { return m_hostVersion; }

    /* ---- record calls (the FX_ semantics) ------------------------------------- */
    int32_t Load(uint32_t tag, const int16_t *keys, void *buffer, int32_t *size, int32_t version) const;
    int32_t Save(uint32_t tag, int16_t *keys, const void *buffer, int32_t size, int32_t version);
    int32_t Create(uint32_t tag, int16_t *keys, const void *buffer, int32_t size, int32_t version);
    /* Whether Create at fully given keys where a record is stored refuses (0, nothing
     * changes) instead of replacing that record, as a host may. Off: replaced. */
    void SetRefuseCreateOver(bool refuse) { m_refuseCreateOver = refuse; }
    bool RefusesCreateOver() const { return m_refuseCreateOver; }
    int32_t Next(uint32_t tag, int16_t *keys, void *buffer, int32_t size, int32_t version) const;
    int32_t Previous(uint32_t tag, int16_t *keys, void *buffer, int32_t size, int32_t version) const;
    int32_t Delete(uint32_t tag, const int16_t *keys, int32_t version);

    /* ---- raw access: stored bytes, no views, no journal ---------------------- */
    /* keys holds the words of the tag's shape (NtvHostKeys::Count). */
    void RawPut(uint32_t tag, const std::vector<int16_t> &keys, const void *data, size_t size);
    void RawPut(uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data);
    std::optional<Bytes> RawGet(uint32_t tag, const std::vector<int16_t> &keys) const;
    bool RawErase(uint32_t tag, const std::vector<int16_t> &keys);
    /* Every stored record, tags ascending, keys in the host's order. */
    void RawForEach(const std::function<void(uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data)> &visit) const;
    size_t RecordCount() const;
    /* Records of one tag, in the host's order. */
    size_t RecordCount(uint32_t tag) const;

    /* ---- measures (SOMS 1..n; time signature in bytes 12 and 14) -------------- */
    /* Makes measures 1..count exist (adds missing ones with the time signature, removes
     * later ones). */
    void SetMeasureCount(int16_t count, int16_t beats = 4, int16_t beatDuration = 1024);
    int16_t MeasureCount() const;
    /* beats x beatDuration is the measure's duration (quarter = 1024). */
    bool SetTimeSignature(int16_t measure, int16_t beats, int16_t beatDuration);
    /* 0 for a missing measure. */
    int32_t MeasureDuration(int16_t measure) const;

    /* ---- systems (O02SS 1..n) and the layout rule ----------------------------- */
    void SetMeasuresPerSystem(int16_t measures) { m_measuresPerSystem = measures < 1 ? 1 : measures; }
    int16_t MeasuresPerSystem() const { return m_measuresPerSystem; }
    /* Lays out the measures no system covers yet, after the last system; never changes
     * an existing system; journalled when an edit is open. Returns the systems added. */
    int32_t UpdateLayout();
    int16_t SystemCount() const;
    /* Adds a system outright (first measure, exclusive end, flags); journalled. */
    int16_t AddSystem(int16_t firstMeasure, int16_t endMeasure, uint16_t flags = 0);

    /* ---- staff lists (SOIu) -------------------------------------------------- */
    /* Replaces the list's entries by these staves (entry defaults as the host keeps them). */
    void SetStaffList(int16_t list, const std::vector<int16_t> &staves);
    std::vector<int16_t> StaffList(int16_t list) const;
    int32_t SlotToInst(int32_t slot, int32_t list) const;
    int32_t InstToSlot(int32_t staff, int32_t list) const;

    /* ---- texts: raw text records and text blocks ------------------------------ */
    /* Creates a raw text (tag txbl) and a text block pointing at it in this version's
     * layout; returns the text block number. */
    int16_t AddTextBlock(const std::string &rawText);
    /* The raw text a text block points to (empty when there is none). */
    std::string TextBlockText(int16_t block) const;
    /* The raw text's tag of a text block: 0x7478 and its kind (bl when 0 or below 0x09000000). */
    uint32_t TextBlockRawTag(int16_t block) const;

    /* ---- the derived staff-at-a-measure record -------------------------------- */
    /* The staff record of that staff with the style assignments at (measure, position)
     * applied; nullopt when the staff has no record. */
    std::optional<Bytes> StaffAtMeasure(int16_t staff, int16_t measure, int32_t position) const;
    /* The raw text of a staff's full or abbreviated name at a measure (its styles
     * applied); empty when the staff has no record or no such name. */
    std::string StaffNameAt(int16_t staff, int16_t measure, bool full) const;

    /* ---- fonts ---------------------------------------------------------------- */
    void AddFont(int16_t number, const std::string &name);
    /* 0 when unknown. */
    int16_t FontNumber(const std::string &name) const;
    std::optional<std::string> FontName(int16_t number) const;
    const std::map<int16_t, std::string> &Fonts() const { return m_fonts; }

    /* ---- selection and document region ---------------------------------------- */
    void SetSelection(const NtvHostRegion &selection) { m_selection = selection; }
    void ClearSelection() { m_selection.reset(); }
    const std::optional<NtvHostRegion> &Selection() const { return m_selection; }
    /* list 0, slot 1 to the last slot of list 0, measure 1 position 0 to the last
     * measure at NTV_END_OF_MEASURE. */
    NtvHostRegion DocumentRegion() const;

    /* ---- journal (set by the host while an edit is open) ---------------------- */
    void SetJournal(NtvHostJournal *journal) { m_journal = journal; }
    /* Puts a stored record back as it was (nullopt: absent); used by cancel and undo. */
    void Restore(uint32_t tag, uint64_t order, const std::optional<Bytes> &data);
    std::optional<Bytes> StoredByOrder(uint32_t tag, uint64_t order) const;

private:
    bool m_refuseCreateOver = false;

    /* The stored record at exactly these keys; null when absent. */
    const Bytes *Stored(uint32_t tag, uint64_t order) const { return m_store.Find(tag, order); }
    /* Journals the record's before-image, then writes or removes it. */
    void Put(uint32_t tag, uint64_t order, Bytes data);
    void Erase(uint32_t tag, uint64_t order);
    /* Erases (journalled) every record of a cmper1, inci tag under this cmper1. */
    void EraseAllOf(uint32_t tag, int16_t cmper1);
    void Touch(uint32_t tag, uint64_t order);
    /* The first key of a tag's last record (measures and systems are numbered 1..n);
     * 0 when the tag has no records or the last key is negative. */
    int16_t LastNumber(uint32_t tag) const;

    /* How a tag is served in this document. */
    enum class Access { Plain, RegionView, Derived, Absent };
    Access AccessOf(uint32_t tag) const;
    /* Whether a call with this tag and version word reaches stored records: a plain tag, or
     * a region layout that this document's host serves. */
    bool ReachesStore(uint32_t tag, int32_t version) const;
    int32_t Find(uint32_t tag, const int16_t *keys, void *buffer, int32_t size, int32_t version, bool next) const;
    int32_t Write(uint32_t tag, int16_t *keys, const void *buffer, int32_t size, int32_t version, bool create);
    /* The keys a written record gets, in words (the tag's shape): a key of -1 asks for a
     * new one, picked by the helper below that the keys select. replace is set when a
     * Create names fully given keys. false when the call is refused (no key left). */
    bool PickKeys(uint32_t tag, bool create, int16_t *words, bool &replace) const;
    /* A new first key: one above the tag's largest, the later words 0. */
    bool PickNumber(uint32_t tag, int16_t *words) const;
    /* A group (SG) of list words[0]: the next group number of that list, inci 0. */
    bool PickGroupNumber(uint32_t tag, int16_t *words) const;
    /* An inci after the last inci of the same higher keys (0 when there is none). */
    bool PickInci(uint32_t tag, int16_t *words) const;
    /* The bytes the call sees for a stored record (converted for views). */
    Bytes Serve(uint32_t tag, int32_t version, const Bytes &stored) const;
    /* The stored bytes after writing the call's bytes over what is stored (or nothing). */
    Bytes Accept(uint32_t tag, int32_t version, const Bytes *stored, const uint8_t *data, int32_t size) const;

    int32_t m_id;
    uint32_t m_hostVersion;
    int16_t m_measuresPerSystem = 4;
    NtvHostRecordStore m_store;
    std::map<int16_t, std::string> m_fonts;
    std::optional<NtvHostRegion> m_selection;
    NtvHostJournal *m_journal = nullptr;
};

#endif
