/*
 * Loads, stores, creates and deletes measure number regions, and turns numbers into a region's
 * text and back. The host version picks the path: from 0x0F000000 on, Load, LoadNext, Save and
 * Create make a second pass over the 196- or 350-byte layout for the bracket pair. Delete clears
 * the dependent separate records, removes the region and closes the gap by moving later regions
 * down. FormatNumber and ParseNumber work on the fields held in the handle, so the region must be
 * loaded before them.
 */
#include "plugin/model/NtvPIMeasNumberRegion.h"

#include <cstring>
#include <optional>
#include <typeinfo>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/data/NtvPITrace.h"
#include "plugin/model/NtvPIMeasNumberRegion2010.h"
#include "plugin/model/NtvPIMeasNumberRegion2012.h"
#include "plugin/model/NtvPIMeasNumberRegionOld.h"
#include "plugin/model/NtvPIMeasNumberSeparate.h"
#include "plugin/ui/NtvPIUtil.h"
#include "sdk/NtvVersion.h"

namespace {

constexpr uint32_t kHost2010 = 0x0F000000u;
constexpr uint32_t kHost2012 = 0x11000000u;
constexpr const char *kDeleteLocation = "NtvPIMeasNumberRegion::Delete";

/* The score's bracket pair applies in the full score, or when the region says that
 * parts use the score's values; otherwise the part's pair. */
bool UsesScorePair(uint16_t selector)
{
    return NtvPIHost::FX_GetCurrentPartID(NTV_CALL_VERSION) <= 0 || (selector & MNR_SELECTOR_PARTS_USE_SCORE) != 0;
}

/* A bracket of the 350-byte layout as a character: a value above 255 is shown as "?". */
int16_t BracketFrom2012(int32_t value)
{
    // The unsigned cast sends negative values to "?" as well: -1 becomes 4294967295, which is
    // above 255.
    return static_cast<uint32_t>(value) > 255u ? static_cast<int16_t>('?') : static_cast<int16_t>(value);
}

/* A bracket of the 96- or 196-byte layout, which holds it as a character already. */
int16_t BracketAsStored(int32_t value)
{
    return static_cast<int16_t>(value);
}

struct BracketPair {
    int16_t left;
    int16_t right;
};

/* The bracket pair that applies (UsesScorePair) in the full layout Full of a region,
 * each bracket through convert; nothing when the full layout does not load. The fields
 * are read by value: they lie unaligned in the packed layouts. */
template <class Full>
std::optional<BracketPair> ReadPair(int16_t region, int16_t (*convert)(int32_t))
{
    Full full(region);
    if (!full.Load())
        return std::nullopt;
    const bool score = UsesScorePair(full.selector);
    return BracketPair{convert(score ? full.scoreLeft : full.partLeft), convert(score ? full.scoreRight : full.partRight)};
}

/* Writes left and right to the pair that applies in the full layout Full of a region
 * and commits it; nothing when the full layout does not load. */
template <class Full>
void WritePair(int16_t region, int16_t left, int16_t right)
{
    // The full record is loaded first so that Commit writes back the other pair and the remaining
    // fields unchanged.
    Full full(region);
    if (!full.Load())
        return;
    if (UsesScorePair(full.selector)) {
        full.scoreLeft = left;
        full.scoreRight = right;
    } else {
        full.partLeft = left;
        full.partRight = right;
    }
    full.Commit();
}

// Stops at capacity, since a prefix or suffix that fills its array has no closing zero.
int32_t TextLength(const char *text, size_t capacity)
{
    return static_cast<int32_t>(strnlen(text, capacity));
}

} // namespace

uint32_t NtvPIMeasNumberRegion::CurrentTag()
{
    return NtvPIModule::HostVersion() < kHost2010 ? TAG_MEAS_NUMBER_REGION : TAG_MEAS_NUMBER_REGION_OLD;
}

// The tag is passed explicitly because the template's own one, TAG_MEAS_NUMBER_REGION, applies
// only to hosts below 0x0F000000.
NtvPIMeasNumberRegion::NtvPIMeasNumberRegion(int16_t number) : NtvPIOtherTemplate(number, 0, CurrentTag()) {}

