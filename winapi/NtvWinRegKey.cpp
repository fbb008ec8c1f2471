/*
 * Keeps a tree of keys in which each node owns its subkeys, so removing one frees everything below
 * it. Both kinds of lookup rest on the same ASCII case folding: subkeys through the order of their
 * map, values through a scan of their vector. A pointer got from a lookup is good only until its
 * key or value is removed or moved.
 */
#include "winapi/NtvWinRegKey.h"

#include <algorithm>

namespace {

char Fold(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool NtvWinNameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

bool NtvWinNameLess::operator()(const std::string &a, const std::string &b) const {
    // Bytes compare as unsigned, so UTF-8 bytes from 0x80 up sort after ASCII whether or not char
    // is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y));
    });
}

NtvWinRegKey *NtvWinRegKey::Find(std::string_view name) const {
    auto it = m_subkeys.find(std::string(name));
    return it == m_subkeys.end() ? nullptr : it->second.get();
}

NtvWinRegKey *NtvWinRegKey::FindOrCreate(std::string_view name, bool *created) {
    std::string key(name);
    auto it = m_subkeys.find(key);
    if (created)
        *created = it == m_subkeys.end();
    // The map key and the node's own name get the same spelling; a later call in other case finds
    // this node and leaves both alone.
    if (it == m_subkeys.end())
        it = m_subkeys.emplace(key, std::make_unique<NtvWinRegKey>(key)).first;
    return it->second.get();
}

bool NtvWinRegKey::Remove(std::string_view name) {
    return m_subkeys.erase(std::string(name)) > 0;
}

const NtvWinRegValue *NtvWinRegKey::FindValue(std::string_view name) const {
    for (const NtvWinRegValue &value : m_values)
        if (NtvWinNameEquals(value.name, name))
            return &value;
    return nullptr;
}

void NtvWinRegKey::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data) {
    for (NtvWinRegValue &value : m_values) {
        if (NtvWinNameEquals(value.name, name)) {
            value.type = type;
            value.data = std::move(data);
            return;
        }
    }
    // Growing the vector can move its elements, so a pointer from FindValue must not be used after
    // this.
    m_values.push_back(NtvWinRegValue{std::string(name), type, std::move(data)});
}

bool NtvWinRegKey::RemoveValue(std::string_view name) {
    auto it = std::find_if(m_values.begin(), m_values.end(),
                           [&](const NtvWinRegValue &value) { return NtvWinNameEquals(value.name, name); });
    if (it == m_values.end())
        return false;
    m_values.erase(it);
    return true;
}

std::unique_ptr<NtvWinRegKey> NtvWinRegKey::Clone() const {
    auto copy = std::make_unique<NtvWinRegKey>(m_name);
    copy->m_volatile = m_volatile;
    copy->m_values = m_values;
    for (const auto &[name, sub] : m_subkeys)
        copy->m_subkeys.emplace(name, sub->Clone());
    return copy;
}
