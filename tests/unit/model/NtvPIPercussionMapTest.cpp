/*
 * Percussion maps with their 256 notes, and drum-staff records that carry their map
 * when they are compared, serialised, put back and copied between documents.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIDrumStaff.h"
#include "plugin/model/NtvPIPercussionMap.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a name as the tests expect it in a stored record, the characters followed by one zero
// byte. "Kick" gives five bytes, which is also the field size the serial test expects for that
// note's name.
Bytes Terminated(const std::string &s)
{
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

class NtvPIPercussionMapTest : public NtvPluginFixture {
protected:
    /* A map of the current document: its name, and notes 36 ("Kick") and 38 (no name). */
    static void PutKit(NtvHostDocument &doc, int16_t number, const std::string &name)
    {
        // Four records are written in all: one map name, one note name and two definitions. Tests
        // that count records rely on that 4, so adding a note here changes their expected numbers.
        doc.RawPut(TAG_PERCUSSION_MAP, {number, 0}, Terminated(name));
        doc.RawPut(TAG_PERCUSSION_NOTE_NAME, {number, 36, 0}, Terminated("Kick"));
        doc.RawPut(TAG_PERCUSSION_NOTE_DEF, {number, 36, 0}, Bytes(10, 3));
        doc.RawPut(TAG_PERCUSSION_NOTE_DEF, {number, 38, 0}, Bytes(10, 4));
    }
    static void PutDrumStaff(NtvHostDocument &doc, int16_t staff, int16_t map, uint8_t setting = 7)
    {
        // The map number goes into bytes 0 and 1 and the setting into byte 5, which the model
        // exposes as compared[3]. The other bytes stay zero, so two staves built here differ only
        // in what the caller passes.
        Bytes record(24, 0);
        std::memcpy(record.data(), &map, 2);
        record[5] = setting;
        doc.RawPut(TAG_DRUM_STAFF, {staff, 0}, record);
    }
    /* Maps are large; the tests keep them on the heap as the module does. */
    static std::unique_ptr<NtvPIPercussionMap> Map(int16_t number)
    {
        return std::make_unique<NtvPIPercussionMap>(number);
    }
    size_t MapRecords(NtvHostDocument &doc)
    {
        // Sums the three record kinds that make up a map, so a test notices notes left behind
        // after their map is gone as well as a leftover map.
        return doc.RecordCount(TAG_PERCUSSION_MAP) + doc.RecordCount(TAG_PERCUSSION_NOTE_NAME) +
               doc.RecordCount(TAG_PERCUSSION_NOTE_DEF);
    }
};

TEST_F(NtvPIPercussionMapTest, LoadsCommitsAndDeletesWithItsNotes)
{
    PutKit(Doc(), 2, "Rock kit");
    auto map = Map(2);
    ASSERT_EQ(map->Load(), 1);
    EXPECT_STREQ(map->String(), "Rock kit");
    EXPECT_STREQ(map->NoteName(36).String(), "Kick");
    EXPECT_EQ(map->NoteDef(38).Record().hostData[0], 4);
    EXPECT_FALSE(map->NoteDef(40).IsLoaded()) << "a missing note stays empty";

    /* A copy into a new map: the new number reaches the notes; empty notes are not stored. */
    auto copy = Map(-1);
    // The copy is opened under -1, meaning it has no number yet. Commit assigns one, and the
    // checks below make sure that the notes are filed under it and not under -1 or the source's 2.
    ASSERT_EQ(copy->CopyAttributes(*map), 1);
    std::memset(copy->NoteDef(38).Record().hostData, 0, 10);
    ASSERT_EQ(copy->Commit(), 1);
    const int16_t number = copy->Cmper1();
    // Map 2 is the only one stored, yet the new map is expected to be 3 and not the free number 1.
    EXPECT_EQ(number, 3);
    EXPECT_EQ(copy->NoteName(36).Cmper1(), number);
    EXPECT_EQ(*Get(TAG_PERCUSSION_NOTE_NAME, {number, 36, 0}), Terminated("Kick"));
    EXPECT_EQ(*Get(TAG_PERCUSSION_NOTE_DEF, {number, 36, 0}), Bytes(10, 3));
    EXPECT_FALSE(Get(TAG_PERCUSSION_NOTE_DEF, {number, 38, 0})) << "an all-zero definition is not stored";
    // One "Kick" belongs to map 2 and one to the copy. A third record would mean that an empty
    // note name had been written.
    EXPECT_EQ(Doc().RecordCount(TAG_PERCUSSION_NOTE_NAME), 2u);

    // The copy owns three records, its name, one note name and one definition, so deleting it must
    // bring the total from seven back to the four of map 2.
    ASSERT_EQ(copy->Delete(), 1);
    EXPECT_EQ(MapRecords(Doc()), 4u) << "only map 2 and its notes are left";
    EXPECT_EQ(Host().WrongVersionCount(), 0);
}

