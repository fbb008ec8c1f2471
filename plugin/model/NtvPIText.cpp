/*
 * Keeps a text block record and the raw text it names in step, and turns the raw string's tags
 * into plain text. Loading reads the block first, because its fields say which raw text to fetch;
 * committing goes the other way round, because the block must store the number its raw text ended
 * up with. Comparisons run through Compare, on raw strings or on the result of PlainString.
 * HostHasRawKind decides both the stored size of the block and whether its rawKind field is used.
 */
#include "plugin/model/NtvPIText.h"

#include <cstring>

#include "plugin/data/NtvPIKindCast.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIShape.h"

namespace {

constexpr uint32_t kHostWithRawKind = 0x09000000u;

bool HostHasRawKind()
{
    return NtvPIModule::HostVersion() >= kHostWithRawKind;
}

uint16_t LowHalf(uint32_t tag)
{
    return static_cast<uint16_t>(tag & 0xFFFFu);
}

/* The argument of "^nfx" as a decimal number, read as the C library's atoi reads it
 * (leading white space, a sign, digits), clamped so that no digit string overflows. */
int32_t DecimalValue(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Digits after the value has reached INT32_MAX are passed over without being added, so the
    // 64-bit value cannot overflow. "99999999999" stops growing at 9999999999 and is then clamped
    // to 2147483647.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < INT32_MAX)
            value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(negative ? -value : value);
}

/* The first c in text at from .. from + reach - 1, npos when there is none. */
size_t FindWithin(const std::string &text, char c, size_t from, size_t reach)
{
    // Comparing the remaining length with reach avoids an overflow in from + reach. The caller
    // must keep from at or below text.size(), or the unsigned subtraction wraps.
    const size_t end = text.size() - from < reach ? text.size() : from + reach;
    for (size_t i = from; i < end; ++i)
        if (text[i] == c)
            return i;
    return std::string::npos;
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

NtvPIText::NtvPIText(uint32_t rawTag, int16_t number, int16_t load)
    : NtvPIOtherTemplate(number == 0 ? -1 : number, 0), m_tagChar('^'), m_openChar('('), m_closeChar(')'),
      m_rawText(rawTag, -1)
{
    // Inside the constructor, Reset and Load run this class's versions even when the object
    // belongs to a derived class.
    Reset(0);
    if (load && m_cmper1 != -1)
        Load();
}

int32_t NtvPIText::DataSize() const
{
    return HostHasRawKind() ? NTV_TEXT_BLOCK_SIZE_NEW : NTV_TEXT_BLOCK_SIZE_OLD;
}

/* ---- record operations ---- */

void NtvPIText::Reset(int16_t)
{
    NtvPIOtherTemplate::Reset(0);
    if (m_cmper1 == -1)
        m_rawText.SetCmper1(-1);
    m_rawText.Reset(0);
    // The low 16 bits of the raw text's tag go into the block; LoadRawText joins them to
    // TAG_RAW_TEXT_HIGH to get the tag back.
    if (HostHasRawKind())
        rawKind = LowHalf(m_rawText.Tag());
}

int16_t NtvPIText::LoadRawText(NtvPIScoreCache *cache)
{
    // The tag must be set before the raw text is loaded under it. A kind of 0 names no tag, so the
    // present one stays.
    if (HostHasRawKind() && rawKind != 0)
        m_rawText.SetTag(TAG_RAW_TEXT_HIGH | rawKind);
    /* A block without raw text leaves none behind from an earlier load: a string set later
     * is then created anew rather than written over another block's raw text. */
    m_rawText.SetCmper1(rawText != 0 ? rawText : -1);
    m_rawText.Reset(0);
    if (rawText == 0)
        return 1;
    // The raw text's own target keys are dropped here, so a caller of LoadFromCache receives just
    // those of the block.
    int16_t targetKeys[kMaxKeys] = {};
    int16_t hasTarget = 0;
    const int16_t loaded = cache ? m_rawText.LoadFromCache(*cache, targetKeys, &hasTarget) : m_rawText.Load();
    if (!loaded) {
        /* The block names characters that cannot be read: taking it as a block without
         * text would let a copy or a rewrite lose them, so the block does not load. */
        m_rawText.Reset(0);
        // The block's own load has already succeeded by now, so its loaded mark has to be taken
        // back.
        m_loaded = 0;
        return 0;
    }
    return 1;
}

int16_t NtvPIText::Load()
{
    if (!NtvPIOtherTemplate::Load())
        return 0;
    return LoadRawText(nullptr);
}

int16_t NtvPIText::LoadNext()
{
    if (!NtvPIOtherTemplate::LoadNext())
        return 0;
    // The base step moves to the next block; Load then reads that block again together with its
    // raw text. A block whose raw text cannot be read returns 0, which ends a caller's loop just
    // as the last block does.
    m_loaded = 0;
    return Load();
}

int16_t NtvPIText::LoadFromCache(NtvPIScoreCache &cache, int16_t *targetKeys, int16_t *hasTarget)
{
    if (!NtvPIOtherTemplate::LoadFromCache(cache, targetKeys, hasTarget))
        return 0;
    return LoadRawText(&cache);
}

int16_t NtvPIText::Commit()
{
    // The raw text goes first because its commit may give it a number or remove it, and the block
    // has to record the outcome.
    if (!m_rawText.Commit())
        return 0;
    // A raw text that is not loaded after its commit no longer exists, so the block lets go of its
    // number. A block that is new or had no number takes the raw text's; a loaded block that
    // already names one keeps it.
    if (!m_rawText.IsLoaded())
        rawText = 0;
    else if (rawText == 0 || !m_loaded)
        rawText = m_rawText.Cmper1();
    return NtvPIOtherTemplate::Commit();
}

int16_t NtvPIText::Delete()
{
    // If the raw text cannot be deleted the block stays as well, so the raw text does not lose the
    // block that names it.
    if (m_rawText.IsLoaded() && !m_rawText.Delete())
        return 0;
    return NtvPIOtherTemplate::Delete();
}

int16_t NtvPIText::IsBlank()
{
    return (rawText == 0 || rawText == -1) ? 1 : 0;
}

int16_t NtvPIText::CopyAttributes(const NtvPIScoreData &other)
{
    const NtvPIText *source = TSFX_KindCast<NtvPIText>(other, "NtvPIText::CopyAttributes(const NtvPIScoreData &)");
    if (!source)
        return 0;
    // The copy overwrites the whole record, so this block's raw text number is put back
    // afterwards; otherwise it would name the source's raw text. The shape number does come over
    // as it stands, and CopyDependentStructs replaces it with the number of a copy.
    const int16_t ownRaw = rawText;
    std::memcpy(&Record(), &source->Record(), sizeof(MyEDTTextBlock));
    rawText = ownRaw;
    return m_rawText.CopyAttributes(source->m_rawText);
}

int16_t NtvPIText::Compare(const NtvPIScoreData &other, NtvPIScoreCache &cache, int16_t exact) const
{
    const NtvPIText *theirs = TSFX_KindCast<NtvPIText>(other, "NtvPIText::Compare(const NtvPIScoreData &, NtvPIScoreCache &, const short) const");
    if (!theirs)
        return 0;
    const MyEDTTextBlock &a = Record();
    const MyEDTTextBlock &b = theirs->Record();
    if (a.settings2 != b.settings2 || a.settings4 != b.settings4 ||
        std::memcmp(a.settings8, b.settings8, sizeof a.settings8) != 0)
        return 0;
    if (HostHasRawKind() && a.rawKind != b.rawKind)
        return 0;
    // A shape number has meaning within its own document, so across documents the shapes
    // themselves are compared through the cache. If the other block has shape 0 there is nothing
    // to look up, and comparing numbers is enough: 3 against 0 differs.
    if (cache.DocID() != CurrentDocID() && b.shape != 0) {
        if (!SameShape(*theirs, cache))
            return 0;
    } else if (a.shape != b.shape) {
        return 0;
    }
    if (exact)
        return m_rawText.IsSame(theirs->m_rawText, cache);
    return SameText(*theirs);
}

int16_t NtvPIText::IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const
{
    return Compare(other, cache, 0);
}

int16_t NtvPIText::IsSameExact(const NtvPIScoreData &other, NtvPIScoreCache &cache) const
{
    return Compare(other, cache, 1);
}

void NtvPIText::SetStruct(const void *source, int32_t length)
{
    m_rawText.SetText(nullptr);
    const int16_t ownRaw = rawText;
    const int16_t ownShape = shape;
    std::memset(&Record(), 0, sizeof(MyEDTTextBlock));
    // The record was zeroed above, so a short source leaves the remaining fields zero, and a long
    // one is cut at the host's size for the block.
    if (source && length > 0)
        std::memcpy(&Record(), source, static_cast<size_t>(length < DataSize() ? length : DataSize()));
    rawText = ownRaw;
    shape = ownShape;
    // On an older host the copied bytes can reach offset 24, so whatever landed in rawKind is
    // cleared. On a newer one a nonzero kind decides the raw text's tag, while 0 is filled in from
    // the tag it already has.
    if (!HostHasRawKind())
        rawKind = 0;
    else if (rawKind != 0)
        m_rawText.SetTag(TAG_RAW_TEXT_HIGH | rawKind);
    else
        rawKind = LowHalf(m_rawText.Tag());
}

int16_t NtvPIText::CacheDependents(NtvPIScoreCache &cache)
{
    if (m_rawText.IsLoaded() && !m_rawText.CacheThis(cache, 0, 1))
        return 0;
    if (shape != 0) {
        NtvPIShape theShape(shape);
        // A shape that does not load is passed over without failing the block; a shape that loads
        // but cannot be cached does fail it.
        if (theShape.Load() && !theShape.CacheThis(cache, 1, 1))
            return 0;
    }
    return 1;
}

int16_t NtvPIText::CopyDependentStructs(const NtvPIScoreData &other, NtvPIScoreCache &cache, int16_t alwaysCopy)
{
    const NtvPIText *source = TSFX_KindCast<NtvPIText>(other, "NtvPIText::CopyDependentStructs(const NtvPIScoreData &, NtvPIScoreCache &, const short)");
    if (!source)
        return 0;
    if (source->shape == 0) {
        shape = 0;
        return 1;
    }
    return CopyShape(*source, cache, alwaysCopy);
}

/* ---- serial form ---- */

uint16_t NtvPIText::SerialVersion()
{
    return 1;
}

int16_t NtvPIText::SerializesFields()
{
    return 1;
}

int32_t NtvPIText::GetFieldSize(int16_t id, uint16_t)
{
    if (id == 1)
        return DataSize();
    // The terminating zero is counted, so an empty string is still a field of one byte.
    if (id == 2)
        return static_cast<int32_t>(std::strlen(m_rawText.String())) + 1;
    return 0;
}

int16_t NtvPIText::GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length)
{
    if (!buffer || length < 0)
        return 0;
    const int32_t size = GetFieldSize(id, serialVersion);
    if (size <= 0)
        return 0;
    const void *from = id == 1 ? DataPtr() : static_cast<const void *>(m_rawText.String());
    std::memcpy(buffer, from, static_cast<size_t>(length < size ? length : size));
    return 1;
}

int16_t NtvPIText::PutField(int16_t id, uint16_t, const void *buffer, int32_t length)
{
    if (id != 1 && id != 2)
        return 0;
    // An empty field is accepted and leaves the block as it was; 0 would report a failure.
    if (!buffer || length <= 0)
        return 1;
    if (id == 1) {
        SetStruct(buffer, length);
        return 1;
    }
    /* The field's string ends at its zero or at the end of the field. */
    const char *text = static_cast<const char *>(buffer);
    const void *zero = std::memchr(text, 0, static_cast<size_t>(length));
    if (zero)
        return m_rawText.SetText(text);
    // The field has no zero of its own, so a std::string supplies one; the temporary lives until
    // SetText returns.
    return m_rawText.SetText(std::string(text, static_cast<size_t>(length)).c_str());
}

int16_t NtvPIText::PutFieldToCache(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length,
                                   NtvPIScoreCache &cache)
{
    if (id == 1)
        return NtvPIOtherTemplate::PutFieldToCache(id, serialVersion, buffer, length, cache);
    if (id == 2) {
        // The raw string is stored under the number in rawText, which must therefore be right
        // before field 2 arrives. Field 2 of the block is field 1 in the raw text's own serial
        // form.
        m_rawText.SetCmper1(rawText);
        return m_rawText.PutFieldToCache(1, m_rawText.SerialVersion(), buffer, length, cache);
    }
    return 0;
}

/* ---- text tags ---- */

std::string NtvPIText::PlainString() const
{
    const std::string raw = m_rawText.String();
    std::string plain;
    plain.reserve(raw.size());
    // Remembers the last bit 0x80 seen, so that repeating a state writes nothing:
    // "^nfx(128)a^nfx(128)b^nfx(0)c" becomes "<ab>c". A state still on at the end of the string
    // gets no closing ">".
    int32_t nfxState = 0;
    size_t i = 0;
    while (i < raw.size()) {
        if (raw[i] != m_tagChar) {
            plain += raw[i++];
            continue;
        }
        /* The name runs from the caret to the first opening parenthesis, the argument to
         * the first closing one after it; each is looked for only as far as it may reach. */
        const size_t open = FindWithin(raw, m_openChar, i + 1, kMaxTagPart);
        // The name's 99 characters include the caret, so the search above starts one past it with
        // a reach of 99. The argument may have 99 characters before its parenthesis, hence the
        // extra one here.
        const size_t close = open == std::string::npos ? open : FindWithin(raw, m_closeChar, open + 1, kMaxTagPart + 1);
        if (close == std::string::npos) {
            plain += raw[i++]; /* not a tag: the caret is ordinary text */
            continue;
        }
        std::string name = raw.substr(i, open - i);
        for (char &c : name)
            c = Lower(c);
        const std::string argument = raw.substr(open + 1, close - open - 1);
        if (name == "^sharp" || name == "^value" || name == "^control" || name == "^pass") {
            plain += '#';
        } else if (name == "^flat") {
            plain += 'b';
        } else if (name == "^cprsym") {
            plain += '@';
        } else if (name == "^nfx") {
            const int32_t bit = DecimalValue(argument) & 0x80;
            if (bit != nfxState) {
                plain += bit ? '<' : '>';
                nfxState = bit;
            }
        }
        // Resumes after the closing parenthesis, so a name matched by no branch vanishes with its
        // argument: "^font(Arial)Hi" gives "Hi".
        i = close + 1;
    }
    return plain;
}

void NtvPIText::PlainText(char *buffer, int32_t length) const
{
    if (!buffer || length < 1)
        return;
    const std::string plain = PlainString();
    // One byte is held back for the zero: with length 5, "Allegro" is cut to "Alle".
    const size_t n = plain.size() < static_cast<size_t>(length) - 1 ? plain.size() : static_cast<size_t>(length) - 1;
    std::memcpy(buffer, plain.data(), n);
    buffer[n] = '\0';
    buffer[length - 1] = '\0';
}

int16_t NtvPIText::IsWhiteSpace() const
{
    if (!m_rawText.HasString())
        return 1;
    // A string made up of tags that leave no text, such as "^font(Arial)", gives an empty plain
    // text and so counts as white space.
    for (char c : PlainString())
        if (!IsSpace(c))
            return 0;
    return 1;
}

int16_t NtvPIText::SameText(const NtvPIText &other) const
{
    const bool mine = m_rawText.HasString();
    const bool theirs = other.m_rawText.HasString();
    // A missing text equals another missing one but never a present one, even if the present one
    // holds nothing but tags.
    if (!mine || !theirs)
        return mine == theirs ? 1 : 0;
    return PlainString() == other.PlainString() ? 1 : 0;
}

/* ---- shapes through the cache ---- */

int16_t NtvPIText::SameShape(const NtvPIText &other, NtvPIScoreCache &cache) const
{
    NtvPIShape mine(shape);
    NtvPIShape theirs(other.shape);
    return mine.SameReference(theirs, cache);
}

int16_t NtvPIText::CopyShape(const NtvPIText &source, NtvPIScoreCache &cache, int16_t alwaysCopy)
{
    // The copy starts without a number, and CopyReference reports the one it ends up with. This
    // block's shape changes only after that succeeds.
    NtvPIShape copy(-1);
    NtvPIShape original(source.shape);
    int16_t number = 0;
    if (!copy.CopyReference(original, cache, alwaysCopy, &number, 1))
        return 0;
    shape = number;
    return 1;
}
