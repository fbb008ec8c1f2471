/*
 * Carries a percussion map along with the drum-staff record that names it by number in word 0.
 * Each operation builds a map handle on the heap from that number, or from -1 when the map is
 * still to be found or made, and hands the work to the map. Copying and putting then store the
 * number the map ended up with back in word 0.
 */
#include "plugin/model/NtvPIDrumStaff.h"

#include <cstring>
#include <memory>
#include <new>

#include "plugin/data/NtvPIKindCast.h"
#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIPercussionMap.h"

namespace {

constexpr int16_t kMapField = 2;

/* Maps are 257 records each; they live on the heap, not on the caller's stack. A null
 * answer (out of memory) is failure. */
std::unique_ptr<NtvPIPercussionMap> MakeMap(int16_t number)
{
    return std::unique_ptr<NtvPIPercussionMap>(new (std::nothrow) NtvPIPercussionMap(number));
}

} // namespace

int16_t NtvPIDrumStaff::IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const
{
    const NtvPIDrumStaff *theirs = TSFX_KindCast<NtvPIDrumStaff>(other, "NtvPIDrumStaff::IsSame(const NtvPIScoreData &, NtvPIScoreCache &) const");
    if (!theirs)
        return 0;
    // The bytes are compared first, so records that already differ need no map handles.
    if (std::memcmp(compared, theirs->compared, sizeof compared) != 0)
        return 0;
    // Differing numbers do not settle the matter: maps 3 and 5 of one document still go on to the
    // comparison of the maps themselves.
    if (cache.DocID() == m_docID && percussionMap == theirs->percussionMap)
        return 1;
    std::unique_ptr<NtvPIPercussionMap> mine = MakeMap(static_cast<int16_t>(percussionMap));
    std::unique_ptr<NtvPIPercussionMap> others = MakeMap(static_cast<int16_t>(theirs->percussionMap));
    if (!mine || !others)
        return 0;
    return mine->SameReference(*others, cache);
}

int16_t NtvPIDrumStaff::CacheDependents(NtvPIScoreCache &cache)
{
    std::unique_ptr<NtvPIPercussionMap> map = MakeMap(static_cast<int16_t>(percussionMap));
    return map ? map->CacheReference(cache, 1, 1, 0) : 0;
}

int16_t NtvPIDrumStaff::CopyDependentStructs(const NtvPIScoreData &other, NtvPIScoreCache &cache, int16_t alwaysCopy)
{
    const NtvPIDrumStaff *source = TSFX_KindCast<NtvPIDrumStaff>(other, "NtvPIDrumStaff::CopyDependentStructs(const NtvPIScoreData &, NtvPIScoreCache &, const short)");
    if (!source)
        return 0;
    std::unique_ptr<NtvPIPercussionMap> copy = MakeMap(-1);
    std::unique_ptr<NtvPIPercussionMap> original = MakeMap(static_cast<int16_t>(source->percussionMap));
    if (!copy || !original)
        return 0;
    // The number is taken into a local first, so a failed copy leaves word 0 as it was.
    int16_t number = 0;
    if (!copy->CopyReference(*original, cache, alwaysCopy, &number, 1))
        return 0;
    percussionMap = static_cast<uint16_t>(number);
    return 1;
}

int32_t NtvPIDrumStaff::GetSerializedDependentStruct(int16_t id, uint16_t, void *buffer, int32_t length) const
{
    if (id != kMapField)
        return 0;
    std::unique_ptr<NtvPIPercussionMap> map = MakeMap(static_cast<int16_t>(percussionMap));
    return map ? map->GetContents(buffer, length) : 0;
}

int16_t NtvPIDrumStaff::PutSerializedDependentStruct(int16_t id, uint16_t, const void *buffer, int32_t length)
{
    if (id != kMapField)
        return 0;
    std::unique_ptr<NtvPIPercussionMap> map = MakeMap(-1);
    std::unique_ptr<NtvPIPercussionMap> work = MakeMap(-1);
    // Running out of memory gives number 0, as a map that cannot be put does, and the answer is
    // still 1, so the put of the whole record goes on without a map.
    percussionMap = (map && work) ? static_cast<uint16_t>(map->PutContents(buffer, length, work.get(), 0)) : 0;
    return 1;
}

int16_t NtvPIDrumStaff::PutSerializedDependentStructToCache(int16_t id, uint16_t, const void *buffer, int32_t length,
                                                            NtvPIScoreCache &cache)
{
    if (id != kMapField)
        return 0;
    // Here the map goes to the cache under the number word 0 already holds; no number is looked up
    // and word 0 does not change.
    std::unique_ptr<NtvPIPercussionMap> map = MakeMap(static_cast<int16_t>(percussionMap));
    return map ? map->PutSerializedToCache(buffer, length, cache) : 0;
}

int16_t NtvPIDrumStaff::SerializesFields()
{
    return 1;
}