TEST_F(NtvPIPercussionMapTest, AMapWithoutANameStoresNoNotes)
{
    // The notes are filled but the map name is not. Commit still reports success, and the missing
    // name alone keeps the notes from being stored.
    auto map = Map(-1);
    map->NoteDef(5).Record().hostData[0] = 1;
    map->NoteName(5).SetString("Clap");
    ASSERT_EQ(map->Commit(), 1);
    EXPECT_EQ(MapRecords(Doc()), 0u);

    /* A stored map whose name is emptied goes with its notes. */
    PutKit(Doc(), 1, "Jazz");
    auto stored = Map(1);
    ASSERT_EQ(stored->Load(), 1);
    stored->SetString(nullptr);
    ASSERT_EQ(stored->Commit(), 1);
    EXPECT_EQ(MapRecords(Doc()), 0u);
}

TEST_F(NtvPIPercussionMapTest, SerialBlockHoldsAllTwoHundredFiftySevenFields)
{
    PutKit(Doc(), 2, "Kit");
    auto map = Map(2);
    ASSERT_EQ(map->Load(), 1);
    EXPECT_EQ(map->SerialVersion(), 1);
    // Field 1 is the map name, here "Kit" and its zero byte. Fields 2 to 129 are the definitions
    // of notes 0 to 127 and fields 130 to 257 their names, so 1 + 128 + 128 = 257 and field 258
    // has size 0.
    EXPECT_EQ(map->GetFieldSize(1, 1), 4);
    EXPECT_EQ(map->GetFieldSize(2 + 36, 1), 10);
    EXPECT_EQ(map->GetFieldSize(2 + 40, 1), 10) << "a definition always has its ten bytes";
    EXPECT_EQ(map->GetFieldSize(130 + 36, 1), 5);
    EXPECT_EQ(map->GetFieldSize(130 + 38, 1), 1) << "an absent note name is one byte";
    EXPECT_EQ(map->GetFieldSize(258, 1), 0);
    Bytes block(static_cast<size_t>(map->GetSerializedSize()));
    ASSERT_EQ(map->GetSerialized(block.data(), static_cast<int32_t>(block.size())), 1);
    uint16_t count = 0;
    // The field count is a 16-bit value at byte 10 of the block. It is copied out because the byte
    // buffer gives no promise of alignment.
    std::memcpy(&count, block.data() + 10, 2);
    EXPECT_EQ(count, 257);

    auto back = Map(-1);
    // Note 100 has no name in the block, so reading the block back must blank this one. Skipping
    // empty fields would leave "stale" in place.
    back->NoteName(100).SetString("stale");
    ASSERT_EQ(back->PutSerialized(block.data(), static_cast<int32_t>(block.size())), 1);
    NtvPIScoreCache cache(static_cast<int16_t>(DocumentId()));
    // The restored map has no number of its own while the other is map 2, so sameness here rests
    // on content and not on the number.
    EXPECT_EQ(back->IsSame(*map, cache), 1);
    EXPECT_STREQ(back->NoteName(100).String(), "");
}