bool NtvPIMeasNumberRegion::HoldsMeasure(int16_t measure) const
{
    // endMeas is the first measure after the region: startMeas 1 and endMeas 5 hold measures 1 to
    // 4, and equal values hold none.
    return startMeas <= measure && int32_t(measure) <= int32_t(endMeas) - 1;
}

/* ---- brackets ---- */

void NtvPIMeasNumberRegion::ReadBrackets()
{
    const uint32_t host = NtvPIModule::HostVersion();
    std::optional<BracketPair> pair;
    if (host >= kHost2012)
        pair = ReadPair<NtvPIMeasNumberRegion2012>(m_cmper1, BracketFrom2012);
    else if (host >= kHost2010)
        pair = ReadPair<NtvPIMeasNumberRegion2010>(m_cmper1, BracketAsStored);
    // When the full layout does not load, or the host is older, the brackets of the 96-byte record
    // stay as they are.
    if (pair) {
        leftBracket = pair->left;
        rightBracket = pair->right;
    }
}

void NtvPIMeasNumberRegion::WriteBrackets()
{
    const uint32_t host = NtvPIModule::HostVersion();
    if (host >= kHost2012)
        WritePair<NtvPIMeasNumberRegion2012>(m_cmper1, leftBracket, rightBracket);
    else if (host >= kHost2010)
        WritePair<NtvPIMeasNumberRegion2010>(m_cmper1, leftBracket, rightBracket);
}

/* ---- record operations ---- */

int16_t NtvPIMeasNumberRegion::Load()
{
    // A loaded handle is left alone, so edits not yet saved, brackets included, are not
    // overwritten.
    if (m_loaded)
        return m_loaded;
    if (NtvPIOtherTemplate::Load())
        ReadBrackets();
    return m_loaded;
}

int16_t NtvPIMeasNumberRegion::LoadNext()
{
    if (NtvPIOtherTemplate::LoadNext())
        ReadBrackets();
    return m_loaded;
}

int16_t NtvPIMeasNumberRegion::Save()
{
    if (!NtvPIOtherTemplate::Save())
        return 0;
    WriteBrackets();
    return 1;
}

int16_t NtvPIMeasNumberRegion::Create()
{
    identifier = 0;
    if (NtvPIModule::HostVersion() < kHost2010) {
        /* Older hosts create a region only from the 88-byte layout and give it its number. */
        NtvPIMeasNumberRegionOld created(-1);
        std::memcpy(created.DataPtr(), DataPtr(), sizeof(EDTMeasNumberRegion));
        if (!created.Commit() || !created.IsLoaded())
            return 0;
        // Load below replaces the record in this handle, so the brackets are set aside and, when
        // the flag is set, saved in a second step.
        const int16_t left = leftBracket;
        const int16_t right = rightBracket;
        m_cmper1 = created.Cmper1();
        NTVPI_TRACE("measure number region created through the 88-byte layout");
        Reset(0);
        int16_t result = Load();
        if (result && (flags & MNR_FLAG_KEEP_BRACKETS)) {
            leftBracket = left;
            rightBracket = right;
            result = Save();
        }
        return result;
    }
    /* The base Create reloads the record, which reads the brackets of the new record;
     * the brackets this handle holds are the ones to write. */
    const int16_t left = leftBracket;
    const int16_t right = rightBracket;
    if (!NtvPIOtherTemplate::Create())
        return 0;
    leftBracket = left;
    rightBracket = right;
    WriteBrackets();
    return 1;
}

int16_t NtvPIMeasNumberRegion::DeleteRecord()
{
    return NtvPIOtherTemplate::Delete();
}

