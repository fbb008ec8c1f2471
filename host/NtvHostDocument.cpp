#include "host/NtvHostDocument.h"

#include <algorithm>
#include <cstring>

#include "host/NtvHostJournal.h"
#include "host/NtvHostKeys.h"
#include "host/NtvHostRegionView.h"
#include "sdk/NtvHostFunctions.h"
#include "host/NtvHostBytes.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

namespace {

using Bytes = NtvHostDocument::Bytes;

constexpr auto Get16 = NtvHostBytes::Get16;
constexpr auto Get32 = NtvHostBytes::Get32;
constexpr auto Put16 = NtvHostBytes::Put16;
constexpr auto Put32 = NtvHostBytes::Put32;

/* The measure's time signature: beats (int16) at 12, beat duration (int16) at 14. */
constexpr size_t kMeasureBeats = 12;
constexpr size_t kMeasureBeatDuration = 14;

constexpr int32_t kSizeMeasure = 26;
constexpr int32_t kSizeSystem = 24;
constexpr int32_t kSizeListEntry = 24;

bool SizeAllowed(int32_t size) { return size >= 0 && size <= NTV_MAX_RECORD_SIZE; }

/* The tag a record is stored under. */
uint32_t StorageTag(uint32_t tag) { return tag == TAG_MEAS_NUMBER_REGION ? TAG_MEAS_NUMBER_REGION_OLD : tag; }

} // namespace

NtvHostDocument::NtvHostDocument(int32_t id, uint32_t hostVersion) : m_id(id), m_hostVersion(hostVersion)
{
    RawPut(TAG_MISC_DOC_PREFS, {0}, Bytes(sizeof(EDTMiscDocPrefs), 0));
    RawPut(TAG_NAME_POS_DEFAULT, {0}, Bytes(sizeof(MyEDTNamePos), 0));
    RawPut(TAG_GROUP_POS_DEFAULT, {0}, Bytes(sizeof(EDTGroupPosDefault), 0));
    RawPut(TAG_HOST_STATE, {0}, Bytes(sizeof(EDTHostState), 0));
}

/* ---- storage ---------------------------------------------------------------- */

const Bytes *NtvHostDocument::TagStore::Find(uint64_t order) const
{
    const auto it = index.find(order);
    return it == index.end() ? nullptr : &it->second->second;
}

namespace {

/* The slot index's key of a staff in a list. */
uint32_t SlotKey(int16_t list, int16_t staff)
{
    return (static_cast<uint32_t>(static_cast<uint16_t>(list)) << 16) | static_cast<uint16_t>(staff);
}

} // namespace

void NtvHostDocument::TagStore::Unslot(uint64_t order, const Bytes &entry)
{
    const int16_t inci = NtvHostKeys::Word(order, 1);
    if (!slotIndexed || inci < 0)
        return;
    const auto it = slots.find(SlotKey(NtvHostKeys::Word(order, 0), Get16(entry, 0)));
    if (it == slots.end())
        return;
    std::vector<int16_t> &incis = it->second;
    const auto at = std::lower_bound(incis.begin(), incis.end(), inci);
    if (at != incis.end() && *at == inci)
        incis.erase(at);
    if (incis.empty())
        slots.erase(it);
}

void NtvHostDocument::TagStore::Slot(uint64_t order, const Bytes &entry)
{
    const int16_t inci = NtvHostKeys::Word(order, 1);
    if (!slotIndexed || inci < 0)
        return;
    std::vector<int16_t> &incis = slots[SlotKey(NtvHostKeys::Word(order, 0), Get16(entry, 0))];
    incis.insert(std::lower_bound(incis.begin(), incis.end(), inci), inci);
}

