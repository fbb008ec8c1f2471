/*
 * The stored records of one document, by tag, as bytes under their order values
 * (NtvHostKeys::Order).
 *
 * Records are kept per tag in an ordered map, which serves every walk over a range of
 * keys, and in a hash index beside it, which serves the exact-key calls in constant
 * time. The staff-list entries (SOIu) also keep a slot index, (list, staff) to the
 * entries that hold the staff, which answers InstToSlot without walking the list.
 * Records change only through Put, Assign and Erase, so every index follows every
 * change. The store knows nothing of views, journals or faults: the document does.
 */
#ifndef NTV_HOST_NTVHOSTRECORDSTORE_H
#define NTV_HOST_NTVHOSTRECORDSTORE_H

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

class NtvHostRecordStore {
public:
    using Bytes = std::vector<uint8_t>;
    /* One stored record: its order value and its bytes. */
    using Record = std::pair<const uint64_t, Bytes>;

    /* The record at exactly this order value; null when absent. */
    const Bytes *Find(uint32_t tag, uint64_t order) const;
    /* Replaces the record's bytes, or adds the record. */
    void Put(uint32_t tag, uint64_t order, Bytes data);
    /* Writes size bytes over the record at order, which exists, in its own buffer. */
    void Assign(uint32_t tag, uint64_t order, const uint8_t *data, size_t size);
    /* Removes the record; false when there was none. */
    bool Erase(uint32_t tag, uint64_t order);

    /* The first record after order; null when none. A walk that steps on from the
     * record it reached last takes one step instead of a descent. */
    const Record *After(uint32_t tag, uint64_t order) const;
    /* The last record before order; null when none. */
    const Record *Before(uint32_t tag, uint64_t order) const;
    /* The last record with first <= order value <= last; null when none. */
    const Record *LastIn(uint32_t tag, uint64_t first, uint64_t last) const;
    /* The tag's last record; null when the tag has none. */
    const Record *Last(uint32_t tag) const;
    /* Calls visit(order, bytes) for every record with first <= order value <= last,
     * ascending. visit must not change the store. */
    template <typename Visit>
    void ForEachIn(uint32_t tag, uint64_t first, uint64_t last, Visit &&visit) const
    {
        const TagStore *store = Store(tag);
        if (!store)
            return;
        for (auto it = store->ordered.lower_bound(first); it != store->ordered.end() && it->first <= last; ++it)
            visit(it->first, it->second);
    }
    /* Every stored record, tags ascending, then order values ascending. */
    void ForEach(const std::function<void(uint32_t tag, uint64_t order, const Bytes &data)> &visit) const;

    /* The lowest inci of the staff list's entry that holds the staff; -1 when none does. */
    int16_t FirstInciOf(int16_t list, int16_t staff) const;

    size_t Count() const;
    /* Records of one tag. */
    size_t Count(uint32_t tag) const;

private:
    using TagMap = std::map<uint64_t, Bytes>;

    /* The records of one tag: ordered, and indexed by their order value. The index
     * holds an iterator to every node of the ordered map (nodes never move). */
    struct TagStore {
        TagMap ordered;
        std::unordered_map<uint64_t, TagMap::iterator> index;
        /* Staff-list entries only (slotIndexed): (list, staff) to the incis, ascending,
         * of the entries at inci 0 and above that hold the staff. */
        bool slotIndexed = false;
        std::unordered_map<uint32_t, std::vector<int16_t>> slots;
        /* The record a walk (After) reached last, so that its next step is one step
         * of the map; forgotten whenever a record is erased. */
        mutable TagMap::const_iterator walked;
        mutable bool hasWalked = false;

        void Unslot(uint64_t order, const Bytes &entry);
        void Slot(uint64_t order, const Bytes &entry);
    };

    /* The tag's records; null when the tag was never written. */
    const TagStore *Store(uint32_t tag) const;
    TagStore &StoreForWrite(uint32_t tag);

    std::unordered_map<uint32_t, TagStore> m_tags;
};

#endif