// Records are matched by identifier, not by region number, so this handle must hold the region's
// loaded record. Renumbering the regions therefore does not touch the separate records.
int16_t NtvPIMeasNumberRegion::DeleteSeparateRecords()
{
    uint32_t frame = 0;
    NtvHostRegion selection;
    NtvHostRegion document;
    std::memset(&selection, 0, sizeof(selection));
    std::memset(&document, 0, sizeof(document));
    NtvPIHost::FX_GetCurERegions(&frame, &selection, &document, NTV_CALL_VERSION);

    /* Walks the separate records that exist (in staff, measure, inci order) rather than
     * probing every staff at every measure: at each staff of the main list and measure
     * of the document, the first record of this region is deleted. */
    NtvPIMeasNumberSeparate walker(0, INT16_MIN, INT16_MIN);
    int16_t doneStaff = 0;
    int16_t doneMeasure = 0;
    bool done = false;
    while (walker.LoadNext()) {
        const int16_t staff = walker.Cmper1();
        const int16_t measure = walker.Cmper2();
        if (measure < document.start.measure || measure > document.end.measure)
            continue;
        // Further records in a cell that has already lost one are passed over; done keeps the
        // initial zeros from counting as such a cell.
        if (done && staff == doneStaff && measure == doneMeasure)
            continue;
        if (walker.regionId != identifier || staff <= 0 || InstToSlot(staff, 0) == 0)
            continue;
        if (!walker.Delete())
            return 0;
        done = true;
        doneStaff = staff;
        doneMeasure = measure;
        /* The walk goes on after (staff, measure, -1); the rest of this cell is skipped. */
        walker.SetCmper1(staff);
        walker.SetCmper2(measure);
    }
    return 1;
}

// Moves the record in the fullest layout the host has, since the 96-byte handle carries just one
// of the two bracket pairs. This is a load under number and a save under target; the record at
// number is not deleted here.
int16_t NtvPIMeasNumberRegion::ShuffleDown(int16_t number)
{
    const uint32_t host = NtvPIModule::HostVersion();
    const int16_t target = static_cast<int16_t>(number - 1);
    if (host >= kHost2012) {
        NtvPIMeasNumberRegion2012 full(number);
        if (!full.Load()) {
            NtvPIAppError(kDeleteLocation, "Unable to load Ntv2012 region for shuffling.").Raise();
            return 0;
        }
        full.SetCmper1(target);
        if (!full.Save()) {
            NtvPIAppError(kDeleteLocation, "Unable to save Ntv2012 shuffled region.").Raise();
            return 0;
        }
    } else if (host >= kHost2010) {
        NtvPIMeasNumberRegion2010 full(number);
        if (!full.Load()) {
            NtvPIAppError(kDeleteLocation, "Unable to load Ntv2010 region for shuffling.").Raise();
            return 0;
        }
        full.SetCmper1(target);
        if (!full.Save()) {
            NtvPIAppError(kDeleteLocation, "Unable to save Ntv2010 shuffled region.").Raise();
            return 0;
        }
    } else {
        NtvPIMeasNumberRegion own(number);
        if (!own.NtvPIOtherTemplate::Load()) {
            NtvPIAppError(kDeleteLocation, "Unable to load region for shuffling.").Raise();
            return 0;
        }
        own.SetCmper1(target);
        if (!own.NtvPIOtherTemplate::Save()) {
            NtvPIAppError(kDeleteLocation, "Unable to save shuffled region.").Raise();
            return 0;
        }
    }
    return 1;
}

