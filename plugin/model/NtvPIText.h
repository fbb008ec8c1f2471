/*
 * A text block (tag SOTX) with its raw text. The host stores 26 bytes from host
 * interface version 0x09000000 on and 48 below; the module's layout is 50 bytes.
 */
#ifndef NTVPI_MODEL_NTVPITEXT_H
#define NTVPI_MODEL_NTVPITEXT_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "plugin/model/NtvPIRawText.h"
#include "sdk/NtvRecords.h"

class NtvPIText : public NtvPIOtherTemplate<MyEDTTextBlock, 0x534F5458, 0x09000000, 1> {
public:
    /** Text block number (0 taken as -1: no text block) with raw text of tag rawTag;
     *  loads when load is nonzero and there is a number. */
    explicit NtvPIText(uint32_t rawTag = TAG_RAW_TEXT_BL, int16_t number = -1, int16_t load = 0);

    /** 26 bytes from host 0x09000000 on, 48 below. */
    int32_t DataSize() const override;

    NtvPIRawText &RawText() { return m_rawText; }
    const NtvPIRawText &RawText() const { return m_rawText; }

protected:
    char m_tagChar;
    char m_openChar;
    char m_closeChar;
    NtvPIRawText m_rawText;
};

#endif