TEST_F(NtvPIPercussionMapTest, MapsThatDifferInTheirFirstOrLastNoteAreDifferent)
{
    PutKit(Doc(), 2, "Kit");
    auto map = Map(2);
    ASSERT_EQ(map->Load(), 1);
    NtvPIScoreCache cache(static_cast<int16_t>(DocumentId()));
    struct Case {
        const char *name;
        int note;
        bool definition; /* else the note's name */
    };
    // The cases take both ends of both note arrays, so a comparison that starts at note 1 or stops
    // at note 126 fails here. For a definition the last of the ten bytes is changed, which also
    // catches a comparison that is too short.
    for (const Case &c : {Case{"definition 127", 127, true}, Case{"name 127", 127, false},
                          Case{"definition 0", 0, true}, Case{"name 0", 0, false}}) {
        auto other = Map(-1);
        ASSERT_EQ(other->CopyAttributes(*map), 1);
        ASSERT_EQ(other->IsSame(*map, cache), 1) << c.name;
        if (c.definition)
            other->NoteDef(c.note).Record().hostData[9] = 1;
        else
            other->NoteName(c.note).SetString("Shaker");
        // Sameness is asked in both directions, since a check driven by only one side's notes
        // could miss an entry that only the other side has.
        EXPECT_EQ(other->IsSame(*map, cache), 0) << c.name;
        EXPECT_EQ(map->IsSame(*other, cache), 0) << c.name;
    }
}

