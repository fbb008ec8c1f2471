/* Edits, cancel, undo and redo; faults and call counts. */
#include "tests/unit/host/NtvHostFixture.h"

#include <map>

namespace {

// Compares whole-document snapshots around edits to show that cancel, undo and redo restore
// records exactly, then checks layout, injected call failures and hidden functions. HostEdits
// fills a document and lays it out before a test takes its first snapshot; Change then makes a
// mixed set of changes inside an open edit. A start must come before Change for the changes to be
// journalled, and the edit is closed by either cancel or end.
constexpr uint32_t kOther = NTV_TAG('O', 'T', 'H', 'R');

class HostEdits : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // Each inci gets its own size (6 to 10 bytes) and fill value (0 to 40), so a record that
        // ends up under the wrong inci shows in a comparison.
        for (int16_t i = 0; i < 5; ++i)
            Doc().RawPut(kOther, {1, i}, Filled(6 + static_cast<size_t>(i), static_cast<uint8_t>(10 * i)));
        Doc().RawPut(kOther, {2, 0}, Filled(3, 200));
        Doc().SetMeasureCount(8);
        Doc().SetMeasuresPerSystem(4);
        // Comes after both setters because the layout is computed from them: 8 measures at 4 per
        // system give 2 systems.
        Doc().UpdateLayout();
    }
    using Snapshot = std::map<std::pair<uint32_t, std::vector<int16_t>>, Bytes>;
    // Copies each record the document visits into a map keyed by tag and keys. Comparing two
    // snapshots therefore covers missing and extra records, sizes and bytes, whatever the order of
    // the visit.
    Snapshot Everything()
    {
        Snapshot all;
        Doc().RawForEach([&](uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data) {
            all[{tag, keys}] = data;
        });
        return all;
    }
    /* An edit that deletes with renumbering, appends, creates, upserts and lays out. */
    void Change()
    {
        int16_t keys[2] = {1, 1};
        ASSERT_EQ(FX_DeleteEData(kOther, keys, 0), 1);
        const Bytes a = Filled(4, 1);
        // The delete above moved incis 2 to 4 down to 1 to 3, so this append lands at inci 4.
        int16_t append[2] = {1, -1};
        ASSERT_EQ(FX_SaveEData(kOther, append, a.data(), 4, 0), 1);
        int16_t create[2] = {-1, 0};
        ASSERT_EQ(FX_CreateEData(kOther, create, a.data(), 4, 0), 1);
        int16_t upsert[2] = {2, 0};
        // Replaces the three bytes stored at {2, 0} with two, so restoring has to bring back the
        // size as well.
        ASSERT_EQ(FX_SaveEData(kOther, upsert, a.data(), 2, 0), 1);
        // Measures 9 and 10 lie beyond the two systems laid out so far and need a third.
        Doc().SetMeasureCount(10);
        ASSERT_EQ(FX_UpdateLayout(1, 0, 0x0E000000), 1);
    }
};

TEST_F(HostEdits, CancelPutsEveryTouchedRecordBackByteForByte)
{
    const Snapshot before = Everything();
    ASSERT_EQ(FX_StartNotaviaEdit("Change", 0x0E000000), 1);
    Change();
    EXPECT_EQ(Doc().SystemCount(), 3);
    // Without this check the test would also pass if Change had altered nothing.
    EXPECT_NE(Everything(), before);
    FX_CancelNotaviaEdit(0x0E000000);
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(NtvHost::Get().LastEditState(), NtvHostEditState::Cancelled);
    EXPECT_EQ(NtvHost::Get().UndoCount(), 0u);
}

TEST_F(HostEdits, EndKeepsOneNamedStepThatUndoesAndRedoes)
{
    const Snapshot before = Everything();
    ASSERT_EQ(FX_StartNotaviaEdit("Longtitle 3", 0x0E000000), 1);
    // A second start is refused while an edit is open, and the name checked below is still the
    // first one.
    EXPECT_EQ(FX_StartNotaviaEdit("nested", 0x0E000000), 0);
    Change();
    ASSERT_EQ(FX_EndNotaviaEdit(0x0E000000), 1);
    EXPECT_EQ(FX_EndNotaviaEdit(0x0E000000), 0);
    const Snapshot after = Everything();
    NtvHost &host = NtvHost::Get();
    EXPECT_EQ(host.LastEditState(), NtvHostEditState::Ended);
    EXPECT_EQ(host.LastEditName(), "Longtitle 3");
    ASSERT_EQ(host.UndoCount(), 1u);

    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(host.LastEditState(), NtvHostEditState::Undone);
    // The whole of Change was a single step, so nothing is left to undo.
    EXPECT_FALSE(host.Undo());
    ASSERT_TRUE(host.Redo());
    EXPECT_EQ(Everything(), after);
    EXPECT_FALSE(host.Redo());
}

TEST_F(HostEdits, ChangesOutsideAnEditAreNotJournalled)
{
    const Bytes a = Filled(4, 1);
    int16_t keys[2] = {5, 0};
    ASSERT_EQ(FX_SaveEData(kOther, keys, a.data(), 4, 0), 1);
    EXPECT_EQ(NtvHost::Get().EditTouchCount(), 0u);
    // No edit is open, so the cancel has nothing to take back and the record stays.
    FX_CancelNotaviaEdit(0x0E000000);
    EXPECT_EQ(LoadBytes(kOther, {5, 0}), a);
}

