/*
 * The journal of an open edit: the before-image of every record the edit touched,
 * taken once, at the first touch (absent records journal as absent). Cancel and undo
 * put these images back; redo puts back the after-images taken at undo.
 * Images are hashed by (document, tag, key order), so each touch costs the same
 * however large the edit or the document; they are independent of one another and
 * may be put back in any order.
 */
#ifndef NTV_HOST_NTVHOSTJOURNAL_H
#define NTV_HOST_NTVHOSTJOURNAL_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class NtvHostJournal {
public:
    using Bytes = std::vector<uint8_t>;
    /* document id, tag, key order value */
    using Key = std::tuple<int32_t, uint32_t, uint64_t>;
    struct KeyHash {
        size_t operator()(const Key &key) const noexcept;
    };
    using Images = std::unordered_map<Key, std::optional<Bytes>, KeyHash>;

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
