/*
 * One key of the stand-in registry: its name as first spelled, its values in the order
 * they were created, and its subkeys ordered by name without case. Names compare
 * case-insensitively (ASCII), as Windows compares them.
 */
#ifndef NTV_WINAPI_NTVWINREGKEY_H
#define NTV_WINAPI_NTVWINREGKEY_H

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "winapi/NtvWin.h"

/* Case-insensitive (ASCII) equality and order of registry names. */
bool NtvWinNameEquals(std::string_view a, std::string_view b);
struct NtvWinNameLess {
    bool operator()(const std::string &a, const std::string &b) const;
};

struct NtvWinRegValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

class NtvWinRegKey {
public:
    explicit NtvWinRegKey(std::string name) : m_name(std::move(name)) {}

    const std::string &Name() const { return m_name; }
    bool IsVolatile() const { return m_volatile; }
    void SetVolatile(bool isVolatile) { m_volatile = isVolatile; }

    /** The subkey of that name, or null. */
    NtvWinRegKey *Find(std::string_view name) const;
    /** The subkey of that name, created when missing (*created tells which). */
    NtvWinRegKey *FindOrCreate(std::string_view name, bool *created = nullptr);
    /** Removes the subkey of that name with everything below it; false when missing. */
    bool Remove(std::string_view name);
    const std::map<std::string, std::unique_ptr<NtvWinRegKey>, NtvWinNameLess> &Subkeys() const { return m_subkeys; }

    const std::vector<NtvWinRegValue> &Values() const { return m_values; }
    const NtvWinRegValue *FindValue(std::string_view name) const;
    /** Sets a value, keeping its place (and first spelling) when it exists. */
    void SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::string_view name);

    /** A deep copy. */
    std::unique_ptr<NtvWinRegKey> Clone() const;

private:
    std::string m_name;
    bool m_volatile = false;
    std::vector<NtvWinRegValue> m_values;
    std::map<std::string, std::unique_ptr<NtvWinRegKey>, NtvWinNameLess> m_subkeys;
};

#endif
