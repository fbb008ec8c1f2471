/*
 * Keeps each tag's records in an ordered map that owns the bytes, a hash index of iterators into
 * that map and, for staff-list entries, a slot index derived from the bytes. Exact lookups go
 * through the hash, neighbour and range queries through the map. Writers take a record out of the
 * slot index while its old bytes are still readable, change it, then slot it again. Returned
 * pointers lead into the map, so they end with the record's erasure.
 */
#include "host/NtvHostRecordStore.h"

#include <algorithm>

#include "host/NtvHostBytes.h"
#include "host/NtvHostKeys.h"
#include "sdk/NtvRecords.h"

namespace {

using Bytes = NtvHostRecordStore::Bytes;

/* The slot index's key of a staff in a list. */
uint32_t SlotKey(int16_t list, int16_t staff)
{
    // The casts through uint16_t keep a negative staff from sign-extending over the list half:
    // list 1, staff -1 gives 0x0001FFFF.
    return (static_cast<uint32_t>(static_cast<uint16_t>(list)) << 16) | static_cast<uint16_t>(staff);
}

} // namespace

// Finds the inci through the staff named in entry, so entry must still hold the bytes it was
// slotted with.
void NtvHostRecordStore::TagStore::Unslot(uint64_t order, const Bytes &entry)
{
    const int16_t inci = NtvHostKeys::Word(order, 1);
    if (!slotIndexed || inci < 0)
        return;
    const auto it = slots.find(SlotKey(NtvHostKeys::Word(order, 0), NTV_HOST_GET(entry, EDTInstrumentUsed, staff)));
    if (it == slots.end())
        return;
    std::vector<int16_t> &incis = it->second;
    const auto at = std::lower_bound(incis.begin(), incis.end(), inci);
    if (at != incis.end() && *at == inci)
        incis.erase(at);
    if (incis.empty())
        slots.erase(it);
}

void NtvHostRecordStore::TagStore::Slot(uint64_t order, const Bytes &entry)
{
    const int16_t inci = NtvHostKeys::Word(order, 1);
    if (!slotIndexed || inci < 0)
        return;
    std::vector<int16_t> &incis = slots[SlotKey(NtvHostKeys::Word(order, 0), NTV_HOST_GET(entry, EDTInstrumentUsed, staff))];
    // Inserting at the lower bound keeps the incis ascending, which the binary search in Unslot
    // and front() in FirstInciOf rely on.
    incis.insert(std::lower_bound(incis.begin(), incis.end(), inci), inci);
}

const NtvHostRecordStore::TagStore *NtvHostRecordStore::Store(uint32_t tag) const
{
    const auto it = m_tags.find(tag);
    return it == m_tags.end() ? nullptr : &it->second;
}

NtvHostRecordStore::TagStore &NtvHostRecordStore::StoreForWrite(uint32_t tag)
{
    TagStore &store = m_tags[tag];
    store.slotIndexed = tag == TAG_INSTRUMENT_USED;
    return store;
}

const Bytes *NtvHostRecordStore::Find(uint32_t tag, uint64_t order) const
{
    const TagStore *store = Store(tag);
    if (!store)
        return nullptr;
    const auto it = store->index.find(order);
    return it == store->index.end() ? nullptr : &it->second->second;
}

void NtvHostRecordStore::Put(uint32_t tag, uint64_t order, Bytes data)
{
    TagStore &store = StoreForWrite(tag);
    if (const auto found = store.index.find(order); found != store.index.end()) {
        Bytes &stored = found->second->second;
        // Must precede the move, because the staff to unslot is read from the old bytes.
        store.Unslot(order, stored);
        stored = std::move(data);
        store.Slot(order, stored);
        return;
    }
    const auto node = store.ordered.emplace(order, std::move(data)).first;
    try {
        store.index.emplace(order, node);
        store.Slot(order, node->second);
    } catch (...) {
        store.index.erase(order); /* the three stay in step even when memory runs out */
        store.hasWalked = false;
        store.ordered.erase(node);
        throw;
    }
}

