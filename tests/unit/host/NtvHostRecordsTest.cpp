/* Record calls: key shapes, order, Load/Save/Create/Next/Previous/Delete. */
#include "tests/unit/host/NtvHostFixture.h"

#include "host/NtvHostKeys.h"

namespace {

// Exercises the record calls on keys of one to four words, from the order of encoded keys up to
// load, save, create, walk and delete. Records are mostly planted through RawPut, so the call
// under test is not also the one that prepared the data, and then read back as bytes. The FX calls
// write into the caller's key array, which is how a walk moves on and how an assigned key is
// reported. A fill value that differs between records shows which one was returned.
constexpr uint32_t kOther = NTV_TAG('O', 'T', 'H', 'R');   /* 2 words */
constexpr uint32_t kDetail = NTV_TAG('D', 'E', 'T', 'L');  /* 3 words */
constexpr uint32_t kPref = NTV_TAG('p', 'f', 'x', 'x');    /* 1 word */

TEST(HostKeys, ShapeComesFromTheTag)
{
    // The number of key words follows from the tag alone, so a caller's array must have at least
    // that many elements.
    struct Case {
        uint32_t tag;
        int words;
    } cases[] = {
        {TAG_MISC_DOC_PREFS, 1}, {NTV_TAG('g', 'b', 'a', 'a'), 1}, {TAG_RAW_TEXT_BL, 1},
        {TAG_STAFF_AT_MEASURE, 4}, {TAG_STAFF_GROUP, 3}, {TAG_MEAS_NUMBER_SEPARATE, 3},
        {TAG_PERCUSSION_NOTE_DEF, 3}, {TAG_STAFF, 2}, {TAG_STAFF_SYSTEM, 2}, {TAG_MEAS_NUMBER_EXTRA, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NtvHostKeys::Count(c.tag), c.words) << std::hex << c.tag;
}

TEST(HostKeys, FirstWordUnsignedLaterWordsSigned)
{
    // Turns a key array into a single value that compares in record order.
    auto order = [](std::vector<int16_t> k) { return NtvHostKeys::Order(kDetail, k); };
    EXPECT_LT(order({1, -1, 0}), order({1, 0, 0}));
    EXPECT_LT(order({1, 5, -1}), order({1, 5, 0}));
    // The first word outweighs all that follow: even the largest second word under 1 sorts before
    // the smallest under 2.
    EXPECT_LT(order({1, 32767, 0}), order({2, -32768, 0}));
    EXPECT_LT(order({32767, 0, 0}), order({-32768, 0, 0})); /* 0x8000 after 0x7FFF */
    // As unsigned words these are 0xFFFE and 0xFFFF, so -1 is the highest first key.
    EXPECT_LT(order({-2, 0, 0}), order({-1, 0, 0}));
    // Decoding gives back the signed words, so the encoding loses nothing for negative keys.
    EXPECT_EQ(NtvHostKeys::Decode(kDetail, order({-7, -3, 9})), (std::vector<int16_t>{-7, -3, 9}));
}

class HostRecords : public HostFixture {
protected:
    // Stores size bytes filled from first, directly in the document and past the checks of the FX
    // calls.
    void Put(uint32_t tag, std::vector<int16_t> keys, uint8_t first, size_t size = 8)
    {
        Doc().RawPut(tag, keys, Filled(size, first));
    }
};

TEST_F(HostRecords, LoadAsksTheSizeThenCopiesAtMostWhatIsStored)
{
    Put(kOther, {3, 0}, 10, 12);
    int16_t keys[2] = {3, 0};
    int32_t size = 0;
    // With a null buffer the call reports the stored size and copies nothing.
    ASSERT_EQ(FX_LoadEData(kOther, keys, nullptr, &size, 0), 1);
    EXPECT_EQ(size, 12);

    Bytes big(40, 0xEE);
    // size goes in as the buffer's capacity and comes back as the number of bytes copied, so it
    // must be set again before each load.
    size = 40;
    ASSERT_EQ(FX_LoadEData(kOther, keys, big.data(), &size, 0), 1);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(Bytes(big.begin(), big.begin() + 12), Filled(12, 10));
    // The first byte past the record still has its old value: the rest of a larger buffer is not
    // cleared.
    EXPECT_EQ(big[12], 0xEE);

    Bytes small(5, 0);
    size = 5;
    ASSERT_EQ(FX_LoadEData(kOther, keys, small.data(), &size, 0), 1);
    // A short buffer is no failure: the call returns 1 with the first 5 of 12 bytes, and size
    // tells the 5 copied, not the 12 stored.
    EXPECT_EQ(size, 5);
    EXPECT_EQ(small, Filled(5, 10));

    keys[1] = 1;
    EXPECT_EQ(FX_LoadEData(kOther, keys, big.data(), &size, 0), 0);
}

TEST_F(HostRecords, WalksStartAtTheFirstRecordOfAFirstKey)
{
    Put(kOther, {4, 2}, 0);
    Put(kOther, {5, 0}, 50);
    Put(kOther, {5, 1}, 51);
    Put(kDetail, {5, 0, 0}, 60);
    Put(kDetail, {5, 0, 1}, 61);
    Put(kDetail, {5, 3, 0}, 63);
    // The later key words are signed, so -1 sorts just before 0 and a walk from {5, -1} meets {5,
    // 0} first, passing over {4, 2}. A walk from {4, 2} itself runs on into first key 5. Starting
    // at a stored key never returns that same record.
    struct Case {
        uint32_t tag;
        std::vector<int16_t> from;
        std::vector<int16_t> found;
        uint8_t first;
    } cases[] = {
        {kOther, {5, -1}, {5, 0}, 50},         /* from inci -1 */
        {kDetail, {5, -1, 0}, {5, 0, 0}, 60},  /* from cmper2 -1 */
        {kDetail, {5, 0, -1}, {5, 0, 0}, 60},  /* from inci -1 */
        {kDetail, {5, 0, 1}, {5, 3, 0}, 63},   /* strictly after */
        {kOther, {4, 2}, {5, 0}, 50},
    };
    for (const Case &c : cases) {
        // The walk overwrites its keys, so it gets a copy and the case table stays as written.
        std::vector<int16_t> keys = c.from;
        Bytes buffer(8, 0);
        ASSERT_EQ(FX_NextEData(c.tag, keys.data(), buffer.data(), 8, 0), 1);
        EXPECT_EQ(keys, c.found);
        EXPECT_EQ(buffer, Filled(8, c.first));
    }
}

TEST_F(HostRecords, PreviousFromTheTopKeyGivesTheLastRecord)
{
    Put(kOther, {1, 0}, 1);
    Put(kOther, {9, 3}, 9);
    Put(kOther, {-32768, 0}, 80); /* first key 0x8000 lies above 9 */
    int16_t keys[2] = {-1, 0};     /* 0xFFFF */
    Bytes buffer(8, 0);
    // No record has to exist at the starting keys: 0xFFFF lies above all first keys stored here,
    // so the step down finds 0x8000.
    ASSERT_EQ(FX_PreviousEData(kOther, keys, buffer.data(), 8, 0), 1);
    EXPECT_EQ(keys[0], -32768);
    EXPECT_EQ(buffer, Filled(8, 80));

    // Goes on from the keys the previous call wrote.
    ASSERT_EQ(FX_PreviousEData(kOther, keys, buffer.data(), 8, 0), 1);
    EXPECT_EQ(keys[0], 9);
    EXPECT_EQ(keys[1], 3);
}

TEST_F(HostRecords, WalksWithANullBufferWriteKeysOnlyAndFailuresKeepThem)
{
    Put(kOther, {2, 0}, 20);
    Put(kOther, {3, 0}, 30);
    int16_t keys[2] = {2, 0};
    ASSERT_EQ(FX_NextEData(kOther, keys, nullptr, 0, 0), 1);
    EXPECT_EQ(keys[0], 3);
    // At the end the call returns 0 and leaves the keys at 3, so the walk can turn round from
    // there.
    EXPECT_EQ(FX_NextEData(kOther, keys, nullptr, 0, 0), 0);
    EXPECT_EQ(keys[0], 3);
    ASSERT_EQ(FX_PreviousEData(kOther, keys, nullptr, 0, 0), 1);
    EXPECT_EQ(keys[0], 2);
    EXPECT_EQ(FX_PreviousEData(kOther, keys, nullptr, 0, 0), 0);
    EXPECT_EQ(keys[0], 2);
    EXPECT_EQ(keys[1], 0);
}

TEST_F(HostRecords, SaveIsAnUpsertAndAppendsAtInciMinusOne)
{
    const Bytes a = Filled(6, 1), b = Filled(10, 100);
    int16_t keys[2] = {7, 0};
    ASSERT_EQ(FX_SaveEData(kOther, keys, a.data(), 6, 0), 1);
    EXPECT_EQ(LoadBytes(kOther, {7, 0}), a);
    ASSERT_EQ(FX_SaveEData(kOther, keys, b.data(), 10, 0), 1); /* replaces, size too */
    EXPECT_EQ(LoadBytes(kOther, {7, 0}), b);

    // A record under another first key; the append below must look only at the incis of first key
    // 7.
    Put(kOther, {8, 0}, 0);
    keys[1] = -1;
    ASSERT_EQ(FX_SaveEData(kOther, keys, a.data(), 6, 0), 1);
    EXPECT_EQ(keys[0], 7);
    // Inci 0 was the highest under 7, so the new record gets 1, and the caller's array is updated
    // to say so.
    EXPECT_EQ(keys[1], 1);
    EXPECT_EQ(LoadBytes(kOther, {7, 1}), a);

    int16_t fresh[3] = {4, 2, -1};
    ASSERT_EQ(FX_SaveEData(kDetail, fresh, a.data(), 6, 0), 1);
    // Nothing is stored under {4, 2}, so the first append starts at inci 0.
    EXPECT_EQ(fresh[2], 0);
}

TEST_F(HostRecords, SaveRefusesFirstKeyMinusOneAndDerivedTags)
{
    const Bytes a = Filled(102, 1);
    int16_t keys[4] = {-1, 0, 0, 0};
    // Save does not assign a first key for -1; that belongs to Create.
    EXPECT_EQ(FX_SaveEData(kOther, keys, a.data(), 6, 0), 0);
    EXPECT_EQ(FX_SaveEData(kPref, keys, a.data(), 6, 0), 0);
    // Staff 1 is present, so the refusals below are not due to a missing staff.
    Doc().RawPut(TAG_STAFF, {1, 0}, a);
    int16_t sosc[4] = {1, 1, 0, 0};
    EXPECT_EQ(FX_SaveEData(TAG_STAFF_AT_MEASURE, sosc, a.data(), 102, 0), 0);
    EXPECT_EQ(FX_CreateEData(TAG_STAFF_AT_MEASURE, sosc, a.data(), 102, 0), 0);
    EXPECT_EQ(FX_DeleteEData(TAG_STAFF_AT_MEASURE, sosc, 0), 0);
    EXPECT_EQ(Doc().RecordCount(TAG_STAFF_AT_MEASURE), 0u);
}

TEST_F(HostRecords, CreateAssignsKeys)
{
    const Bytes a = Filled(8, 1);
    Put(kOther, {3, 0}, 0);
    Put(kOther, {5, 2}, 0);
    Put(TAG_STAFF_GROUP, {0, 1, 0}, 0);
    Put(TAG_STAFF_GROUP, {0, 4, 0}, 0);
    Put(TAG_STAFF_GROUP, {2, 9, 0}, 0);
    Put(kDetail, {1, 2, 0}, 0);
    // A first key of -1 becomes the highest one plus 1 and the inci restarts at 0: {-1, 7} after 5
    // gives {6, 0}. In TAG_STAFF_GROUP a second word of -1 is numbered within its own list: list 0
    // holds 1 and 4 and gets 5, unaffected by the 9 in list 2, and an empty list starts at 1. The
    // rows share one document, so order matters: a kOther row with first key -1 placed after the
    // one that creates {9, 0} would get 10.
    struct Case {
        const char *what;
        uint32_t tag;
        std::vector<int16_t> keys;
        std::vector<int16_t> made;
    } cases[] = {
        {"first key -1", kOther, {-1, 7}, {6, 0}},
        {"first key -1, empty tag", NTV_TAG('N', 'E', 'W', 'T'), {-1, 3}, {1, 0}},
        {"first key -1, detail", kDetail, {-1, 5, 5}, {2, 0, 0}},
        {"group -1", TAG_STAFF_GROUP, {0, -1, 3}, {0, 5, 0}},
        {"group -1, new list", TAG_STAFF_GROUP, {1, -1, 0}, {1, 1, 0}},
        {"cmper2 -1 elsewhere is a key", kDetail, {1, -1, 0}, {1, -1, 0}},
        {"inci -1", kOther, {5, -1}, {5, 3}},
        {"inci -1, no records", kOther, {9, -1}, {9, 0}},
        {"detail inci -1", kDetail, {1, 2, -1}, {1, 2, 1}},
        {"fully given", kOther, {3, 4}, {3, 4}},
    };
    for (const Case &c : cases) {
        std::vector<int16_t> keys = c.keys;
        ASSERT_EQ(FX_CreateEData(c.tag, keys.data(), a.data(), 8, 0x09000000), 1) << c.what;
        EXPECT_EQ(keys, c.made) << c.what;
        EXPECT_EQ(LoadBytes(c.tag, keys), a) << c.what;
    }
}

TEST_F(HostRecords, CreateAtTakenKeysReplacesTheRecord)
{
    Put(kOther, {3, 0}, 50, 20);
    const Bytes a = Filled(8, 1);
    int16_t keys[2] = {3, 0};
    // With the host's refuse mode off, Create acts as a replace. The old 20 bytes give way to 8,
    // with no tail left over.
    ASSERT_EQ(FX_CreateEData(kOther, keys, a.data(), 8, 0), 1);
    EXPECT_EQ(LoadBytes(kOther, {3, 0}), a);
    EXPECT_EQ(Doc().RecordCount(kOther), 1u);
}

TEST_F(HostRecords, DeleteMovesLaterIncisDownButNeverOneWordKeys)
{
    for (int16_t i = 0; i < 4; ++i) {
        Put(kOther, {2, i}, static_cast<uint8_t>(10 * i));
        Put(kDetail, {2, 1, i}, static_cast<uint8_t>(10 * i));
    }
    // Neighbours under a different first key or second word; they must not move when the records
    // above are renumbered.
    Put(kOther, {3, 0}, 99);
    Put(kDetail, {2, 2, 0}, 99);
    Put(kPref, {1}, 1);
    Put(kPref, {2}, 2);

    int16_t other[2] = {2, 1};
    ASSERT_EQ(FX_DeleteEData(kOther, other, 0), 1);
    int16_t detail[3] = {2, 1, 0};
    ASSERT_EQ(FX_DeleteEData(kDetail, detail, 0), 1);
    for (int16_t i = 0; i < 3; ++i) {
        // Incis 0 to 3 held 0, 10, 20 and 30. Deleting inci 1 of kOther leaves 0, 20, 30, while
        // deleting inci 0 of kDetail leaves 10, 20, 30.
        const uint8_t otherFirst = static_cast<uint8_t>(i == 0 ? 0 : 10 * (i + 1));
        EXPECT_EQ(LoadBytes(kOther, {2, i}), Filled(8, otherFirst)) << i;
        EXPECT_EQ(LoadBytes(kDetail, {2, 1, i}), Filled(8, static_cast<uint8_t>(10 * (i + 1)))) << i;
    }
    // The last inci is vacated by the move; otherwise its record would exist twice.
    EXPECT_TRUE(LoadBytes(kOther, {2, 3}).empty());
    EXPECT_TRUE(LoadBytes(kDetail, {2, 1, 3}).empty());
    EXPECT_EQ(LoadBytes(kOther, {3, 0}), Filled(8, 99));
    EXPECT_EQ(LoadBytes(kDetail, {2, 2, 0}), Filled(8, 99));

    int16_t pref[1] = {1};
    ASSERT_EQ(FX_DeleteEData(kPref, pref, 0), 1);
    EXPECT_TRUE(LoadBytes(kPref, {1}).empty());
    // One-word keys have no inci, so record 2 stays at 2 and does not slide into the gap.
    EXPECT_EQ(LoadBytes(kPref, {2}), Filled(8, 2));
    // Deleting a record that is no longer there returns 0.
    EXPECT_EQ(FX_DeleteEData(kPref, pref, 0), 0);
}

TEST_F(HostRecords, BadInputIsRefused)
{
    Put(kOther, {1, 0}, 1);
    Bytes buffer(16, 0);
    // These keys name the stored record, so each refusal below comes from the one bad argument and
    // not from a missing record.
    int16_t keys[4] = {1, 0, 0, 0};
    // The sizes tried lie just outside the accepted range: below zero, and one above
    // NTV_MAX_RECORD_SIZE.
    int32_t size = 16, negative = -1, huge = NTV_MAX_RECORD_SIZE + 1;
    EXPECT_EQ(FX_LoadEData(kOther, nullptr, buffer.data(), &size, 0), 0);
    EXPECT_EQ(FX_LoadEData(kOther, keys, buffer.data(), nullptr, 0), 0);
    EXPECT_EQ(FX_LoadEData(kOther, keys, nullptr, nullptr, 0), 0);
    EXPECT_EQ(FX_LoadEData(kOther, keys, buffer.data(), &negative, 0), 0);
    EXPECT_EQ(FX_LoadEData(kOther, keys, buffer.data(), &huge, 0), 0);
    EXPECT_EQ(FX_SaveEData(kOther, nullptr, buffer.data(), 16, 0), 0);
    EXPECT_EQ(FX_SaveEData(kOther, keys, nullptr, 16, 0), 0);
    EXPECT_EQ(FX_SaveEData(kOther, keys, buffer.data(), -1, 0), 0);
    EXPECT_EQ(FX_SaveEData(kOther, keys, buffer.data(), NTV_MAX_RECORD_SIZE + 1, 0), 0);
    EXPECT_EQ(FX_CreateEData(kOther, nullptr, buffer.data(), 16, 0), 0);
    EXPECT_EQ(FX_CreateEData(kOther, keys, buffer.data(), -5, 0), 0);
    EXPECT_EQ(FX_NextEData(kOther, nullptr, buffer.data(), 16, 0), 0);
    EXPECT_EQ(FX_NextEData(kOther, keys, buffer.data(), -1, 0), 0);
    EXPECT_EQ(FX_PreviousEData(kOther, nullptr, buffer.data(), 16, 0), 0);
    EXPECT_EQ(FX_PreviousEData(kOther, keys, buffer.data(), NTV_MAX_RECORD_SIZE + 1, 0), 0);
    EXPECT_EQ(FX_DeleteEData(kOther, nullptr, 0), 0);
    /* Nothing was lost. */
    EXPECT_EQ(LoadBytes(kOther, {1, 0}), Filled(8, 1));
    EXPECT_EQ(Doc().RecordCount(kOther), 1u);
}

TEST_F(HostRecords, EveryDocumentHoldsItsDocumentRecords)
{
    // These records are present though the test stores nothing. Each is read with the version
    // given in its row.
    struct Case {
        uint32_t tag;
        size_t size;
        int32_t version;
    } cases[] = {{TAG_MISC_DOC_PREFS, 104, 0x09000000},
                 {TAG_NAME_POS_DEFAULT, 12, 0x0C000000},
                 {TAG_GROUP_POS_DEFAULT, 12, 0x0C000000},
                 {TAG_HOST_STATE, 66, 0x0E000000}};
    for (const Case &c : cases) {
        // Comparing with a zero-filled Bytes of the expected length checks size and content
        // together; a missing record would come back empty and fail.
        EXPECT_EQ(LoadBytes(c.tag, {0}, c.version), Bytes(c.size, 0)) << std::hex << c.tag;
    }
}

} // namespace
