/*
 * Keeps a document's records as byte strings in a store ordered by tag and by a 64-bit order
 * packed from the key words, and answers the module's load, walk, write and delete calls on them.
 * Each call first settles how its tag is served in this host version, then maps the tag to its
 * storage tag and the keys to an order, and converts measure number regions between the stored
 * image and the layout the caller expects. Put, Erase and the in-place write in Write report to
 * the journal before they change the store, while the Raw functions and Restore go straight to the
 * store. The measure, system, staff list, text and staff style functions are built on the same
 * records, so what they write can be read back through the record calls.
 */
#include "host/NtvHostDocument.h"

#include <algorithm>
#include <cstring>

#include "host/NtvHostBytes.h"
#include "host/NtvHostJournal.h"
#include "host/NtvHostKeys.h"
#include "host/NtvHostRecords.h"
#include "host/NtvHostRegionView.h"
#include "sdk/NtvHostFunctions.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

namespace {

using Bytes = NtvHostDocument::Bytes;

// A measure record shorter than this is padded with zeros before a time signature is written into
// it.
constexpr size_t kSizeMeasure = sizeof(NtvHostMeasureSpec);

// Both ends are allowed. Size 0 is valid and copies nothing on a read.
bool SizeAllowed(int32_t size) { return size >= 0 && size <= NTV_MAX_RECORD_SIZE; }

/* The tag a record is stored under. */
uint32_t StorageTag(uint32_t tag) { return tag == TAG_MEAS_NUMBER_REGION ? TAG_MEAS_NUMBER_REGION_OLD : tag; }

} // namespace

// Gives a new document four zero-filled records under key 0. They are written with RawPut, so they
// never appear in the journal as changes.
NtvHostDocument::NtvHostDocument(int32_t id, uint32_t hostVersion) : m_id(id), m_hostVersion(hostVersion)
{
    RawPut(TAG_MISC_DOC_PREFS, {0}, Bytes(sizeof(EDTMiscDocPrefs), 0));
    RawPut(TAG_NAME_POS_DEFAULT, {0}, Bytes(sizeof(MyEDTNamePos), 0));
    RawPut(TAG_GROUP_POS_DEFAULT, {0}, Bytes(sizeof(EDTGroupPosDefault), 0));
    RawPut(TAG_HOST_STATE, {0}, Bytes(sizeof(EDTHostState), 0));
}

/* ---- storage ---------------------------------------------------------------- */

std::optional<Bytes> NtvHostDocument::StoredByOrder(uint32_t tag, uint64_t order) const
{
    // Returns a copy, so the result stays valid when the store changes afterwards.
    if (const Bytes *stored = Stored(tag, order))
        return *stored;
    return std::nullopt;
}

// Hands the journal the record as it is now, so it must run before the store is changed. A record
// that does not exist yet is passed as nullopt. Once the journal knows a record, later changes to
// it are not reported again, which keeps the image from before the first change.
void NtvHostDocument::Touch(uint32_t tag, uint64_t order)
{
    if (m_journal && !m_journal->Touched(m_id, tag, order))
        m_journal->Touch(m_id, tag, order, StoredByOrder(tag, order));
}

void NtvHostDocument::Put(uint32_t tag, uint64_t order, Bytes data)
{
    Touch(tag, order);
    m_store.Put(tag, order, std::move(data));
}

void NtvHostDocument::Erase(uint32_t tag, uint64_t order)
{
    Touch(tag, order);
    m_store.Erase(tag, order);
}

// Takes a before-image in the form Touch produces: bytes are put back, and nullopt removes a
// record that did not exist then. It writes without Touch, so restoring is not journaled as a new
// change.
void NtvHostDocument::Restore(uint32_t tag, uint64_t order, const std::optional<Bytes> &data)
{
    if (data)
        m_store.Put(tag, order, *data);
    else
        m_store.Erase(tag, order);
}

// Stores the bytes exactly as given under the tag itself: no journal entry, no mapping to a
// storage tag and no region conversion.
void NtvHostDocument::RawPut(uint32_t tag, const std::vector<int16_t> &keys, const void *data, size_t size)
{
    const auto *p = static_cast<const uint8_t *>(data);
    m_store.Put(tag, NtvHostKeys::Order(tag, keys), Bytes(p, p + size));
}

void NtvHostDocument::RawPut(uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data)
{
    m_store.Put(tag, NtvHostKeys::Order(tag, keys), data);
}

std::optional<Bytes> NtvHostDocument::RawGet(uint32_t tag, const std::vector<int16_t> &keys) const
{
    return StoredByOrder(tag, NtvHostKeys::Order(tag, keys));
}

// Removes this one record and nothing else. Unlike Delete, it does not move later incis down or
// remove a region's extra storage.
bool NtvHostDocument::RawErase(uint32_t tag, const std::vector<int16_t> &keys)
{
    return m_store.Erase(tag, NtvHostKeys::Order(tag, keys));
}