// The separate records go first because they are found through this handle's identifier; if that
// step fails, the region itself is still there.
int16_t NtvPIMeasNumberRegion::Delete()
{
    const int16_t number = m_cmper1;
    NTVPI_TRACE("deleting a measure number region");
    if (!DeleteSeparateRecords())
        return 0;
    if (!DeleteRecord())
        return 0;

    NtvPIMeasNumberRegion last;
    if (!last.LoadLastCmper1(static_cast<int16_t>(0xFFFF)))
        return 1;
    const int16_t lastNumber = last.Cmper1();
    // Going upwards, each region lands on a number that is free or already copied. With regions 1
    // to 5 and 2 deleted, 3 goes to 2, 4 to 3 and 5 to 4, and then the leftover 5 is removed. If
    // the deleted region was the last, the loop does not run.
    for (int32_t i = int32_t(number) + 1; i <= lastNumber; ++i) {
        if (!ShuffleDown(static_cast<int16_t>(i)))
            return 0;
        if (i != lastNumber)
            continue;
        /* The last number goes: its extra storage, then the region itself. */
        int16_t keys[kMaxKeys] = {static_cast<int16_t>(i), 0, 0, 0};
        // keys[1] is put back to 0 so that each call starts at inci 0; the loop ends when a
        // deletion does not succeed.
        while (NtvPIHost::FX_DeleteEData(TAG_MEAS_NUMBER_EXTRA, keys, m_version))
            keys[1] = 0;
        NtvPIMeasNumberRegion leftOver(static_cast<int16_t>(i));
        int32_t size = 0;
        int16_t probe[kMaxKeys] = {static_cast<int16_t>(i), 0, 0, 0};
        // The probe passes no buffer and only asks whether the record exists, so a last number
        // that is already gone is no error. DeleteRecord is used because Delete would start
        // another renumbering.
        if (NtvPIHost::FX_LoadEData(leftOver.Tag(), probe, nullptr, &size, leftOver.Version()) &&
            !leftOver.DeleteRecord()) {
            NtvPIAppError(kDeleteLocation, "Unable to remove the last region after shuffling.").Raise();
            return 0;
        }
    }
    NTVPI_TRACE("measure number regions renumbered");
    return 1;
}

int16_t NtvPIMeasNumberRegion::CopyAttributes(const NtvPIScoreData &source)
{
    const NtvPIMeasNumberRegion *other = dynamic_cast<const NtvPIMeasNumberRegion *>(&source);
    if (!other) {
        NtvPIAppError("NtvPIMeasNumberRegion::CopyAttributes(const NtvPIScoreData &)", "dynamic_cast failed.").Raise();
        return 0;
    }
    // Separate measure number records point to a region by identifier, so taking the source's
    // would tie this region to the source's records.
    const int16_t keep = identifier;
    Record() = other->Record();
    identifier = keep;
    return 1;
}

/* ---- serial form ---- */

int32_t NtvPIMeasNumberRegion::GetSerializedDependentStruct(int16_t id, uint16_t, void *buffer, int32_t length) const
{
    if (id != 2)
        return 0;
    return GetFontName(font, static_cast<char *>(buffer), length);
}

int16_t NtvPIMeasNumberRegion::PutSerializedDependentStruct(int16_t id, uint16_t, const void *buffer, int32_t length)
{
    if (id != 2)
        return 0;
    // A font of 0 stays 0 whatever name arrives; otherwise the name is looked up, and a null
    // buffer sets 0.
    if (font != 0)
        font = buffer ? GetFontNumber(static_cast<const char *>(buffer), length) : 0;
    return 1;
}

/* ---- numbers and texts ---- */