void NtvHostDocument::TagStore::Put(uint64_t order, Bytes data)
{
    if (const auto found = index.find(order); found != index.end()) {
        Bytes &stored = found->second->second;
        Unslot(order, stored);
        stored = std::move(data);
        Slot(order, stored);
        return;
    }
    const auto node = ordered.emplace(order, std::move(data)).first;
    try {
        index.emplace(order, node);
        Slot(order, node->second);
    } catch (...) {
        index.erase(order); /* the three stay in step even when memory runs out */
        hasWalked = false;
        ordered.erase(node);
        throw;
    }
}

void NtvHostDocument::TagStore::Assign(uint64_t order, const uint8_t *data, size_t size)
{
    Bytes &stored = index.at(order)->second;
    Unslot(order, stored);
    stored.assign(data, data + size);
    Slot(order, stored);
}

bool NtvHostDocument::TagStore::Erase(uint64_t order)
{
    const auto it = index.find(order);
    if (it == index.end())
        return false;
    Unslot(order, it->second->second);
    hasWalked = false;
    ordered.erase(it->second);
    index.erase(it);
    return true;
}

int16_t NtvHostDocument::TagStore::FirstInciOf(int16_t list, int16_t staff) const
{
    const auto it = slots.find(SlotKey(list, staff));
    return it == slots.end() || it->second.empty() ? -1 : it->second.front();
}

const NtvHostDocument::TagMap *NtvHostDocument::Records(uint32_t tag) const
{
    const auto it = m_records.find(tag);
    return it == m_records.end() ? nullptr : &it->second.ordered;
}

NtvHostDocument::TagStore &NtvHostDocument::RecordsForWrite(uint32_t tag)
{
    TagStore &store = m_records[tag];
    store.slotIndexed = tag == TAG_INSTRUMENT_USED;
    return store;
}

const Bytes *NtvHostDocument::Stored(uint32_t tag, uint64_t order) const
{
    const auto it = m_records.find(tag);
    return it == m_records.end() ? nullptr : it->second.Find(order);
}

std::optional<Bytes> NtvHostDocument::StoredByOrder(uint32_t tag, uint64_t order) const
{
    if (const Bytes *stored = Stored(tag, order))
        return *stored;
    return std::nullopt;
}

void NtvHostDocument::Touch(uint32_t tag, uint64_t order)
{
    if (m_journal && !m_journal->Touched(m_id, tag, order))
        m_journal->Touch(m_id, tag, order, StoredByOrder(tag, order));
}

void NtvHostDocument::Put(uint32_t tag, uint64_t order, Bytes data)
{
    Touch(tag, order);
    RecordsForWrite(tag).Put(order, std::move(data));
}

void NtvHostDocument::Erase(uint32_t tag, uint64_t order)
{
    Touch(tag, order);
    if (const auto it = m_records.find(tag); it != m_records.end())
        it->second.Erase(order);
}

void NtvHostDocument::Restore(uint32_t tag, uint64_t order, const std::optional<Bytes> &data)
{
    if (data)
        RecordsForWrite(tag).Put(order, *data);
    else if (const auto it = m_records.find(tag); it != m_records.end())
        it->second.Erase(order);
}

void NtvHostDocument::RawPut(uint32_t tag, const std::vector<int16_t> &keys, const void *data, size_t size)
{
    const auto *p = static_cast<const uint8_t *>(data);
    RecordsForWrite(tag).Put(NtvHostKeys::Order(tag, keys), Bytes(p, p + size));
}

void NtvHostDocument::RawPut(uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data)
{
    RecordsForWrite(tag).Put(NtvHostKeys::Order(tag, keys), data);
}

std::optional<Bytes> NtvHostDocument::RawGet(uint32_t tag, const std::vector<int16_t> &keys) const
{
    return StoredByOrder(tag, NtvHostKeys::Order(tag, keys));
}

bool NtvHostDocument::RawErase(uint32_t tag, const std::vector<int16_t> &keys)
{
    const auto it = m_records.find(tag);
    return it != m_records.end() && it->second.Erase(NtvHostKeys::Order(tag, keys));
}