// The store knows just packed orders, so the key words are decoded again for each visit.
void NtvHostDocument::RawForEach(
    const std::function<void(uint32_t, const std::vector<int16_t> &, const Bytes &)> &visit) const
{
    m_store.ForEach([&visit](uint32_t tag, uint64_t order, const Bytes &data) {
        visit(tag, NtvHostKeys::Decode(tag, order), data);
    });
}

size_t NtvHostDocument::RecordCount() const
{
    return m_store.Count();
}

size_t NtvHostDocument::RecordCount(uint32_t tag) const
{
    return m_store.Count(tag);
}

/* ---- how tags are served -------------------------------------------------------- */

NtvHostDocument::Access NtvHostDocument::AccessOf(uint32_t tag) const
{
    // For each host version exactly one of the two staff style tags is Plain and the other Absent.
    // The old region tag is served in every version, the newer one just before NTV_VERSION_0F00;
    // both reach the same stored record through StorageTag.
    switch (tag) {
    case TAG_STAFF_AT_MEASURE:
        return Access::Derived;
    case TAG_MEAS_NUMBER_REGION_OLD:
        return Access::RegionView;
    case TAG_MEAS_NUMBER_REGION:
        return m_hostVersion < NTV_VERSION_0F00 ? Access::RegionView : Access::Absent;
    case TAG_STAFF_STYLE:
        return m_hostVersion < NTV_VERSION_0F00 ? Access::Absent : Access::Plain;
    case TAG_STAFF_STYLE_2003:
        return m_hostVersion < NTV_VERSION_0F00 ? Access::Plain : Access::Absent;
    default:
        return Access::Plain;
    }
}

namespace {

/* The region layout a call names in a document of that version; 0 when none. */
int32_t RegionViewSize(uint32_t hostVersion, uint32_t tag, int32_t version)
{
    // Before NTV_VERSION_0F00 the tag alone picks the layout. From then on the version passed with
    // the call picks it: version 0 gets 96 bytes, and the 350-byte layout also needs a document of
    // at least NTV_VERSION_1100, otherwise the answer is 0 and the call is refused. The unsigned
    // cast makes a negative version compare as a very large one.
    const uint32_t v = static_cast<uint32_t>(version);
    if (hostVersion < NTV_VERSION_0F00)
        return tag == TAG_MEAS_NUMBER_REGION ? 96 : 88;
    if (v < NTV_VERSION_0F00)
        return 96;
    if (v < NTV_VERSION_1100)
        return 196;
    return hostVersion < NTV_VERSION_1100 ? 0 : 350;
}

} // namespace

// False for Absent and Derived tags, and for a region layout this document does not have. Find and
// Write refuse on it directly; Load has dealt with Derived tags before it asks.
bool NtvHostDocument::ReachesStore(uint32_t tag, int32_t version) const
{
    switch (AccessOf(tag)) {
    case Access::Plain:
        return true;
    case Access::RegionView:
        return RegionViewSize(m_hostVersion, tag, version) != 0;
    default:
        return false;
    }
}

Bytes NtvHostDocument::Serve(uint32_t tag, int32_t version, const Bytes &stored) const
{
    if (AccessOf(tag) != Access::RegionView)
        return stored;
    return NtvHostRegionView::ToView(stored, RegionViewSize(m_hostVersion, tag, version));
}

// Returns the bytes to store. A region is stored as one full image, so the caller's view is
// applied on top of the old image, or on a zeroed one when stored is null. Other tags are stored
// as the caller wrote them.
Bytes NtvHostDocument::Accept(uint32_t tag, int32_t version, const Bytes *stored, const uint8_t *data,
                              int32_t size) const
{
    if (AccessOf(tag) != Access::RegionView)
        return Bytes(data, data + size);
    Bytes image = stored ? *stored : Bytes(NtvHostRegionView::kImageSize, 0);
    NtvHostRegionView::FromView(image, RegionViewSize(m_hostVersion, tag, version), data, size);
    return image;
}

/* ---- record calls ---------------------------------------------------------------- */

int32_t NtvHostDocument::Load(uint32_t tag, const int16_t *keys, void *buffer, int32_t *size, int32_t version) const
{
    // size is read as the buffer's capacity and written back as a result, so it must hold an
    // allowed value even when the call just asks for the record's length.
    if (!keys || !size || !SizeAllowed(*size))
        return 0;
    // Declared outside the switch because data may point into it until the copy at the end.
    std::optional<Bytes> converted;
    const Bytes *data = nullptr;
    switch (AccessOf(tag)) {
    case Access::Absent:
        return 0;
    case Access::Derived: {
        // The position is split over two key words, low half first: keys[2] = 1 and keys[3] = 1
        // give 65537. Going through uint16_t stops a low word such as -32768 from extending its
        // sign into the high half; it counts as 32768.
        const int32_t position =
            static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(keys[2])) |
                                 static_cast<uint32_t>(static_cast<uint16_t>(keys[3])) << 16);
        converted = StaffAtMeasure(keys[0], keys[1], position);
        if (converted)
            data = &*converted;
        break;
    }
    case Access::RegionView:
    case Access::Plain: {
        if (!ReachesStore(tag, version))
            return 0;
        const Bytes *stored = Stored(StorageTag(tag), NtvHostKeys::Order(tag, keys));
        if (!stored)
            return 0;
        if (AccessOf(tag) == Access::RegionView) {
            converted = Serve(tag, version, *stored);
            data = &*converted;
        } else {
            data = stored;
        }
        break;
    }
    }
    if (!data)
        return 0;
    const int32_t stored = static_cast<int32_t>(data->size());
    // With no buffer the call is a size query. For a region the size is that of the converted
    // view, not of the stored image.
    if (!buffer) {
        *size = stored;
        return 1;
    }
    // A short buffer gets the start of the record and the call still succeeds. With 40 bytes of
    // room and 72 stored, 40 are copied and size becomes 40.
    const int32_t n = std::min(*size, stored);
    if (n > 0)
        std::memcpy(buffer, data->data(), static_cast<size_t>(n));
    *size = n;
    return 1;
}

