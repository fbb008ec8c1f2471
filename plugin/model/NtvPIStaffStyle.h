/*
 * A staff style: a named set of staff settings that assignments apply to a staff over
 * a span. The handle holds the 144-byte layout (tag SOSY, keys cmper1 = style number,
 * inci 0). Hosts below 0x0F000000 keep styles in the 132-byte layout (O 0B S Y) only;
 * there Load, LoadNext, Create, Save and Delete work on that record and convert it.
 *
 * Besides its settings a style may override the staff's names and name positions
 * (mask at offset 86) and carry its own fret instrument, shape notes and drum staff
 * (flags at offset 84). Those dependents are keyed by the numbers at offsets 30, 32
 * and 46, or by the style's own number.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISTAFFSTYLE_H
#define NTV_PLUGIN_MODEL_NTVPISTAFFSTYLE_H

#include <cstdint>
#include <vector>

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIStaffStyle2003;
class NtvPIText;
class NtvPINamePos;

class NtvPIStaffStyle : public NtvPIOtherTemplate<EDTStaffStyle2010, TAG_STAFF_STYLE, 0x0F000000, 1> {
public:
    static constexpr int32_t kNameSize = 48;

    explicit NtvPIStaffStyle(int16_t number = -1, int16_t inci = 0) : NtvPIOtherTemplate(number, inci) {}

    /* ---- version-aware record operations ---- */

    int16_t Load() override;
    /** The next style in the host's own layout. */
    int16_t LoadNext() override;
    int16_t Create() override;
    int16_t Save() override;
    /** DeleteDependents, then the style record; 0 when either fails. */
    int16_t Delete() override;

    /* ---- comparing ---- */

    /** Compared settings, the names and the dependents in force (by SameReference). */
    int16_t IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const override;
    /** In the cache's own document: the same number, or identical bytes; else IsSame. */
    int16_t IsSameExact(const NtvPIScoreData &other, NtvPIScoreCache &cache) const override;
    /** IsSame with the name texts compared byte for byte as raw texts (not as plain
     *  text); both styles in the current document. */
    int16_t IsSameStyle(const NtvPIStaffStyle &other, NtvPIScoreCache &cache) const;

    /* ---- cache, copies and serial fields of the dependents ---- */

    /** Caches every dependent that exists, whatever the mask says. */
    int16_t CacheDependents(NtvPIScoreCache &cache) override;
    /** Copies the source's dependents: names and fret instrument get new numbers (30, 32,
     *  46); the others are copied keyed by this style's number once it has one. */
    int16_t CopyDependentStructs(const NtvPIScoreData &source, NtvPIScoreCache &cache, int16_t alwaysCopy) override;
    /** The record base's commit, then the keyed dependents a copy left for it. */
    int16_t Commit() override;
    /** Fields 2 to 11: the names, fret instrument, positions, shape notes, drum staff. */
    int32_t GetSerializedDependentStruct(int16_t id, uint16_t serialVersion, void *buffer,
                                         int32_t length) const override;
    /** A group in force is stored as a new record (names, fret instrument: their number
     *  fields take it) or at this style's number (the others); one not in force puts
     *  nothing and clears its number field. */
    int16_t PutSerializedDependentStruct(int16_t id, uint16_t serialVersion, const void *buffer,
                                         int32_t length) override;
    int16_t PutSerializedDependentStructToCache(int16_t id, uint16_t serialVersion, const void *buffer,
                                                int32_t length, NtvPIScoreCache &cache) override;

    /**
     * The style's serial form, whole, into block: 0, with a failure raised, when a record
     * it refers to and has in force (a name, the fret instrument, a name position, the
     * drum staff) does not load, or when the form changes while it is taken.
     */
    int16_t TakeSerialized(std::vector<uint8_t> &block);

    /* ---- style operations ---- */

    /** Whether assignments of this style are widened to whole measures. */
    int16_t IsWholeMeasure() const;
    /** 1 when a style other than exceptNumber has exactly this name; the handle holds it. */
    int16_t FindByName(const char *styleName, int16_t exceptNumber);
    /** FindByName continued after the style the handle holds. */
    int16_t FindNextByName(const char *styleName, int16_t exceptNumber);
    /** Makes the abbreviated-name override a copy of text's raw string (mask 0x0002);
     *  commits the text block, not the style. */
    int16_t SetAbbrevNameText(const NtvPIText &text);
    /** Makes the abbreviated-name position a copy of namePos (own-position bit forced when
     *  forceFlag is nonzero); mask 0x0800 follows that bit. Commits the position record:
     *  saved over when the style has one, created otherwise. */
    int16_t SetAbbrevNamePos(const NtvPINamePos &namePos, int16_t forceFlag);
    /** Deletes every dependent record that exists, whatever the mask says; 0 when one
     *  that exists cannot be deleted. */
    int16_t DeleteDependents();
    /** Writes name into the 48-byte name field, cut and terminated. */
    void SetName(const char *styleName);

    /** The 144-byte layout from the 132-byte one and back; unconverted bytes are kept. */
    static void FromOldLayout(const EDTStaffStyle2003 &old, EDTStaffStyle2010 &style);
    static void ToOldLayout(const EDTStaffStyle2010 &style, EDTStaffStyle2003 &old);

private:
    static bool OldHost();
    /** This handle becomes the loaded 132-byte record old, converted. */
    int16_t TakeOldRecord(const NtvPIStaffStyle2003 &old);
    int16_t Compare(const NtvPIScoreData &other, NtvPIScoreCache &cache, int16_t exactTexts,
                    const char *location) const;
    /** Copies the keyed dependents a copy noted, now that this style has a number. */
    int16_t CopyKeyedDependents();

    /* The tag of a record in force that did not load while the serial form was taken
     * (0: none). */
    mutable uint32_t m_unreadDependent = 0;
    const NtvPIStaffStyle *m_keyedSource = nullptr;
    NtvPIScoreCache *m_keyedCache = nullptr;
    int16_t m_keyedAlwaysCopy = 0;
};

#endif