TEST_F(NtvPIPercussionMapTest, ComparingAgainstAnotherKindIsATypeError)
{
    auto map = Map(1);
    NtvPIDrumStaff drum(TAG_DRUM_STAFF, 1);
    NtvPIScoreCache cache;
    EXPECT_EQ(map->IsSame(drum, cache), 0);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIPercussionMap::IsSame(const NtvPIScoreData &");
    // The first error has to go before the reverse comparison, or the last check would pass on the
    // old error without proving that the drum staff reports one too.
    NtvPIException::DiscardPending();
    EXPECT_EQ(drum.IsSame(*map, cache), 0);
    EXPECT_TRUE(NtvPIException::HasPending());
}

TEST_F(NtvPIPercussionMapTest, DrumStavesOfOneDocumentWithOneMapAreSameWithoutLoadingIt)
{
    PutKit(Doc(), 2, "Kit");
    PutDrumStaff(Doc(), 1, 2);
    PutDrumStaff(Doc(), 4, 2);
    NtvPIDrumStaff a(TAG_DRUM_STAFF, 1), b(TAG_DRUM_STAFF, 4);
    ASSERT_EQ(a.Load(), 1);
    ASSERT_EQ(b.Load(), 1);
    NtvPIScoreCache cache(static_cast<int16_t>(DocumentId()));
    // The call count is taken after both loads, so an unchanged count afterwards shows that equal
    // map numbers in one document settle the comparison without a record being read.
    const int32_t calls = RecordCalls();
    EXPECT_EQ(a.IsSame(b, cache), 1);
    EXPECT_EQ(RecordCalls(), calls);
    b.compared[3] = 1;
    EXPECT_EQ(a.IsSame(b, cache), 0);
}

TEST_F(NtvPIPercussionMapTest, PutBackReusesAnEqualMapAndCreatesOneOtherwise)
{
    PutKit(Doc(), 2, "Kit");
    PutDrumStaff(Doc(), 1, 2);
    NtvPIDrumStaff drum(TAG_DRUM_STAFF, 1);
    ASSERT_EQ(drum.Load(), 1);
    EXPECT_EQ(drum.SerializesFields(), 1);
    // The block carries the map's content and not just its number, since the last part of this
    // test rebuilds the map from it after the stored ones are gone.
    Bytes block(static_cast<size_t>(drum.GetSerializedSize()));
    ASSERT_EQ(drum.GetSerialized(block.data(), static_cast<int32_t>(block.size())), 1);

    /* Another map of equal content comes first in the document: it is the one reused. */
    PutKit(Doc(), 1, "Kit");
    // Both counts are taken after the second kit is stored, so they isolate the put-back: it may
    // neither add a map record nor call the host's create function.
    const size_t records = MapRecords(Doc());
    const int32_t creates = Calls("FX_CreateEData");
    NtvPIDrumStaff back(TAG_DRUM_STAFF, 5);
    ASSERT_EQ(back.PutSerialized(block.data(), static_cast<int32_t>(block.size())), 1);
    // The block came from a staff that used map 2, but the search takes the first equal map, so
    // the number changes to 1 while the setting 7 is kept.
    EXPECT_EQ(back.percussionMap, 1);
    EXPECT_EQ(back.compared[3], 7);
    EXPECT_EQ(MapRecords(Doc()), records);
    EXPECT_EQ(Calls("FX_CreateEData"), creates);

    /* Without an equal map the put-back creates one with its notes. */
    auto first = Map(1), second = Map(2);
    // Both maps are loaded before either is deleted, and both must go, since one equal map left
    // behind would be reused and nothing would be created.
    ASSERT_EQ(first->Load(), 1);
    ASSERT_EQ(second->Load(), 1);
    ASSERT_EQ(first->Delete(), 1);
    ASSERT_EQ(second->Delete(), 1);
    NtvPIDrumStaff fresh(TAG_DRUM_STAFF, 6);
    ASSERT_EQ(fresh.PutSerialized(block.data(), static_cast<int32_t>(block.size())), 1);
    ASSERT_GT(fresh.percussionMap, 0);
    // The test does not fix the new map's number. It reads the number from the drum staff and uses
    // it to find the map's records.
    const int16_t made = static_cast<int16_t>(fresh.percussionMap);
    EXPECT_EQ(*Get(TAG_PERCUSSION_MAP, {made, 0}), Terminated("Kit"));
    EXPECT_EQ(*Get(TAG_PERCUSSION_NOTE_NAME, {made, 36, 0}), Terminated("Kick"));
    EXPECT_EQ(MapRecords(Doc()), 4u);
}

TEST_F(NtvPIPercussionMapTest, CopyingADrumStaffFromAnotherDocumentBringsItsMapOnce)
{
    const int32_t other = AddDocument();
    NtvHostDocument &source = *Host().Document(other);
    PutKit(source, 4, "Latin");
    PutDrumStaff(source, 2, 4);
    PutDrumStaff(source, 3, 4, 8); /* another drum staff with the same map */

    // The drum staves are loaded and cached while the source document is current. After the switch
    // back, the copies are written to the fixture's own document.
    Host().SetCurrentDocument(other);
    NtvPIScoreCache cache(static_cast<int16_t>(other));
    for (int16_t staff : {2, 3}) {
        NtvPIDrumStaff drum(TAG_DRUM_STAFF, staff);
        ASSERT_EQ(drum.Load(), 1);
        ASSERT_EQ(drum.CacheThis(cache, 1, 1), 1);
    }
    Host().SetCurrentDocument(DocumentId());

    for (int16_t staff : {2, 3}) {
        // The original is never loaded in this loop. Its key and the cache are enough for the copy
        // to find the staff's content and its map.
        NtvPIDrumStaff original(TAG_DRUM_STAFF, staff);
        NtvPIDrumStaff copy(TAG_DRUM_STAFF, -1);
        ASSERT_EQ(copy.CopyWithDependents(original, cache, 0, 1, nullptr, 1), 1) << staff;
        // Map 4 of the source becomes map 1 in the empty target. The second staff must arrive at
        // the same 1 and not at a new map 2.
        EXPECT_EQ(copy.percussionMap, 1) << staff;
    }
    EXPECT_EQ(Doc().RecordCount(TAG_PERCUSSION_MAP), 1u) << "the second copy reuses the first map copy";
    EXPECT_EQ(*Get(TAG_PERCUSSION_NOTE_NAME, {1, 36, 0}), Terminated("Kick"));
    EXPECT_EQ(*Get(TAG_PERCUSSION_NOTE_DEF, {1, 38, 0}), Bytes(10, 4));
    EXPECT_EQ(Doc().RecordCount(TAG_DRUM_STAFF), 2u);

    /* The copies compare as the same as their originals through the cache. */
    NtvPIDrumStaff original(TAG_DRUM_STAFF, 2);
    ASSERT_EQ(original.LoadFromCache(cache, nullptr, nullptr), 1);
    NtvPIDrumStaff copy(TAG_DRUM_STAFF, 1);
    ASSERT_EQ(copy.Load(), 1);
    // The copy names map 1 and the original map 4 of another document, so they can only be the
    // same if the maps are compared by content.
    EXPECT_EQ(copy.IsSame(original, cache), 1);
    EXPECT_EQ(Host().WrongVersionCount(), 0);
}

} // namespace