// Shared by Next and Previous. The given keys need not name an existing record; they just mark the
// place in the tag's order from which to look. When nothing is found, keys and buffer are left as
// they were.
int32_t NtvHostDocument::Find(uint32_t tag, const int16_t *keys, void *buffer, int32_t size, int32_t version,
                              bool next) const
{
    if (!keys || !SizeAllowed(size) || !ReachesStore(tag, version))
        return 0;
    const Access access = AccessOf(tag);
    const uint64_t order = NtvHostKeys::Order(tag, keys);
    const NtvHostRecordStore::Record *it =
        next ? m_store.After(StorageTag(tag), order) : m_store.Before(StorageTag(tag), order);
    if (!it)
        return 0;
    // The found record's keys replace the caller's, so passing the same array again continues the
    // walk. The parameter is const, but Next and Previous both pass writable arrays.
    NtvHostKeys::Decode(tag, it->first, const_cast<int16_t *>(keys));
    if (buffer) {
        Bytes converted;
        const Bytes *data = &it->second;
        if (access == Access::RegionView) {
            converted = Serve(tag, version, it->second);
            data = &converted;
        }
        // The number of bytes copied is not reported. Whatever lies in the buffer beyond the
        // record's end keeps its old content.
        const int32_t n = std::min(size, static_cast<int32_t>(data->size()));
        if (n > 0)
            std::memcpy(buffer, data->data(), static_cast<size_t>(n));
    }
    return 1;
}

int32_t NtvHostDocument::Next(uint32_t tag, int16_t *keys, void *buffer, int32_t size, int32_t version) const
{
    return Find(tag, keys, buffer, size, version, true);
}

int32_t NtvHostDocument::Previous(uint32_t tag, int16_t *keys, void *buffer, int32_t size, int32_t version) const
{
    return Find(tag, keys, buffer, size, version, false);
}

int32_t NtvHostDocument::Save(uint32_t tag, int16_t *keys, const void *buffer, int32_t size, int32_t version)
{
    return Write(tag, keys, buffer, size, version, false);
}

int32_t NtvHostDocument::Create(uint32_t tag, int16_t *keys, const void *buffer, int32_t size, int32_t version)
{
    return Write(tag, keys, buffer, size, version, true);
}

// Resolves -1 markers in words. A picked number or inci leaves replace as it was, because no
// record exists at those keys yet; replace is set when Create was given complete keys. The first
// word is tested before the inci, so -1 there always asks for a new number.
bool NtvHostDocument::PickKeys(uint32_t tag, bool create, int16_t *words, bool &replace) const
{
    const uint32_t storage = StorageTag(tag);
    // Create alone may ask for a new number. Save with -1 in the first word is refused.
    if (words[0] == -1)
        return create && PickNumber(tag, words);
    if (create && storage == TAG_STAFF_GROUP && words[1] == -1)
        return PickGroupNumber(tag, words);
    // Applies to Save as well as Create: an inci of -1 means append to the group.
    if (NtvHostKeys::HasInci(tag) && words[NtvHostKeys::Count(tag) - 1] == -1)
        return PickInci(tag, words);
    replace = create;
    return true;
}

// Picks one more than the last number in use and sets the other words to 0. Numbers are compared
// unsigned: with 12 as the last the new one is 13, and a tag without records starts at 1. Gaps
// left by deleted records are not filled.
bool NtvHostDocument::PickNumber(uint32_t tag, int16_t *words) const
{
    uint16_t largest = 0;
    if (const NtvHostRecordStore::Record *last = m_store.Last(StorageTag(tag)))
        largest = static_cast<uint16_t>(NtvHostKeys::Word(last->first, 0));
    if (largest == 0xFFFF || largest == 0xFFFE) /* no number left below the -1 marker */
        return false;
    words[0] = static_cast<int16_t>(std::max<uint16_t>(largest + 1, 1));
    for (int i = 1; i < NtvHostKeys::Count(tag); ++i)
        words[i] = 0;
    return true;
}