void NtvHostRecordStore::Assign(uint32_t tag, uint64_t order, const uint8_t *data, size_t size)
{
    TagStore &store = StoreForWrite(tag);
    // at() throws std::out_of_range when the record is absent, before any byte or slot has
    // changed.
    Bytes &stored = store.index.at(order)->second;
    store.Unslot(order, stored);
    stored.assign(data, data + size);
    store.Slot(order, stored);
}

bool NtvHostRecordStore::Erase(uint32_t tag, uint64_t order)
{
    const auto found = m_tags.find(tag);
    if (found == m_tags.end())
        return false;
    TagStore &store = found->second;
    const auto it = store.index.find(order);
    if (it == store.index.end())
        return false;
    // The slot is found from the record's bytes and the map node through the hash entry, so the
    // hash entry goes last.
    store.Unslot(order, it->second->second);
    store.hasWalked = false;
    store.ordered.erase(it->second);
    store.index.erase(it);
    return true;
}

const NtvHostRecordStore::Record *NtvHostRecordStore::After(uint32_t tag, uint64_t order) const
{
    const TagStore *store = Store(tag);
    if (!store)
        return nullptr;
    const TagMap &map = store->ordered;
    // Stepping from the remembered node gives what upper_bound would, even after insertions: map
    // iterators survive them, and std::next sees a new neighbour.
    const auto it =
        store->hasWalked && store->walked->first == order ? std::next(store->walked) : map.upper_bound(order);
    if (it == map.end())
        return nullptr;
    store->walked = it;
    store->hasWalked = true;
    return &*it;
}

const NtvHostRecordStore::Record *NtvHostRecordStore::Before(uint32_t tag, uint64_t order) const
{
    const TagStore *store = Store(tag);
    if (!store)
        return nullptr;
    auto it = store->ordered.lower_bound(order);
    if (it == store->ordered.begin())
        return nullptr;
    return &*--it;
}

const NtvHostRecordStore::Record *NtvHostRecordStore::LastIn(uint32_t tag, uint64_t first, uint64_t last) const
{
    const TagStore *store = Store(tag);
    if (!store)
        return nullptr;
    // Steps back from the first record past the range, then checks the lower end. With records 10,
    // 20 and 30, the range 12 to 25 lands on 30 and steps back to 20; the range 12 to 15 steps
    // back to 10, which is too low, and gives null.
    auto it = store->ordered.upper_bound(last);
    if (it == store->ordered.begin() || (--it)->first < first)
        return nullptr;
    return &*it;
}

const NtvHostRecordStore::Record *NtvHostRecordStore::Last(uint32_t tag) const
{
    const TagStore *store = Store(tag);
    return store && !store->ordered.empty() ? &*store->ordered.rbegin() : nullptr;
}

void NtvHostRecordStore::ForEach(const std::function<void(uint32_t, uint64_t, const Bytes &)> &visit) const
{
    std::vector<uint32_t> tags;
    for (const auto &entry : m_tags)
        tags.push_back(entry.first);
    // The hash map yields tags in no fixed order, so sorting makes the visit order repeatable.
    std::sort(tags.begin(), tags.end());
    for (uint32_t tag : tags)
        for (const auto &record : m_tags.at(tag).ordered)
            visit(tag, record.first, record.second);
}

int16_t NtvHostRecordStore::FirstInciOf(int16_t list, int16_t staff) const
{
    const TagStore *store = Store(TAG_INSTRUMENT_USED);
    if (!store)
        return -1;
    const auto it = store->slots.find(SlotKey(list, staff));
    // Slot can leave an empty list behind if memory runs out after the key is created, hence the
    // test before front().
    return it == store->slots.end() || it->second.empty() ? -1 : it->second.front();
}

size_t NtvHostRecordStore::Count() const
{
    size_t n = 0;
    for (const auto &entry : m_tags)
        n += entry.second.ordered.size();
    return n;
}

size_t NtvHostRecordStore::Count(uint32_t tag) const
{
    const TagStore *store = Store(tag);
    return store ? store->ordered.size() : 0;
}
