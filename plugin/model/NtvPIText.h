/*
 * A text block (tag SOTX, version 0x09000000) together with its raw text, handled as
 * one unit: loaded, committed, deleted, compared, copied and serialised together.
 *
 * The host stores 26 bytes from host interface version 0x09000000 on (with the raw
 * text's kind at offset 24) and 48 below; the module's layout is 50 bytes.
 *
 * The tag scanner reads the raw string's text tags (a caret, a name, an argument in
 * parentheses: "^font(Arial)") and turns them into plain text: sharps and flats become
 * "#" and "b", "^nfx" changes of bit 0x80 become "<" and ">", every other tag goes.
 * A caret without a complete tag is ordinary text. Tag names (caret included) and
 * arguments longer than 99 characters are not tags either, which bounds each scan.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPITEXT_H
#define NTV_PLUGIN_MODEL_NTVPITEXT_H

#include <string>

#include "plugin/data/NtvPIOtherTemplate.h"
#include "plugin/model/NtvPIRawText.h"
#include "sdk/NtvRecords.h"

class NtvPIText : public NtvPIOtherTemplate<MyEDTTextBlock, TAG_TEXT_BLOCK, 0x09000000, 1> {
public:
    /** Longest tag name (caret included) and argument the scanner takes. */
    static constexpr size_t kMaxTagPart = 99;

    /** Text block number (0 taken as -1: no text block) with raw text of tag rawTag;
     *  loads when load is nonzero and there is a number. */
    explicit NtvPIText(uint32_t rawTag = TAG_RAW_TEXT_BL, int16_t number = -1, int16_t load = 0);

    /** 26 bytes from host 0x09000000 on, 48 below. */
    int32_t DataSize() const override;

    /* ---- record operations ---- */

    /** The record base's reset with inci 0; the raw text is reset (to number -1 when the
     *  block has none); from host 0x09000000 field 24 takes the raw text's kind. */
    void Reset(int16_t inci) override;
    /** The block, then its raw text; 0, and not loaded, when either does not load. */
    int16_t Load() override;
    int16_t LoadNext() override;
    /** The block from another document through the cache, then its raw text likewise. */
    int16_t LoadFromCache(NtvPIScoreCache &cache, int16_t *targetKeys, int16_t *hasTarget) override;
    /** The raw text (saved, created, or deleted when empty), then the block, which is
     *  deleted when it has no raw text left. */
    int16_t Commit() override;
    /** The raw text when loaded, then the block. */
    int16_t Delete() override;
    /** Blank when the block names no raw text (0 or -1). */
    int16_t IsBlank() override;
    /** The source's settings (this block keeps its raw text number) and string. */
    int16_t CopyAttributes(const NtvPIScoreData &other) override;
    /** Settings and shape equal, and the same plain text. */
    int16_t IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const override;
    /** Settings and shape equal, and raw strings present and equal byte for byte. */
    int16_t IsSameExact(const NtvPIScoreData &other, NtvPIScoreCache &cache) const override;
    /** The raw text when loaded, and the shape when there is one. */
    int16_t CacheDependents(NtvPIScoreCache &cache) override;
    /** Copies the source's shape into this document; field 6 takes its number. */
    int16_t CopyDependentStructs(const NtvPIScoreData &source, NtvPIScoreCache &cache, int16_t alwaysCopy) override;
    /** Replaces the settings, keeping the raw text and shape numbers; the string is
     *  emptied. Field 24 and the raw text's tag are kept in step. */
    void SetStruct(const void *source, int32_t length) override;

    /* ---- serial form: field 1 the block, field 2 the raw string ---- */

    uint16_t SerialVersion() override;
    int32_t GetFieldSize(int16_t id, uint16_t serialVersion) override;
    int16_t GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length) override;
    int16_t PutField(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length) override;
    int16_t PutFieldToCache(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length,
                            NtvPIScoreCache &cache) override;
    int16_t SerializesFields() override;

    /* ---- text tags ---- */

    /** The text with its tags replaced, at most length - 1 characters and a zero
     *  (length must be at least 1). */
    void PlainText(char *buffer, int32_t length) const;
    /** 1 when the text is missing, empty, or white space only after tag replacement. */
    int16_t IsWhiteSpace() const;
    /** 1 when both texts are missing, or both are present with equal plain texts. */
    int16_t SameText(const NtvPIText &other) const;

    NtvPIRawText &RawText() { return m_rawText; }
    const NtvPIRawText &RawText() const { return m_rawText; }

protected:
    /** Settings, shape and text compared; exact compares raw strings, else plain texts. */
    int16_t Compare(const NtvPIScoreData &other, NtvPIScoreCache &cache, int16_t exact) const;
    /** After the block is loaded: the raw text's tag from field 24, then the raw text
     *  (through the cache when one is given). */
    int16_t LoadRawText(NtvPIScoreCache *cache);
    /** Whether this block's shape and other's (of the cache's document) are the same. */
    int16_t SameShape(const NtvPIText &other, NtvPIScoreCache &cache) const;
    /** Copies the source's shape into this document through the cache; field 6 takes
     *  the copy's number. */
    int16_t CopyShape(const NtvPIText &source, NtvPIScoreCache &cache, int16_t alwaysCopy);
    /** The plain text of the raw string. */
    std::string PlainString() const;

    char m_tagChar;
    char m_openChar;
    char m_closeChar;
    NtvPIRawText m_rawText;
};

#endif