// Picks a group number within the list in words[0]. The range spans every value of the other two
// words, and the record at its end has the largest number: after groups 1, 2 and 5 the next is 6.
// The search starts from 0, so the first group is 1.
bool NtvHostDocument::PickGroupNumber(uint32_t tag, int16_t *words) const
{
    const uint64_t first = NtvHostKeys::Order(tag, std::vector<int16_t>{words[0], INT16_MIN, INT16_MIN});
    const uint64_t last = NtvHostKeys::Order(tag, std::vector<int16_t>{words[0], INT16_MAX, INT16_MAX});
    int16_t largest = 0;
    if (const NtvHostRecordStore::Record *it = m_store.LastIn(StorageTag(tag), first, last))
        largest = std::max<int16_t>(largest, NtvHostKeys::Word(it->first, 1));
    if (largest == INT16_MAX)
        return false;
    words[1] = static_cast<int16_t>(largest + 1);
    words[2] = 0;
    return true;
}

// Finds the inci after the last one that shares the higher keys. The probe may still hold -1 as
// its inci, since just the bounds of its group are used.
bool NtvHostDocument::PickInci(uint32_t tag, int16_t *words) const
{
    const int inciIndex = NtvHostKeys::Count(tag) - 1;
    const uint64_t probe = NtvHostKeys::Order(tag, words);
    const uint64_t last = NtvHostKeys::LastOfGroup(tag, probe);
    const uint64_t first = NtvHostKeys::FirstOfGroup(tag, probe);
    int16_t inci = 0;
    if (const NtvHostRecordStore::Record *it = m_store.LastIn(StorageTag(tag), first, last)) {
        const int16_t lastInci = NtvHostKeys::Word(it->first, inciIndex);
        if (lastInci == INT16_MAX)
            return false;
        // A group ending at inci 4 gets 5. The lower bound of 0 keeps a group that ends in a
        // negative inci from being given another negative one, which could be -1, the append
        // marker.
        inci = static_cast<int16_t>(std::max<int32_t>(lastInci + 1, 0));
    }
    words[inciIndex] = inci;
    return true;
}

// Does the work of Save and Create. The two differ in which -1 markers they accept and in what
// happens to a record already at the keys: Save updates it, Create replaces it or, with
// m_refuseCreateOver set, fails.
int32_t NtvHostDocument::Write(uint32_t tag, int16_t *keys, const void *buffer, int32_t size, int32_t version,
                               bool create)
{
    if (!keys || !buffer || !SizeAllowed(size) || !ReachesStore(tag, version))
        return 0;
    const Access access = AccessOf(tag);
    const uint32_t storage = StorageTag(tag);
    const int count = NtvHostKeys::Count(tag);

    // Keys are picked in a local copy, so a refused call leaves the caller's array unchanged.
    int16_t words[4] = {0, 0, 0, 0};
    std::memcpy(words, keys, sizeof(int16_t) * static_cast<size_t>(count));
    bool replace = false; /* Create at fully given keys: the old record is not kept */
    if (!PickKeys(tag, create, words, replace))
        return 0;

    const uint64_t order = NtvHostKeys::Order(tag, words);
    const Bytes *found = m_store.Find(storage, order);
    if (replace && found && m_refuseCreateOver)
        return 0;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    if (found && access == Access::Plain) {
        /* Written in place: the record keeps its node, the journal its before-image. */
        Touch(storage, order);
        m_store.Assign(storage, order, bytes, static_cast<size_t>(size));
    } else {
        // Save on an existing region passes the old image on, to be updated. Create passes null,
        // so nothing of the region it replaces carries over.
        const Bytes *stored = (!found || replace) ? nullptr : found;
        Put(storage, order, Accept(tag, version, stored, bytes, size));
    }
    if (storage == TAG_SHAPE) {
        /* The host keeps a shape's raw record beside it, marked as having a drawing, so
         * a shape written by a module reads back from its record. */
        const uint64_t raw = NtvHostKeys::Order(TAG_RAW_SHAPE, std::vector<int16_t>{words[0], 0});
        // An existing raw record is left alone, so rewriting a shape does not overwrite it with
        // the mark.
        if (!Stored(TAG_RAW_SHAPE, raw)) {
            Bytes mark(sizeof(EDTRawShape), 0);
            mark[0] = 1;
            Put(TAG_RAW_SHAPE, raw, std::move(mark));
        }
    }
    // Tells the caller which number or inci was picked for a -1.
    std::memcpy(keys, words, sizeof(int16_t) * static_cast<size_t>(count));
    return 1;
}