char *NtvPIMeasNumberRegion::FormatNumber(char *buffer, int32_t length, int32_t number) const
{
    if (!buffer || length <= 0)
        return buffer;
    buffer[0] = 0;
    const int32_t prefixLength = TextLength(prefix, sizeof(prefix));
    int32_t p = 0;
    // A prefix that does not fit is left out entirely, and the digits then start at index 0.
    if (prefixLength < length) {
        std::memcpy(buffer, prefix, static_cast<size_t>(prefixLength));
        buffer[prefixLength] = 0;
        p = prefixLength;
    }

    const int32_t b = base;
    const char c = static_cast<char>(startChar & 0xFF);
    const bool zeroBased = (flags & MNR_FLAG_ZERO_BASED) != 0;
    const bool repeated = (flags & MNR_FLAG_REPEATED) != 0;
    int32_t textEnd = p;

    if (b <= 1) {
        /* No numbering base: the start character stands for every number. */
        if (p + 1 < length && c != 0)
            buffer[textEnd++] = c;
    } else {
        const int64_t magnitude = number < 0 ? -int64_t(number) : int64_t(number);
        int64_t n = magnitude;
        int64_t places = 1;
        // Counts the digits. Without a zero digit, as in base 26 from 'A', an exact multiple gives
        // one back before dividing: 52 becomes 51, then 1, so it has two places, "AZ". Repeated
        // letters need one division: 28 / 26 = 1 adds a second place, "BB".
        for (;;) {
            if (!zeroBased && n > 0 && n % b == 0)
                --n;
            n /= b;
            if (n == 0)
                break;
            if (repeated) {
                places += n;
                break;
            }
            ++places;
        }
        const int32_t sign = number < 0 ? 1 : 0;
        // The closing zero needs room too: three digits with no prefix or sign fit in length 4,
        // but not in 3. When they do not fit, "#" replaces the prefix as well.
        if (int64_t(length) <= int64_t(p) + places + sign) {
            if (length > 1) {
                buffer[0] = '#';
                buffer[1] = 0;
            }
            buffer[length - 1] = 0;
            return buffer;
        }
        auto digitOf = [&](int64_t value) {
            // Without a zero digit, value 1 maps to the start character and 26 in base 26 to the
            // 26th one; the extra + b keeps value 0 from giving a negative index.
            const int64_t v = zeroBased ? value % b : ((value - 1) % b + b) % b;
            return static_cast<char>(static_cast<unsigned char>(c) + v);
        };
        const int32_t first = p + sign;
        const int32_t last = first + static_cast<int32_t>(places) - 1;
        n = magnitude;
        if (repeated) {
            const char digit = digitOf(n);
            for (int32_t i = first; i <= last; ++i)
                buffer[i] = digit;
        } else {
            // The lowest digit comes out first, so the places are filled from the right. The step
            // must match the counting loop, or the digits would not fill the places counted.
            for (int32_t i = last; i >= first; --i) {
                buffer[i] = digitOf(n);
                if (!zeroBased && n > 0 && n % b == 0)
                    --n;
                n /= b;
            }
        }
        if (sign)
            buffer[p] = '-';
        textEnd = last + 1;
    }
    buffer[textEnd] = 0;

    const int32_t suffixLength = TextLength(suffix, sizeof(suffix));
    const int32_t room = length - textEnd - 1;
    const int32_t take = suffixLength < room ? suffixLength : room;
    if (take > 0) {
        std::memcpy(buffer + textEnd, suffix, static_cast<size_t>(take));
        buffer[textEnd + take] = 0;
    }
    buffer[length - 1] = 0;
    return buffer;
}

int32_t NtvPIMeasNumberRegion::ParseNumber(const char *text, int32_t length, int16_t *inRange) const
{
    if (inRange)
        *inRange = 0;
    if (!text)
        return 0;
    const int32_t np = TextLength(prefix, sizeof(prefix));
    const int32_t ns = TextLength(suffix, sizeof(suffix));
    // At least one character must stand between prefix and suffix; this also keeps both
    // comparisons inside the text.
    if (length < np + ns + 1)
        return 0;
    if (std::memcmp(text, prefix, static_cast<size_t>(np)) != 0 ||
        std::memcmp(text + length - ns, suffix, static_cast<size_t>(ns)) != 0)
        return 0;

    const char c = static_cast<char>(startChar & 0xFF);
    const int16_t zeroBased = (flags & MNR_FLAG_ZERO_BASED) ? 1 : 0;
    const int32_t digits = length - np - ns;
    int32_t number = 0;
    if (flags & MNR_FLAG_REPEATED) {
        int32_t v = 0;
        if (!DigitValue(&v, text[np], base, c, zeroBased))
            return 0;
        // Each character after the first adds a whole base: two characters in base 26 with v = 2
        // give 26 + 2 = 28, the number FormatNumber writes that way.
        const int64_t value = int64_t(base) * (digits - 1) + v;
        if (value > INT32_MAX)
            return 0;
        number = static_cast<int32_t>(value);
    } else if (!ParseDigits(&number, text + np, digits, base, c, zeroBased)) {
        return 0;
    }

    // Reverses the sum in GetMeasureNumberText: with startMeas 5 and offset 10, number 13 gives
    // measure 7. The 64-bit sum cannot overflow.
    if (inRange) {
        // A number whose measure lies beyond every measure number is in no region.
        const int64_t measure = int64_t(startMeas) + number - offset - 1;
        *inRange = measure >= INT16_MIN && measure <= INT16_MAX && HoldsMeasure(static_cast<int16_t>(measure)) ? 1 : 0;
    }
    return number;
}
