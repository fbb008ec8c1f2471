/*
 * The staff styles of the current document by name, read in one walk over the styles
 * and kept up to date by its user, so that finding a style by name costs the styles of
 * that name, not every style of the document. A command that looks up a name for each
 * of many staves walks the styles once instead of once per staff. Only names that begin
 * with the prefix given at construction are kept (a command looks up the names it gives
 * its own styles); a name without it is looked up by a walk over every style.
 *
 * The rule for its user: the index is read once and never again, so every change of the
 * styles that the user makes while it holds one must be told to it at once: `Add` after a
 * style is created or renamed, `Remove` after one is deleted (before the next
 * `ForEachNamed`). A change not told makes lookups miss or visit a stale style.
 */
#ifndef NTV_PLUGIN_MODEL_NTVPISTAFFSTYLENAMES_H
#define NTV_PLUGIN_MODEL_NTVPISTAFFSTYLENAMES_H

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "plugin/model/NtvPIStaffStyle.h"
#include "plugin/model/NtvPIStaffStyleAssign.h"

class NtvPIStaffStyleNames {
public:
    /** prefix: the start of every name kept ("" keeps all), at most 48 bytes. */
    explicit NtvPIStaffStyleNames(const char *prefix = "");

    /** Loads, in ascending number as a walk over the styles meets them, each style named
     *  name but number exceptNumber and hands it to visit(const NtvPIStaffStyle &) while
     *  visit answers true. The styles are walked on the first call. A style that no longer
     *  loads ends the visits, as the end of a walk would. */
    template <typename Visit>
    void ForEachNamed(const char *name, int16_t exceptNumber, Visit visit);

    /** A style now stored under this name (created, or renamed by its user). */
    void Add(int16_t number, const char *name);
    /** A style of this name deleted. */
    void Remove(int16_t number, const char *name);

    /** The start of every name kept. */
    const std::string &Prefix() const { return m_prefix; }
    /** What decides a trim, of every style the walk met (the styles are walked on the
     *  first call); a user adds the styles it creates and changes. */
    NtvPIStaffStyleAssign::TrimStyles &TrimBits();

private:
    void Read();
    static std::string Key(const char *name);
    bool Kept(const std::string &key) const;

    std::string m_prefix;
    bool m_read = false;
    std::map<std::string, std::set<int16_t>> m_numbers;
    NtvPIStaffStyleAssign::TrimStyles m_trimBits;
};

template <typename Visit>
void NtvPIStaffStyleNames::ForEachNamed(const char *name, int16_t exceptNumber, Visit visit)
{
    const std::string key = Key(name);
    if (!Kept(key)) {
        NtvPIStaffStyle other;
        for (int16_t found = other.FindByName(name, exceptNumber); found;
             found = other.FindNextByName(name, exceptNumber))
            if (!visit(static_cast<const NtvPIStaffStyle &>(other)))
                return;
        return;
    }
    if (!m_read)
        Read();
    const auto found = m_numbers.find(key);
    if (found == m_numbers.end())
        return;
    for (const int16_t number : found->second) {
        if (number == exceptNumber)
            continue;
        NtvPIStaffStyle other(number);
        if (!other.Load() || !visit(static_cast<const NtvPIStaffStyle &>(other)))
            return;
    }
}

#endif