// Removes one record and what depends on it. The version is ignored because no bytes are
// exchanged, so a region can be deleted whatever layout the caller uses.
int32_t NtvHostDocument::Delete(uint32_t tag, const int16_t *keys, int32_t /*version*/)
{
    if (!keys)
        return 0;
    const Access access = AccessOf(tag);
    if (access == Access::Absent || access == Access::Derived)
        return 0;
    const uint32_t storage = StorageTag(tag);
    const uint64_t order = NtvHostKeys::Order(tag, keys);

    if (!Stored(storage, order)) {
        /* A region's extra storage: once none is left, deleting (number, 0) removes
         * the region itself, so "delete until refused" takes the whole region away. */
        if (tag == TAG_MEAS_NUMBER_EXTRA && keys[1] == 0) {
            const uint64_t region = NtvHostKeys::Order(TAG_MEAS_NUMBER_REGION_OLD, std::vector<int16_t>{keys[0], 0});
            if (Stored(TAG_MEAS_NUMBER_REGION_OLD, region)) {
                Erase(TAG_MEAS_NUMBER_REGION_OLD, region);
                return 1;
            }
        }
        return 0;
    }

    Erase(storage, order);
    if (NtvHostKeys::HasInci(tag)) {
        /* Every later inci of the same higher keys moves down by one. */
        std::vector<uint64_t> later;
        // The orders are collected first because the moves below change the store. The test order
        // < last keeps order + 1 from leaving the group when the deleted record is at its very
        // end.
        const uint64_t last = NtvHostKeys::LastOfGroup(tag, order);
        if (order < last)
            m_store.ForEachIn(storage, order + 1, last, [&later](uint64_t from, const Bytes &) { later.push_back(from); });
        const int inciIndex = NtvHostKeys::Count(tag) - 1;
        // Runs in ascending order, so each record lands on a place whose data is already deleted
        // or moved. Deleting inci 1 of 0 to 4 moves 2, 3 and 4 to 1, 2 and 3, after which the old
        // 4 is a duplicate and is erased below.
        for (uint64_t from : later) {
            const int16_t inci = NtvHostKeys::Word(from, inciIndex);
            // A copy, because Put changes the store this record lives in. Going through Put and
            // Erase also journals each moved record.
            Bytes data = *Stored(storage, from);
            Put(storage, NtvHostKeys::WithWord(from, inciIndex, static_cast<int16_t>(inci - 1)), std::move(data));
        }
        if (!later.empty())
            Erase(storage, later.back());
    }

    if (storage == TAG_MEAS_NUMBER_REGION_OLD) {
        /* The region's extra storage goes with it. */
        EraseAllOf(TAG_MEAS_NUMBER_EXTRA, keys[0]);
    }
    return 1;
}

/* ---- measures and systems ------------------------------------------------------- */

void NtvHostDocument::EraseAllOf(uint32_t tag, int16_t cmper1)
{
    // Covers every value of the second key word, negative ones included. The records are removed
    // through Erase, so the journal sees each of them.
    const uint64_t first = NtvHostKeys::Order(tag, std::vector<int16_t>{cmper1, INT16_MIN});
    const uint64_t last = NtvHostKeys::Order(tag, std::vector<int16_t>{cmper1, INT16_MAX});
    std::vector<uint64_t> orders; /* collected first: erasing changes the map */
    m_store.ForEachIn(tag, first, last, [&orders](uint64_t order, const Bytes &) { orders.push_back(order); });
    for (uint64_t order : orders)
        Erase(tag, order);
}

// Answers the highest number in use, not how many records there are: with 1, 2 and 5 stored it is
// 5. No records, or a last number that reads as negative, gives 0.
int16_t NtvHostDocument::LastNumber(uint32_t tag) const
{
    const NtvHostRecordStore::Record *record = m_store.Last(tag);
    if (!record)
        return 0;
    const int16_t last = NtvHostKeys::Word(record->first, 0);
    return last < 0 ? 0 : last;
}

// Removes measures above count, then fills in those that are missing. Existing measures keep their
// time signature; beats and beatDuration go into new ones.
void NtvHostDocument::SetMeasureCount(int16_t count, int16_t beats, int16_t beatDuration)
{
    const int16_t current = MeasureCount();
    // The counters are 32 bits wide so that the loop below can end when count is 32767, where an
    // int16_t could not step past it.
    for (int32_t m = current; m > count; --m)
        Erase(TAG_MEASURE, NtvHostKeys::Order(TAG_MEASURE, std::vector<int16_t>{static_cast<int16_t>(m), 0}));
    for (int32_t m = 1; m <= count; ++m) {
        const uint64_t order = NtvHostKeys::Order(TAG_MEASURE, std::vector<int16_t>{static_cast<int16_t>(m), 0});
        if (Stored(TAG_MEASURE, order))
            continue;
        Bytes data(kSizeMeasure, 0);
        NTV_HOST_PUT(data, NtvHostMeasureSpec, beats, beats);
        NTV_HOST_PUT(data, NtvHostMeasureSpec, beatDuration, beatDuration);
        Put(TAG_MEASURE, order, std::move(data));
    }
}

int16_t NtvHostDocument::MeasureCount() const
{
    return LastNumber(TAG_MEASURE);
}

// Changes a copy and stores it through Put, so the journal still finds the old bytes in the store.
// The rest of the record is kept. False when the measure does not exist.
bool NtvHostDocument::SetTimeSignature(int16_t measure, int16_t beats, int16_t beatDuration)
{
    const uint64_t order = NtvHostKeys::Order(TAG_MEASURE, std::vector<int16_t>{measure, 0});
    std::optional<Bytes> data = StoredByOrder(TAG_MEASURE, order);
    if (!data)
        return false;
    if (data->size() < kSizeMeasure)
        data->resize(kSizeMeasure, 0);
    NTV_HOST_PUT(*data, NtvHostMeasureSpec, beats, beats);
    NTV_HOST_PUT(*data, NtvHostMeasureSpec, beatDuration, beatDuration);
    Put(TAG_MEASURE, order, std::move(*data));
    return true;
}

