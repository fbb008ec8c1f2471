/*
 * Asks the host about slots, measures and fonts inside the object's own document. The instance
 * methods that call the host first put an InDocument guard on the stack, and its destructor
 * restores the earlier document once the answer is in hand. The longer font methods reach the host
 * through FontNumToName and FontNameToNum, so TranslateFont opens two guards one after the other,
 * never nested: the name is read in the other document and then looked up in this one.
 */
#include "plugin/data/NtvPIDoc.h"

#include <cstring>

#include "plugin/data/NtvPIHost.h"
#include "sdk/NtvVersion.h"

namespace {

/* Makes a document current for the lifetime of the object and puts the one that was
 * current before back if the call left another one current. */
class InDocument {
public:
    explicit InDocument(int16_t docID) : m_before(NtvPIHost::FX_GetCurrentScoreDocument(NTV_CALL_VERSION))
    {
        if (m_before != docID)
            NtvPIHost::FX_SetCurrentScoreDocument(docID, NTV_CALL_VERSION);
    }
    ~InDocument()
    {
        if (NtvPIHost::FX_GetCurrentScoreDocument(NTV_CALL_VERSION) != m_before)
            NtvPIHost::FX_SetCurrentScoreDocument(m_before, NTV_CALL_VERSION);
    }
    InDocument(const InDocument &) = delete;
    InDocument &operator=(const InDocument &) = delete;

private:
    int32_t m_before;
};

} // namespace

NtvPIDoc::NtvPIDoc() : m_docID(CurrentDocID()) {}

int16_t NtvPIDoc::CurrentDocID()
{
    return static_cast<int16_t>(NtvPIHost::FX_GetCurrentScoreDocument(NTV_CALL_VERSION));
}

int16_t NtvPIDoc::SlotToInst(int16_t slot, int16_t list) const
{
    InDocument in(m_docID);
    return static_cast<int16_t>(NtvPIHost::FX_SlotToInst(slot, list, NTV_CALL_VERSION));
}

int16_t NtvPIDoc::InstToSlot(int16_t staff, int16_t list) const
{
    InDocument in(m_docID);
    return static_cast<int16_t>(NtvPIHost::FX_InstToSlot(staff, list, NTV_CALL_VERSION));
}

int32_t NtvPIDoc::MeasureDuration(int16_t staff, int16_t measure) const
{
    InDocument in(m_docID);
    return NtvPIHost::FX_GetMeasureDuration(staff, measure, NTV_CALL_VERSION);
}

int16_t NtvPIDoc::FontNumToName(int16_t number, char *buffer) const
{
    InDocument in(m_docID);
    return NtvPIHost::FX_FontNumToName(number, buffer, NTV_CALL_VERSION) ? 1 : 0;
}

int16_t NtvPIDoc::FontNameToNum(const char *name) const
{
    InDocument in(m_docID);
    return static_cast<int16_t>(NtvPIHost::FX_FontNameToNum(name, NTV_CALL_VERSION));
}

int32_t NtvPIDoc::GetFontName(int16_t number, char *target, int32_t capacity) const
{
    char name[256] = {};
    // A failed lookup counts as an empty name, whatever the host left in the buffer, so the length
    // becomes 1.
    if (!FontNumToName(number, name))
        name[0] = 0;
    name[sizeof(name) - 1] = 0;
    const int32_t length = static_cast<int32_t>(std::strlen(name)) + 1;
    if (!target)
        return length;
    // A five-letter name has length 6: capacity 10 copies 6 bytes, capacity 4 copies 4 without the
    // zero, and a zero or negative capacity copies none.
    const int32_t count = capacity < length ? (capacity > 0 ? capacity : 0) : length;
    std::memcpy(target, name, static_cast<size_t>(count));
    return count;
}

int16_t NtvPIDoc::GetFontNumber(const char *name, int32_t length) const
{
    char text[256] = {};
    if (name) {
        // Stopping at 255 leaves the last byte of the zeroed array as terminator; a negative
        // length copies nothing.
        const int32_t limit = length < 255 ? length : 255;
        for (int32_t i = 0; i < limit && name[i]; ++i)
            text[i] = name[i];
    }
    if (!text[0])
        return 0;
    return FontNameToNum(text);
}

int16_t NtvPIDoc::TranslateFont(int16_t number, const NtvPIDoc &other) const
{
    if (other.m_docID == m_docID)
        return number;
    if (number == 0)
        return 0;
    char name[256] = {};
    if (!other.FontNumToName(number, name))
        return 0;
    name[sizeof(name) - 1] = 0;
    if (!name[0])
        return 0;
    return FontNameToNum(name);
}
