/*
 * The document a record belongs to, and the host calls that are made in it.
 *
 * Each call makes the object's document current for the call and puts the document
 * that was current before back afterwards, so the host's current document is never
 * changed by it. Every call passes NTV_CALL_VERSION as the version word.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIDOC_H
#define NTV_PLUGIN_DATA_NTVPIDOC_H

#include <cstdint>

class NtvPIDoc {
public:
    /** Bound to the host's current document. */
    NtvPIDoc();
    explicit NtvPIDoc(int16_t docID) : m_docID(docID) {}

    int16_t DocID() const { return m_docID; }
    void SetDocID(int16_t docID) { m_docID = docID; }

    /** Staff number at a slot of a staff list; 0 past the last slot. */
    int16_t SlotToInst(int16_t slot, int16_t list) const;
    /** 1-based slot of a staff in a staff list; 0 when it is not there. */
    int16_t InstToSlot(int16_t staff, int16_t list) const;
    /** Duration of a measure (quarter = 1024) for a staff, or 0 for any staff. */
    int32_t MeasureDuration(int16_t staff, int16_t measure) const;

    /** Name of a font number into buffer (256 bytes); nonzero when the host has it. */
    int16_t FontNumToName(int16_t number, char *buffer) const;
    /** Font number of a name; 0 when unknown. */
    int16_t FontNameToNum(const char *name) const;
    /**
     * Length of a font's name with its terminating zero (1, and an empty name, when the
     * host does not know the number). With a target, min(that length, capacity) bytes are
     * copied and that count is returned.
     */
    int32_t GetFontName(int16_t number, char *target, int32_t capacity) const;
    /** Font number of a name of at most length characters (cut to 255); 0 for an empty name. */
    int16_t GetFontNumber(const char *name, int32_t length) const;
    /**
     * A font number of other's document as a number of this document, found by name;
     * unchanged when both documents are the same; 0 for number 0 or a name not found.
     */
    int16_t TranslateFont(int16_t number, const NtvPIDoc &other) const;

    /** The host's current document. */
    static int16_t CurrentDocID();

protected:
    int16_t m_docID;
};

#endif