// Beats times the duration of one beat: 3 beats of 512 give 1536. A measure that does not exist
// gives 0.
int32_t NtvHostDocument::MeasureDuration(int16_t measure) const
{
    const Bytes *data = Stored(TAG_MEASURE, NtvHostKeys::Order(TAG_MEASURE, std::vector<int16_t>{measure, 0}));
    if (!data)
        return 0;
    return static_cast<int32_t>(NTV_HOST_GET(*data, NtvHostMeasureSpec, beats)) *
           NTV_HOST_GET(*data, NtvHostMeasureSpec, beatDuration);
}

int16_t NtvHostDocument::SystemCount() const
{
    return LastNumber(TAG_STAFF_SYSTEM);
}

// endMeasure is the measure after the system's last one, as UpdateLayout reads it back. The number
// follows the last system's, so fewer than INT16_MAX systems must exist; UpdateLayout checks that
// before each call.
int16_t NtvHostDocument::AddSystem(int16_t firstMeasure, int16_t endMeasure, uint16_t flags)
{
    const int16_t number = static_cast<int16_t>(SystemCount() + 1);
    Bytes data(sizeof(EDTStaffSystem), 0);
    NTV_HOST_PUT(data, EDTStaffSystem, startMeas, firstMeasure);
    NTV_HOST_PUT(data, EDTStaffSystem, flags, flags);
    NTV_HOST_PUT(data, EDTStaffSystem, endMeas, endMeasure);
    Put(TAG_STAFF_SYSTEM, NtvHostKeys::Order(TAG_STAFF_SYSTEM, std::vector<int16_t>{number, 0}), std::move(data));
    return number;
}

// Appends systems until each measure after the last system is covered, and answers how many it
// added. Existing systems are not changed, so a layout that already reaches the last measure gives
// 0.
int32_t NtvHostDocument::UpdateLayout()
{
    const int32_t measures = MeasureCount();
    int32_t next = 1;
    const int16_t systems = SystemCount();
    if (systems > 0) {
        const Bytes *last =
            Stored(TAG_STAFF_SYSTEM, NtvHostKeys::Order(TAG_STAFF_SYSTEM, std::vector<int16_t>{systems, 0}));
        if (last)
            next = std::max<int32_t>(NTV_HOST_GET(*last, EDTStaffSystem, endMeas), 1);
    }
    int32_t added = 0;
    while (next <= measures && SystemCount() < INT16_MAX) {
        // With 10 measures, 4 per system and no systems yet, this makes 1 to 5, 5 to 9 and 9 to
        // 11, each end being exclusive. The loop relies on m_measuresPerSystem being at least 1 to
        // move forward.
        const int32_t end = std::min<int32_t>(next + m_measuresPerSystem, measures + 1);
        AddSystem(static_cast<int16_t>(next), static_cast<int16_t>(end));
        next = end;
        ++added;
    }
    return added;
}

/* ---- staff lists ----------------------------------------------------------------- */

void NtvHostDocument::SetStaffList(int16_t list, const std::vector<int16_t> &staves)
{
    // The old list goes first, so a shorter new list leaves no entries of a longer one behind.
    // Each staff's place in the vector becomes its inci, counted from 0.
    EraseAllOf(TAG_INSTRUMENT_USED, list);
    for (size_t i = 0; i < staves.size() && i < static_cast<size_t>(INT16_MAX); ++i) {
        Bytes entry(sizeof(EDTInstrumentUsed), 0);
        NTV_HOST_PUT(entry, EDTInstrumentUsed, staff, staves[i]);
        NTV_HOST_PUT(entry, EDTInstrumentUsed, field12, 1);
        NTV_HOST_PUT(entry, EDTInstrumentUsed, field18, 0x7FFF);
        NTV_HOST_PUT(entry, EDTInstrumentUsed, field20, 0x7FFFFFFF);
        Put(TAG_INSTRUMENT_USED,
            NtvHostKeys::Order(TAG_INSTRUMENT_USED, std::vector<int16_t>{list, static_cast<int16_t>(i)}),
            std::move(entry));
    }
}

// Staves come back in inci order, the order SetStaffList was given.
std::vector<int16_t> NtvHostDocument::StaffList(int16_t list) const
{
    std::vector<int16_t> staves;
    const uint64_t first = NtvHostKeys::Order(TAG_INSTRUMENT_USED, std::vector<int16_t>{list, 0});
    const uint64_t last = NtvHostKeys::Order(TAG_INSTRUMENT_USED, std::vector<int16_t>{list, INT16_MAX});
    m_store.ForEachIn(TAG_INSTRUMENT_USED, first, last,
                      [&staves](uint64_t, const Bytes &entry) { staves.push_back(NTV_HOST_GET(entry, EDTInstrumentUsed, staff)); });
    return staves;
}