TEST_F(HostEdits, AnEditTouchesOnlyWhatItChanges)
{
    ASSERT_EQ(FX_StartNotaviaEdit("x", 0x0E000000), 1);
    int16_t keys[2] = {1, 3};
    ASSERT_EQ(FX_DeleteEData(kOther, keys, 0), 1); /* 3 removed, 4 moved to 3 */
    EXPECT_EQ(NtvHost::Get().EditTouchCount(), 2u);
    FX_CancelNotaviaEdit(0x0E000000);
}

TEST_F(HostEdits, LayoutAddsSystemsOnlyForUncoveredMeasures)
{
    ASSERT_EQ(Doc().SystemCount(), 2);
    const Bytes first = LoadBytes(TAG_STAFF_SYSTEM, {1, 0});
    EXPECT_EQ(Read16(first, 8), 1);
    EXPECT_EQ(Read16(first, 10), 0);
    EXPECT_EQ(Read16(first, 12), 5);
    // Systems 1 and 2 keep measures 1 to 8 despite the new count per system. The uncovered ones
    // are split by three: 9 to 11 go to system 3 and 12 to system 4.
    Doc().SetMeasuresPerSystem(3);
    Doc().SetMeasureCount(12);
    ASSERT_EQ(FX_UpdateLayout(1, 0, 0x0E000000), 1);
    ASSERT_EQ(Doc().SystemCount(), 4);
    EXPECT_EQ(LoadBytes(TAG_STAFF_SYSTEM, {1, 0}), first);
    const Bytes fourth = LoadBytes(TAG_STAFF_SYSTEM, {4, 0});
    EXPECT_EQ(Read16(fourth, 8), 12);
    // Offset 12 holds the measure after the system's last one: 13 here, as 5 for the first system
    // with measures 1 to 4.
    EXPECT_EQ(Read16(fourth, 12), 13);
}

class HostFaults : public HostFixture {};

TEST_F(HostFaults, TheKthCallFailsAndEveryCallIsCounted)
{
    NtvHost &host = NtvHost::Get();
    Doc().RawPut(kOther, {1, 0}, Filled(4, 1));
    // The fault hits the second call only; the third succeeds again. A name the host does not know
    // is turned down with false.
    ASSERT_TRUE(host.FailCall("FX_LoadEData", 2));
    EXPECT_FALSE(host.FailCall("FX_NoSuchFunction", 1));
    int16_t keys[2] = {1, 0};
    int32_t size = 0;
    EXPECT_EQ(FX_LoadEData(kOther, keys, nullptr, &size, 0), 1);
    EXPECT_EQ(FX_LoadEData(kOther, keys, nullptr, &size, 0), 0);
    EXPECT_EQ(FX_LoadEData(kOther, keys, nullptr, &size, 0), 1);
    // The failed call is counted along with the two that succeeded.
    EXPECT_EQ(host.CallCount("FX_LoadEData"), 3);
    EXPECT_EQ(host.CallCount("FX_SaveEData"), 0);

    ASSERT_TRUE(host.FailCall("FX_SaveEData", 1));
    const Bytes a = Filled(4, 9);
    EXPECT_EQ(FX_SaveEData(kOther, keys, a.data(), 4, 0), 0);
    EXPECT_EQ(LoadBytes(kOther, {1, 0}), Filled(4, 1)); /* the failed call changed nothing */

    // A function that returns a pointer fails with null, not 0 as a number.
    ASSERT_TRUE(host.FailCall("FX_GetCurrentWindow", 1));
    EXPECT_EQ(FX_GetCurrentWindow(0x0E000000), nullptr);
}

TEST_F(HostFaults, AHiddenFunctionCannotBeLookedUp)
{
    NtvHost &host = NtvHost::Get();
    EXPECT_EQ(NtvHostLookup("FX_LoadEData"), reinterpret_cast<void *>(&FX_LoadEData));
    EXPECT_EQ(NtvHostLookup("FX_NoSuchFunction"), nullptr);
    // The query function is itself obtained by name through the lookup, then cast to its real
    // type.
    auto hides = reinterpret_cast<NtvHostHidesProc>(NtvHostLookup(NTV_HOST_HIDES_FUNCTION_NAME));
    ASSERT_NE(hides, nullptr);
    EXPECT_EQ(hides("FX_GetCurrentWindowInfo"), 0);
    host.HideFunction("FX_GetCurrentWindowInfo");
    EXPECT_EQ(NtvHostLookup("FX_GetCurrentWindowInfo"), nullptr);
    EXPECT_EQ(hides("FX_GetCurrentWindowInfo"), 1);
    // Hiding goes by the full name: this one is a prefix of the hidden name and is still found.
    EXPECT_NE(NtvHostLookup("FX_GetCurrentWindow"), nullptr);
    host.HideFunction("FX_GetCurrentWindowInfo", false);
    EXPECT_NE(NtvHostLookup("FX_GetCurrentWindowInfo"), nullptr);
}

} // namespace
