/* The slot index of the staff lists: FX_InstToSlot answers what a walk of the list
 * would through every kind of change, cancel, undo and redo. */
#include "tests/unit/host/NtvHostFixture.h"

#include <set>

namespace {

class HostSlotIndex : public HostFixture {
protected:
    /* Every staff that was ever in a list of the test, and the lists. */
    const std::set<int16_t> m_staves{0, 1, 3, 4, 7, 9};
    const std::set<int16_t> m_lists{0, 2, -1};

    /* The slot a walk of the list's entries gives: the first that holds the staff. */
    int32_t Walk(int16_t staff, int16_t list)
    {
        for (int16_t inci = 0; inci < 16; ++inci) {
            const Bytes entry = LoadBytes(TAG_INSTRUMENT_USED, {list, inci});
            if (!entry.empty() && Read16(entry, 0) == staff)
                return 1 + inci;
        }
        return 0;
    }

    void ExpectIndexMatchesWalk(const char *when)
    {
        for (int16_t list : m_lists)
            for (int16_t staff : m_staves)
                EXPECT_EQ(FX_InstToSlot(staff, list, 0x0E000000), Walk(staff, list))
                    << when << ": staff " << staff << " of list " << list;
    }

    static Bytes Entry(int16_t staff)
    {
        Bytes b(24, 0);
        Write16(b, 0, staff);
        return b;
    }

    /* Saves over an entry, appends one, creates one at given keys, deletes with
     * renumbering, and repeats a staff, all through the record calls. */
    void Change()
    {
        int16_t over[2] = {0, 1};
        ASSERT_EQ(FX_SaveEData(TAG_INSTRUMENT_USED, over, Entry(9).data(), 24, 0x09000000), 1);
        int16_t append[2] = {0, -1};
        ASSERT_EQ(FX_SaveEData(TAG_INSTRUMENT_USED, append, Entry(4).data(), 24, 0x09000000), 1);
        int16_t create[2] = {2, 0};
        ASSERT_EQ(FX_CreateEData(TAG_INSTRUMENT_USED, create, Entry(3).data(), 24, 0x09000000), 1);
        int16_t first[2] = {0, 0};
        ASSERT_EQ(FX_DeleteEData(TAG_INSTRUMENT_USED, first, 0x09000000), 1);
        int16_t again[2] = {0, -1};
        ASSERT_EQ(FX_SaveEData(TAG_INSTRUMENT_USED, again, Entry(9).data(), 24, 0x09000000), 1);
    }
};

TEST_F(HostSlotIndex, FollowsEveryChangeCancelUndoAndRedo)
{
    Doc().SetStaffList(0, {3, 1, 7});
    Doc().SetStaffList(2, {7});
    /* An entry below inci 0 is not a slot. */
    Doc().RawPut(TAG_INSTRUMENT_USED, {-1, -1}, Entry(1));
    Doc().RawPut(TAG_INSTRUMENT_USED, {-1, 0}, Entry(3));
    ExpectIndexMatchesWalk("set up");
    EXPECT_EQ(FX_InstToSlot(1, -1, 0x0E000000), 0);

    NtvHost &host = NtvHost::Get();
    ASSERT_EQ(FX_StartNotaviaEdit("cancelled", 0x0E000000), 1);
    Change();
    ExpectIndexMatchesWalk("in the edit");
    EXPECT_EQ(FX_InstToSlot(9, 0, 0x0E000000), 1) << "a repeated staff answers its first slot";
    EXPECT_EQ(FX_InstToSlot(1, 0, 0x0E000000), 0) << "the entry saved over no longer holds staff 1";
    FX_CancelNotaviaEdit(0x0E000000);
    ExpectIndexMatchesWalk("after cancel");
    EXPECT_EQ(FX_InstToSlot(1, 0, 0x0E000000), 2);

    ASSERT_EQ(FX_StartNotaviaEdit("kept", 0x0E000000), 1);
    Change();
    ASSERT_EQ(FX_EndNotaviaEdit(0x0E000000), 1);
    ASSERT_TRUE(host.Undo());
    ExpectIndexMatchesWalk("after undo");
    ASSERT_TRUE(host.Redo());
    ExpectIndexMatchesWalk("after redo");
    EXPECT_EQ(FX_InstToSlot(4, 0, 0x0E000000), 3);

    /* Raw access and a whole list replaced. */
    ASSERT_TRUE(Doc().RawErase(TAG_INSTRUMENT_USED, {0, 0}));
    Doc().RawPut(TAG_INSTRUMENT_USED, {0, 2}, Entry(0));
    ExpectIndexMatchesWalk("after raw access");
    Doc().SetStaffList(0, {7});
    ExpectIndexMatchesWalk("after the list is replaced");
    EXPECT_EQ(FX_InstToSlot(7, 0, 0x0E000000), 1);
}

} // namespace