// Slots count from 1 and incis from 0, so slot 3 reads inci 2. The range tests come before the
// casts, which would otherwise wrap to some other valid key. An empty slot gives 0.
int32_t NtvHostDocument::SlotToInst(int32_t slot, int32_t list) const
{
    if (slot < 1 || slot > INT16_MAX || list < INT16_MIN || list > INT16_MAX)
        return 0;
    const Bytes *entry = Stored(
        TAG_INSTRUMENT_USED, NtvHostKeys::Order(TAG_INSTRUMENT_USED, std::vector<int16_t>{static_cast<int16_t>(list),
                                                                                         static_cast<int16_t>(slot - 1)}));
    return entry ? NTV_HOST_GET(*entry, EDTInstrumentUsed, staff) : 0;
}

// The reverse of SlotToInst: inci 0 answers slot 1. The store's negative answer for a staff not in
// the list becomes 0, which is no valid slot.
int32_t NtvHostDocument::InstToSlot(int32_t staff, int32_t list) const
{
    if (list < INT16_MIN || list > INT16_MAX)
        return 0;
    if (staff < INT16_MIN || staff > INT16_MAX)
        return 0;
    const int16_t inci = m_store.FirstInciOf(static_cast<int16_t>(list), static_cast<int16_t>(staff));
    return inci < 0 ? 0 : 1 + inci;
}

/* ---- texts ---------------------------------------------------------------------- */

int16_t NtvHostDocument::AddTextBlock(const std::string &rawText)
{
    // The raw text is created first because the block has to hold its number. The -1 asks Create
    // to pick one. The closing zero byte is stored too and counts towards the size limit; a text
    // that is too long gives 0.
    int16_t raw[1] = {-1};
    std::string text = rawText;
    text.push_back('\0');
    if (!Create(TAG_RAW_TEXT_BL, raw, text.data(), static_cast<int32_t>(text.size()), 0))
        return 0;
    const bool newLayout = m_hostVersion >= NTV_VERSION_0900;
    Bytes block(newLayout ? NTV_TEXT_BLOCK_SIZE_NEW : NTV_TEXT_BLOCK_SIZE_OLD, 0);
    NTV_HOST_PUT(block, MyEDTTextBlock, rawText, raw[0]);
    if (newLayout)
        NTV_HOST_PUT(block, MyEDTTextBlock, rawKind, TAG_RAW_TEXT_BL & 0xFFFF);
    int16_t keys[2] = {-1, 0};
    if (!Create(TAG_TEXT_BLOCK, keys, block.data(), static_cast<int32_t>(block.size()), 0))
        return 0;
    return keys[0];
}

// The block keeps the low 16 bits of its raw text's tag, and the high part is added back here.
// Blocks before NTV_VERSION_0900 have no such field, so they, like a missing block or a kind of 0,
// use TAG_RAW_TEXT_BL.
uint32_t NtvHostDocument::TextBlockRawTag(int16_t block) const
{
    const std::optional<Bytes> data = RawGet(TAG_TEXT_BLOCK, {block, 0});
    if (!data || m_hostVersion < NTV_VERSION_0900)
        return TAG_RAW_TEXT_BL;
    const uint16_t kind = NTV_HOST_GET(*data, MyEDTTextBlock, rawKind);
    return kind == 0 ? TAG_RAW_TEXT_BL : (TAG_RAW_TEXT_HIGH | kind);
}

// Goes from the block to its raw text number, then to the text under the tag the block names. The
// text ends at the first zero byte, or at the record's end if there is none. A missing link gives
// an empty string.
std::string NtvHostDocument::TextBlockText(int16_t block) const
{
    const std::optional<Bytes> data = RawGet(TAG_TEXT_BLOCK, {block, 0});
    if (!data)
        return std::string();
    const int16_t raw = NTV_HOST_GET(*data, MyEDTTextBlock, rawText);
    if (raw == 0)
        return std::string();
    const std::optional<Bytes> text = RawGet(TextBlockRawTag(block), {raw});
    if (!text)
        return std::string();
    const auto end = std::find(text->begin(), text->end(), uint8_t{0});
    return std::string(text->begin(), end);
}

/* ---- the staff at a measure ----------------------------------------------------- */

std::string NtvHostDocument::StaffNameAt(int16_t staff, int16_t measure, bool full) const
{
    // Looks at position 0, so a style that starts later in the measure does not affect the name.
    const std::optional<Bytes> record = StaffAtMeasure(staff, measure, 0);
    if (!record)
        return std::string();
    // Both staff layouts keep the two name blocks at the same offsets.
    const uint16_t block = full ? NTV_HOST_GET(*record, EDTStaffSpec2003, fullName)
                                : NTV_HOST_GET(*record, EDTStaffSpec2003, abbrevName);
    return TextBlockText(static_cast<int16_t>(block));
}

