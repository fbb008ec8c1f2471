/*
 * The journal of an open edit: the before-image of every record the edit touched,
 * taken once, at the first touch (absent records journal as absent). Cancel and undo
 * put these images back; redo puts back the after-images taken at undo.
 * Lookups are O(log touched), so an edit costs in proportion to what it touches.
 */
#ifndef NTV_HOST_NTVHOSTJOURNAL_H
#define NTV_HOST_NTVHOSTJOURNAL_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class NtvHostJournal {
public:
    using Bytes = std::vector<uint8_t>;
    /* document id, tag, key order value */
    using Key = std::tuple<int32_t, uint32_t, uint64_t>;
    using Images = std::map<Key, std::optional<Bytes>>;

    explicit NtvHostJournal(std::string name) : m_name(std::move(name)) {}

    const std::string &Name() const { return m_name; }
    bool Touched(int32_t document, uint32_t tag, uint64_t order) const;
    /* Keeps the image unless the record was touched before. */
    void Touch(int32_t document, uint32_t tag, uint64_t order, std::optional<Bytes> before);
    const Images &BeforeImages() const { return m_before; }
    size_t Size() const { return m_before.size(); }

private:
    std::string m_name;
    Images m_before;
};

#endif