void NtvHostDocument::RawForEach(
    const std::function<void(uint32_t, const std::vector<int16_t> &, const Bytes &)> &visit) const
{
    std::vector<uint32_t> tags;
    for (const auto &entry : m_records)
        tags.push_back(entry.first);
    std::sort(tags.begin(), tags.end());
    for (uint32_t tag : tags)
        for (const auto &record : m_records.at(tag).ordered)
            visit(tag, NtvHostKeys::Decode(tag, record.first), record.second);
}

size_t NtvHostDocument::RecordCount() const
{
    size_t n = 0;
    for (const auto &entry : m_records)
        n += entry.second.ordered.size();
    return n;
}

size_t NtvHostDocument::RecordCount(uint32_t tag) const
{
    const TagMap *map = Records(tag);
    return map ? map->size() : 0;
}

/* ---- how tags are served -------------------------------------------------------- */

NtvHostDocument::Access NtvHostDocument::AccessOf(uint32_t tag) const
{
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
    if (!keys || !size || !SizeAllowed(*size))
        return 0;
    std::optional<Bytes> converted;
    const Bytes *data = nullptr;
    switch (AccessOf(tag)) {
    case Access::Absent:
        return 0;
    case Access::Derived: {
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
    if (!buffer) {
        *size = stored;
        return 1;
    }
    const int32_t n = std::min(*size, stored);
    if (n > 0)
        std::memcpy(buffer, data->data(), static_cast<size_t>(n));
    *size = n;
    return 1;
}

int32_t NtvHostDocument::Find(uint32_t tag, const int16_t *keys, void *buffer, int32_t size, int32_t version,
                              bool next) const
{
    if (!keys || !SizeAllowed(size) || !ReachesStore(tag, version))
        return 0;
    const Access access = AccessOf(tag);
    const auto found = m_records.find(StorageTag(tag));
    if (found == m_records.end() || found->second.ordered.empty())
        return 0;
    const TagStore &store = found->second;
    const TagMap *map = &store.ordered;
    const uint64_t order = NtvHostKeys::Order(tag, keys);
    TagMap::const_iterator it;
    if (next) {
        /* A walk steps on from the record it reached last: one step instead of a descent. */
        it = store.hasWalked && store.walked->first == order ? std::next(store.walked) : map->upper_bound(order);
        if (it == map->end())
            return 0;
        store.walked = it;
        store.hasWalked = true;
    } else {
        it = map->lower_bound(order);
        if (it == map->begin())
            return 0;
        --it;
    }
    NtvHostKeys::Decode(tag, it->first, const_cast<int16_t *>(keys));
    if (buffer) {
        Bytes converted;
        const Bytes *data = &it->second;
        if (access == Access::RegionView) {
            converted = Serve(tag, version, it->second);
            data = &converted;
        }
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

int32_t NtvHostDocument::Write(uint32_t tag, int16_t *keys, const void *buffer, int32_t size, int32_t version,
                               bool create)
{
    if (!keys || !buffer || !SizeAllowed(size) || !ReachesStore(tag, version))
        return 0;
    const Access access = AccessOf(tag);
    const uint32_t storage = StorageTag(tag);
    const int count = NtvHostKeys::Count(tag);
    const int inciIndex = count - 1;
    TagStore &records = RecordsForWrite(storage);
    const TagMap &map = records.ordered;

    int16_t words[4] = {0, 0, 0, 0};
    std::memcpy(words, keys, sizeof(int16_t) * static_cast<size_t>(count));
    bool replace = false; /* Create at fully given keys: the old record is not kept */

    if (words[0] == -1) {
        if (!create)
            return 0;
        uint16_t largest = 0;
        if (!map.empty())
            largest = static_cast<uint16_t>(NtvHostKeys::Word(map.rbegin()->first, 0));
        if (largest == 0xFFFF || largest == 0xFFFE) /* no number left below the -1 marker */
            return 0;
        words[0] = static_cast<int16_t>(std::max<uint16_t>(largest + 1, 1));
        for (int i = 1; i < count; ++i)
            words[i] = 0;
    } else if (create && storage == TAG_STAFF_GROUP && words[1] == -1) {
        /* The next group number of that list. */
        const uint64_t first = NtvHostKeys::Order(tag, std::vector<int16_t>{words[0], INT16_MIN, INT16_MIN});
        const uint64_t last = NtvHostKeys::Order(tag, std::vector<int16_t>{words[0], INT16_MAX, INT16_MAX});
        int16_t largest = 0;
        auto it = map.upper_bound(last);
        if (it != map.begin() && (--it)->first >= first)
            largest = std::max<int16_t>(largest, NtvHostKeys::Word(it->first, 1));
        if (largest == INT16_MAX)
            return 0;
        words[1] = static_cast<int16_t>(largest + 1);
        words[2] = 0;
    } else if (NtvHostKeys::HasInci(tag) && words[inciIndex] == -1) {
        /* Appended after the last inci of the same higher keys. */
        const uint64_t probe = NtvHostKeys::Order(tag, words);
        const uint64_t last = NtvHostKeys::LastOfGroup(tag, probe);
        const uint64_t first = NtvHostKeys::FirstOfGroup(tag, probe);
        int16_t inci = 0;
        auto it = map.upper_bound(last);
        if (it != map.begin() && (--it)->first >= first) {
            const int16_t lastInci = NtvHostKeys::Word(it->first, inciIndex);
            if (lastInci == INT16_MAX)
                return 0;
            inci = static_cast<int16_t>(std::max<int32_t>(lastInci + 1, 0));
        }
        words[inciIndex] = inci;
    } else if (create) {
        replace = true;
    }

    const uint64_t order = NtvHostKeys::Order(tag, words);
    const Bytes *found = records.Find(order);
    if (replace && found && m_refuseCreateOver)
        return 0;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    if (found && access == Access::Plain) {
        /* Written in place: the record keeps its node, the journal its before-image. */
        Touch(storage, order);
        records.Assign(order, bytes, static_cast<size_t>(size));
    } else {
        const Bytes *stored = (!found || replace) ? nullptr : found;
        Put(storage, order, Accept(tag, version, stored, bytes, size));
    }
    if (storage == TAG_SHAPE) {
        /* The host keeps a shape's raw record beside it, marked as having a drawing, so
         * a shape written by a module reads back from its record. */
        const uint64_t raw = NtvHostKeys::Order(TAG_RAW_SHAPE, std::vector<int16_t>{words[0], 0});
        if (!Stored(TAG_RAW_SHAPE, raw)) {
            Bytes mark(sizeof(EDTRawShape), 0);
            mark[0] = 1;
            Put(TAG_RAW_SHAPE, raw, std::move(mark));
        }
    }
    std::memcpy(keys, words, sizeof(int16_t) * static_cast<size_t>(count));
    return 1;
}

int32_t NtvHostDocument::Delete(uint32_t tag, const int16_t *keys, int32_t /*version*/)
{
    if (!keys)
        return 0;
    const Access access = AccessOf(tag);
    if (access == Access::Absent || access == Access::Derived)
        return 0;
    const uint32_t storage = StorageTag(tag);
    const uint64_t order = NtvHostKeys::Order(tag, keys);
    const TagStore &records = RecordsForWrite(storage);
    const TagMap &map = records.ordered;

    if (!records.Find(order)) {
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
        const uint64_t last = NtvHostKeys::LastOfGroup(tag, order);
        for (auto it = map.upper_bound(order); it != map.end() && it->first <= last; ++it)
            later.push_back(it->first);
        const int inciIndex = NtvHostKeys::Count(tag) - 1;
        for (uint64_t from : later) {
            const int16_t inci = NtvHostKeys::Word(from, inciIndex);
            Bytes data = *records.Find(from);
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
    const TagMap *map = Records(tag);
    if (!map)
        return;
    const uint64_t first = NtvHostKeys::Order(tag, std::vector<int16_t>{cmper1, INT16_MIN});
    const uint64_t last = NtvHostKeys::Order(tag, std::vector<int16_t>{cmper1, INT16_MAX});
    std::vector<uint64_t> orders; /* collected first: erasing changes the map */
    for (auto it = map->lower_bound(first); it != map->end() && it->first <= last; ++it)
        orders.push_back(it->first);
    for (uint64_t order : orders)
        Erase(tag, order);
}

int16_t NtvHostDocument::LastNumber(uint32_t tag) const
{
    const TagMap *map = Records(tag);
    if (!map || map->empty())
        return 0;
    const int16_t last = NtvHostKeys::Word(map->rbegin()->first, 0);
    return last < 0 ? 0 : last;
}

void NtvHostDocument::SetMeasureCount(int16_t count, int16_t beats, int16_t beatDuration)
{
    const int16_t current = MeasureCount();
    for (int32_t m = current; m > count; --m)
        Erase(TAG_MEASURE, NtvHostKeys::Order(TAG_MEASURE, std::vector<int16_t>{static_cast<int16_t>(m), 0}));
    for (int32_t m = 1; m <= count; ++m) {
        const uint64_t order = NtvHostKeys::Order(TAG_MEASURE, std::vector<int16_t>{static_cast<int16_t>(m), 0});
        if (Stored(TAG_MEASURE, order))
            continue;
        Bytes data(kSizeMeasure, 0);
        Put16(data, kMeasureBeats, beats);
        Put16(data, kMeasureBeatDuration, beatDuration);
        Put(TAG_MEASURE, order, std::move(data));
    }
}

int16_t NtvHostDocument::MeasureCount() const
{
    return LastNumber(TAG_MEASURE);
}

bool NtvHostDocument::SetTimeSignature(int16_t measure, int16_t beats, int16_t beatDuration)
{
    const uint64_t order = NtvHostKeys::Order(TAG_MEASURE, std::vector<int16_t>{measure, 0});
    std::optional<Bytes> data = StoredByOrder(TAG_MEASURE, order);
    if (!data)
        return false;
    if (data->size() < static_cast<size_t>(kSizeMeasure))
        data->resize(kSizeMeasure, 0);
    Put16(*data, kMeasureBeats, beats);
    Put16(*data, kMeasureBeatDuration, beatDuration);
    Put(TAG_MEASURE, order, std::move(*data));
    return true;
}

int32_t NtvHostDocument::MeasureDuration(int16_t measure) const
{
    const Bytes *data = Stored(TAG_MEASURE, NtvHostKeys::Order(TAG_MEASURE, std::vector<int16_t>{measure, 0}));
    if (!data)
        return 0;
    return static_cast<int32_t>(Get16(*data, kMeasureBeats)) * Get16(*data, kMeasureBeatDuration);
}

int16_t NtvHostDocument::SystemCount() const
{
    return LastNumber(TAG_STAFF_SYSTEM);
}

int16_t NtvHostDocument::AddSystem(int16_t firstMeasure, int16_t endMeasure, uint16_t flags)
{
    const int16_t number = static_cast<int16_t>(SystemCount() + 1);
    Bytes data(kSizeSystem, 0);
    Put16(data, 8, firstMeasure);
    Put16(data, 10, flags);
    Put16(data, 12, endMeasure);
    Put(TAG_STAFF_SYSTEM, NtvHostKeys::Order(TAG_STAFF_SYSTEM, std::vector<int16_t>{number, 0}), std::move(data));
    return number;
}

int32_t NtvHostDocument::UpdateLayout()
{
    const int32_t measures = MeasureCount();
    int32_t next = 1;
    const int16_t systems = SystemCount();
    if (systems > 0) {
        const Bytes *last =
            Stored(TAG_STAFF_SYSTEM, NtvHostKeys::Order(TAG_STAFF_SYSTEM, std::vector<int16_t>{systems, 0}));
        if (last)
            next = std::max<int32_t>(Get16(*last, 12), 1);
    }
    int32_t added = 0;
    while (next <= measures && SystemCount() < INT16_MAX) {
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
    EraseAllOf(TAG_INSTRUMENT_USED, list);
    for (size_t i = 0; i < staves.size() && i < static_cast<size_t>(INT16_MAX); ++i) {
        Bytes entry(kSizeListEntry, 0);
        Put16(entry, 0, staves[i]);
        Put16(entry, 12, 1);
        Put16(entry, 18, 0x7FFF);
        Put32(entry, 20, 0x7FFFFFFF);
        Put(TAG_INSTRUMENT_USED,
            NtvHostKeys::Order(TAG_INSTRUMENT_USED, std::vector<int16_t>{list, static_cast<int16_t>(i)}),
            std::move(entry));
    }
}

std::vector<int16_t> NtvHostDocument::StaffList(int16_t list) const
{
    std::vector<int16_t> staves;
    const TagMap *map = Records(TAG_INSTRUMENT_USED);
    if (!map)
        return staves;
    const uint64_t first = NtvHostKeys::Order(TAG_INSTRUMENT_USED, std::vector<int16_t>{list, 0});
    const uint64_t last = NtvHostKeys::Order(TAG_INSTRUMENT_USED, std::vector<int16_t>{list, INT16_MAX});
    for (auto it = map->lower_bound(first); it != map->end() && it->first <= last; ++it)
        staves.push_back(Get16(it->second, 0));
    return staves;
}

int32_t NtvHostDocument::SlotToInst(int32_t slot, int32_t list) const
{
    if (slot < 1 || slot > INT16_MAX || list < INT16_MIN || list > INT16_MAX)
        return 0;
    const Bytes *entry = Stored(
        TAG_INSTRUMENT_USED, NtvHostKeys::Order(TAG_INSTRUMENT_USED, std::vector<int16_t>{static_cast<int16_t>(list),
                                                                                         static_cast<int16_t>(slot - 1)}));
    return entry ? Get16(*entry, 0) : 0;
}

int32_t NtvHostDocument::InstToSlot(int32_t staff, int32_t list) const
{
    if (list < INT16_MIN || list > INT16_MAX)
        return 0;
    if (staff < INT16_MIN || staff > INT16_MAX)
        return 0;
    const auto it = m_records.find(TAG_INSTRUMENT_USED);
    if (it == m_records.end())
        return 0;
    const int16_t inci = it->second.FirstInciOf(static_cast<int16_t>(list), static_cast<int16_t>(staff));
    return inci < 0 ? 0 : 1 + inci;
}

/* ---- texts ---------------------------------------------------------------------- */

int16_t NtvHostDocument::AddTextBlock(const std::string &rawText)
{
    int16_t raw[1] = {-1};
    std::string text = rawText;
    text.push_back('\0');
    if (!Create(TAG_RAW_TEXT_BL, raw, text.data(), static_cast<int32_t>(text.size()), 0))
        return 0;
    const bool newLayout = m_hostVersion >= NTV_VERSION_0900;
    Bytes block(newLayout ? NTV_TEXT_BLOCK_SIZE_NEW : NTV_TEXT_BLOCK_SIZE_OLD, 0);
    Put16(block, 0, raw[0]);
    if (newLayout)
        Put16(block, 24, static_cast<int16_t>(TAG_RAW_TEXT_BL & 0xFFFF));
    int16_t keys[2] = {-1, 0};
    if (!Create(TAG_TEXT_BLOCK, keys, block.data(), static_cast<int32_t>(block.size()), 0))
        return 0;
    return keys[0];
}

uint32_t NtvHostDocument::TextBlockRawTag(int16_t block) const
{
    const std::optional<Bytes> data = RawGet(TAG_TEXT_BLOCK, {block, 0});
    if (!data || m_hostVersion < NTV_VERSION_0900)
        return TAG_RAW_TEXT_BL;
    const uint16_t kind = static_cast<uint16_t>(Get16(*data, 24));
    return kind == 0 ? TAG_RAW_TEXT_BL : (TAG_RAW_TEXT_HIGH | kind);
}

std::string NtvHostDocument::TextBlockText(int16_t block) const
{
    const std::optional<Bytes> data = RawGet(TAG_TEXT_BLOCK, {block, 0});
    if (!data)
        return std::string();
    const int16_t raw = Get16(*data, 0);
    if (raw == 0)
        return std::string();
    const std::optional<Bytes> text = RawGet(TextBlockRawTag(block), {raw});
    if (!text)
        return std::string();
    const auto end = std::find(text->begin(), text->end(), uint8_t{0});
    return std::string(text->begin(), end);
}

/* ---- the staff at a measure ----------------------------------------------------- */

std::optional<Bytes> NtvHostDocument::StaffAtMeasure(int16_t staff, int16_t measure, int32_t position) const
{
    std::optional<Bytes> result = RawGet(TAG_STAFF, {staff, 0});
    if (!result)
        return std::nullopt;
    const bool oldStaff = m_hostVersion < NTV_VERSION_0800;
    const size_t fullLink = oldStaff ? 46 : 82;
    const size_t abbrevLink = oldStaff ? 50 : 86;
    const bool newStyle = m_hostVersion >= NTV_VERSION_0F00;
    const uint32_t styleTag = newStyle ? TAG_STAFF_STYLE : TAG_STAFF_STYLE_2003;
    const size_t maskOffset = newStyle ? 86 : 74;

    const TagMap *assigns = Records(TAG_STYLE_ASSIGN);
    if (!assigns)
        return result;
    const uint64_t first = NtvHostKeys::Order(TAG_STYLE_ASSIGN, std::vector<int16_t>{staff, INT16_MIN});
    const uint64_t last = NtvHostKeys::Order(TAG_STYLE_ASSIGN, std::vector<int16_t>{staff, INT16_MAX});
    const auto before = [](int32_t m1, int32_t p1, int32_t m2, int32_t p2) {
        return m1 < m2 || (m1 == m2 && p1 <= p2);
    };
    for (auto it = assigns->lower_bound(first); it != assigns->end() && it->first <= last; ++it) {
        const Bytes &a = it->second;
        if (a.size() < sizeof(EDTStaffStyleAssign))
            continue;
        const int16_t startMeas = Get16(a, 12), endMeas = Get16(a, 18);
        const int32_t startPos = Get32(a, 14), endPos = Get32(a, 20);
        if (!before(startMeas, startPos, measure, position) || !before(measure, position, endMeas, endPos))
            continue;
        const int16_t styleNumber = Get16(a, 0);
        const std::optional<Bytes> style = RawGet(styleTag, {styleNumber, 0});
        if (!style)
            continue;
        const uint16_t mask = static_cast<uint16_t>(Get16(*style, maskOffset));
        if (mask & STYLE_MASK_FULL_NAME)
            Put16(*result, 30, Get16(*style, 30));
        if (mask & STYLE_MASK_ABBREV_NAME)
            Put16(*result, 32, Get16(*style, 32));
        if (mask & STYLE_MASK_FULL_POS) {
            Put16(*result, fullLink, static_cast<int16_t>(TAG_STYLE_FULL_POS & 0xFFFF));
            Put16(*result, fullLink + 2, styleNumber);
        }
        if (mask & STYLE_MASK_ABBREV_POS) {
            Put16(*result, abbrevLink, static_cast<int16_t>(TAG_STYLE_ABBREV_POS & 0xFFFF));
            Put16(*result, abbrevLink + 2, styleNumber);
        }
    }
    return result;
}

/* ---- fonts ------------------------------------------------------------------------ */

void NtvHostDocument::AddFont(int16_t number, const std::string &name) { m_fonts[number] = name; }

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