// Builds the staff as it appears at one place: a copy of its own record with the names and name
// positions of each style assigned there laid over it. Other style settings are not applied. The
// stored staff stays unchanged, and the result is nullopt when there is no such staff.
std::optional<Bytes> NtvHostDocument::StaffAtMeasure(int16_t staff, int16_t measure, int32_t position) const
{
    std::optional<Bytes> result = RawGet(TAG_STAFF, {staff, 0});
    if (!result)
        return std::nullopt;
    const bool oldStaff = m_hostVersion < NTV_VERSION_0800;
    const NtvHostNameLink fullLink = NtvHostStaffNameLink(oldStaff, true);
    const NtvHostNameLink abbrevLink = NtvHostStaffNameLink(oldStaff, false);
    const bool newStyle = m_hostVersion >= NTV_VERSION_0F00;
    const uint32_t styleTag = newStyle ? TAG_STAFF_STYLE : TAG_STAFF_STYLE_2003;
    const size_t maskOffset = newStyle ? offsetof(EDTStaffStyle2010, mask) : offsetof(EDTStaffStyle2003, mask);

    const uint64_t first = NtvHostKeys::Order(TAG_STYLE_ASSIGN, std::vector<int16_t>{staff, INT16_MIN});
    const uint64_t last = NtvHostKeys::Order(TAG_STYLE_ASSIGN, std::vector<int16_t>{staff, INT16_MAX});
    // Compares measure first, then position, and counts equal places as before. Both ends of an
    // assignment are therefore included: one from measure 3, position 1024 to measure 5, position
    // 0 covers exactly those two places too, but not measure 3, position 0.
    const auto before = [](int32_t m1, int32_t p1, int32_t m2, int32_t p2) {
        return m1 < m2 || (m1 == m2 && p1 <= p2);
    };
    // Assignments are applied in inci order, so where two cover the place and set the same item,
    // the later one wins.
    m_store.ForEachIn(TAG_STYLE_ASSIGN, first, last, [&](uint64_t, const Bytes &a) {
        if (a.size() < sizeof(EDTStaffStyleAssign))
            return;
        const int16_t startMeas = NTV_HOST_GET(a, EDTStaffStyleAssign, span.startMeas);
        const int16_t endMeas = NTV_HOST_GET(a, EDTStaffStyleAssign, span.endMeas);
        const int32_t startPos = NTV_HOST_GET(a, EDTStaffStyleAssign, span.startPos);
        const int32_t endPos = NTV_HOST_GET(a, EDTStaffStyleAssign, span.endPos);
        if (!before(startMeas, startPos, measure, position) || !before(measure, position, endMeas, endPos))
            return;
        const int16_t styleNumber = NTV_HOST_GET(a, EDTStaffStyleAssign, style);
        const std::optional<Bytes> style = RawGet(styleTag, {styleNumber, 0});
        if (!style)
            return;
        /* Both style layouts open with the 72 bytes that hold the name blocks. */
        const uint16_t mask = NtvHostBytes::Get<uint16_t>(*style, maskOffset);
        // Each mask bit says that the style sets this item. Without the bit the value from the
        // staff, or from an earlier style, stays.
        if (mask & STYLE_MASK_FULL_NAME)
            NTV_HOST_PUT(*result, EDTStaffSpec2003, fullName, NTV_HOST_GET(*style, EDTStaffStyle2010, fullName));
        if (mask & STYLE_MASK_ABBREV_NAME)
            NTV_HOST_PUT(*result, EDTStaffSpec2003, abbrevName, NTV_HOST_GET(*style, EDTStaffStyle2010, abbrevName));
        // Makes the result refer to the name position under the style's tag and number in place of
        // the one it named before. The field holds just the low 16 bits of the tag.
        const auto link = [&result, styleNumber](const NtvHostNameLink &at, uint32_t positionTag) {
            NtvHostBytes::Put<uint16_t>(*result, at.tag, static_cast<uint16_t>(positionTag & 0xFFFF));
            NtvHostBytes::Put<uint16_t>(*result, at.cmper, static_cast<uint16_t>(styleNumber));
        };
        if (mask & STYLE_MASK_FULL_POS)
            link(fullLink, TAG_STYLE_FULL_POS);
        if (mask & STYLE_MASK_ABBREV_POS)
            link(abbrevLink, TAG_STYLE_ABBREV_POS);
    });
    return result;
}

/* ---- fonts ------------------------------------------------------------------------ */

void NtvHostDocument::AddFont(int16_t number, const std::string &name) { m_fonts[number] = name; }

// The name must match exactly, upper and lower case included. An unknown name gives 0.
int16_t NtvHostDocument::FontNumber(const std::string &name) const
{
    for (const auto &font : m_fonts)
        if (font.second == name)
            return font.first;
    return 0;
}

std::optional<std::string> NtvHostDocument::FontName(int16_t number) const
{
    const auto it = m_fonts.find(number);
    if (it == m_fonts.end())
        return std::nullopt;
    return it->second;
}

/* ---- regions ---------------------------------------------------------------------- */

NtvHostRegion NtvHostDocument::DocumentRegion() const
{
    // Spans the whole document by staff list 0. Slots and measures count from 1, so the list's
    // size is also its last slot. With no staves or no measures the matching end value is 0, which
    // lies before the start.
    NtvHostRegion region{};
    region.start.list = 0;
    region.start.slot = 1;
    region.start.measure = 1;
    region.start.position = 0;
    region.end.list = 0;
    region.end.slot = static_cast<int16_t>(StaffList(0).size());
    region.end.measure = MeasureCount();
    region.end.position = NTV_END_OF_MEASURE;
    return region;
}
