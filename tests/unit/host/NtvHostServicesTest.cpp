/* Documents, staff lists, measures, regions, window information, fonts, alerts. */
#include "tests/unit/host/NtvHostFixture.h"

namespace {

// Sets up documents, staff lists, measures, selections, fonts and host state from the host's side,
// then checks what the FX_ service calls report about them. Setup goes through Doc() and
// NtvHost::Get(), and the answers come back through the calls a module uses. The tests count on a
// host that starts with one document, number 1, as the current one. Most lookups share a
// convention: numbers start at 1, and 0 means not found, refused or the end of a walk.
TEST_F(HostFixture, DocumentsAreNumberedAndWalked)
{
    NtvHost &host = NtvHost::Get();
    // A new document gets the next number but does not become current: the current one is still 1
    // afterwards.
    const int32_t second = host.NewDocument(NTV_VERSION_0E00);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(FX_GetCurrentScoreDocument(0x0E000000), 1);
    // The walk starts from 0 and passes back the last number it got, giving 1, then 2, then 0 at
    // the end.
    EXPECT_EQ(FX_GetNextScoreDocument(0, 0x0E000000), 1);
    EXPECT_EQ(FX_GetNextScoreDocument(1, 0x0E000000), 2);
    EXPECT_EQ(FX_GetNextScoreDocument(2, 0x0E000000), 0);
    EXPECT_EQ(FX_SetCurrentScoreDocument(3, 0x0E000000), 0);
    ASSERT_EQ(FX_SetCurrentScoreDocument(2, 0x0E000000), 1);
    EXPECT_EQ(FX_GetCurrentScoreDocument(0x0E000000), 2);
    /* Record calls work on the current document. */
    host.Document(1)->RawPut(TAG_STAFF, {1, 0}, Bytes(102, 1));
    // The record went into document 1 while document 2 is current, so the load finds nothing until
    // the switch back.
    EXPECT_TRUE(LoadBytes(TAG_STAFF, {1, 0}).empty());
    FX_SetCurrentScoreDocument(1, 0x0E000000);
    EXPECT_EQ(LoadBytes(TAG_STAFF, {1, 0}).size(), 102u);
}

TEST_F(HostFixture, StaffListsMapSlotsAndStaves)
{
    Doc().SetStaffList(0, {3, 1, 7});
    Doc().SetStaffList(2, {7});
    struct Case {
        int32_t slot, list, staff;
    } cases[] = {{1, 0, 3}, {2, 0, 1}, {3, 0, 7}, {4, 0, 0}, {0, 0, 0}, {1, 2, 7}, {1, 1, 0}};
    // Slots count from 1, so in list {3, 1, 7} slot 2 is staff 1. Slot 0, slot 4 past the end, and
    // list 1, which was never set, give 0.
    for (const Case &c : cases) {
        EXPECT_EQ(FX_SlotToInst(c.slot, c.list, 0x0E000000), c.staff) << c.slot << "@" << c.list;
        // A staff of 0 means an empty slot, which has no reverse mapping to check.
        if (c.staff) {
            EXPECT_EQ(FX_InstToSlot(c.staff, c.list, 0x0E000000), c.slot);
        }
    }
    EXPECT_EQ(FX_InstToSlot(9, 0, 0x0E000000), 0);
    // The second key counts from 0, so entry 1 of list 0 is slot 2 and holds staff 1.
    const Bytes entry = LoadBytes(TAG_INSTRUMENT_USED, {0, 1});
    EXPECT_EQ(Read16(entry, 0), 1);
    EXPECT_EQ(Read16(entry, 12), 1);
    EXPECT_EQ(Read32(entry, 20), 0x7FFFFFFF);
    /* Deleting an entry moves the later ones up the list. */
    int16_t keys[2] = {0, 0};
    // List {3, 1, 7} becomes {1, 7}, so staff 7 drops from slot 3 to slot 2.
    ASSERT_EQ(FX_DeleteEData(TAG_INSTRUMENT_USED, keys, 0x09000000), 1);
    EXPECT_EQ(FX_SlotToInst(1, 0, 0x0E000000), 1);
    EXPECT_EQ(FX_InstToSlot(7, 0, 0x0E000000), 2);
}

TEST_F(HostFixture, MeasureDurationComesFromTheTimeSignature)
{
    Doc().SetMeasureCount(3);
    ASSERT_TRUE(Doc().SetTimeSignature(2, 3, 512));
    EXPECT_EQ(FX_GetMeasureDuration(0, 1, 0x0E000000), 4096);
    // Three beats of 512 make 1536; measure 1 keeps the 4096 it has without a set signature.
    EXPECT_EQ(FX_GetMeasureDuration(5, 2, 0x0E000000), 1536);
    // Measures outside 1 to 3 have no duration, both past the end and at 0.
    EXPECT_EQ(FX_GetMeasureDuration(0, 4, 0x0E000000), 0);
    EXPECT_EQ(FX_GetMeasureDuration(0, 0, 0x0E000000), 0);
    /* The module's flag words are left alone by the time signature. */
    EXPECT_EQ(Read16(LoadBytes(TAG_MEASURE, {2, 0}, 0x0A010000), 8), 0);
}

TEST_F(HostFixture, RegionsGiveTheFrameSelectionAndDocument)
{
    Doc().SetMeasureCount(12);
    Doc().SetStaffList(0, {1, 2, 3});
    uint32_t frame = 0xDEADBEEF;
    NtvHostRegion selection, document;
    // The filler shows that the call itself clears the selection when there is none, even though
    // it returns 0.
    std::memset(&selection, 0x55, sizeof selection);
    EXPECT_EQ(FX_GetCurERegions(&frame, &selection, &document, 0x0E000000), 0);
    NtvHostRegion zero{};
    EXPECT_EQ(std::memcmp(&selection, &zero, sizeof zero), 0);
    // Unary plus hands the macro a promoted copy of the field instead of a reference to the field
    // itself.
    EXPECT_EQ(+document.start.slot, 1);
    EXPECT_EQ(+document.start.measure, 1);
    EXPECT_EQ(+document.start.position, 0);
    EXPECT_EQ(+document.end.slot, 3);
    EXPECT_EQ(+document.end.measure, 12);
    EXPECT_EQ(+document.end.position, NTV_END_OF_MEASURE);
    // The window handle is reported as its low 32 bits, and it is filled in even without a
    // selection.
    EXPECT_EQ(frame, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(NtvHost::Get().FrameWindow())));

    NtvHostRegion chosen{};
    chosen.start = {0, 2, 3, 0};
    chosen.end = {0, 2, 4, NTV_END_OF_MEASURE};
    Doc().SetSelection(chosen);
    EXPECT_NE(FX_GetCurERegions(&frame, &selection, &document, 0x0E000000), 0);
    EXPECT_EQ(std::memcmp(&selection, &chosen, sizeof chosen), 0);
}

TEST_F(HostFixture, WindowInformationCarriesThePageViewFlag)
{
    // Filling with 0xFF makes sure that the 0 read below was written by the call.
    Bytes block(NTV_WINDOW_INFO_SIZE, 0xFF);
    ASSERT_NE(FX_GetCurrentWindowInfo(block.data(), 0x0C000000), 0);
    EXPECT_EQ(Read16(block, NTV_WINDOW_INFO_PAGE_VIEW), 0);
    NtvHost::Get().SetPageView(true);
    ASSERT_NE(FX_GetCurrentWindowInfo(block.data(), 0x0C000000), 0);
    EXPECT_EQ(Read16(block, NTV_WINDOW_INFO_PAGE_VIEW), 1);
    EXPECT_EQ(FX_GetCurrentWindowInfo(nullptr, 0x0C000000), 0);
    EXPECT_EQ(FX_GetCurrentPartID(0x0E000000), 0);
    NtvHost::Get().SetPartId(2);
    EXPECT_EQ(FX_GetCurrentPartID(0x0E000000), 2);
}

TEST_F(HostFixture, FontsAreLookedUpWithoutAddingAny)
{
    Doc().AddFont(3, "Times New Roman");
    EXPECT_EQ(FX_FontNameToNum("Times New Roman", 0x0E000000), 3);
    EXPECT_EQ(FX_FontNameToNum("Unknown", 0x0E000000), 0);
    EXPECT_EQ(FX_FontNameToNum(nullptr, 0x0E000000), 0);
    EXPECT_EQ(Doc().Fonts().size(), 1u);
    char name[256];
    ASSERT_EQ(FX_FontNumToName(3, name, 0x0E000000), 1);
    EXPECT_STREQ(name, "Times New Roman");
    EXPECT_EQ(FX_FontNumToName(4, name, 0x0E000000), 0);

    Doc().AddFont(4, std::string(300, 'x'));
    // With no zero byte left in the buffer, the terminator has to come from the call: 300
    // characters are cut to 255 plus the terminator.
    std::memset(name, 0x7F, sizeof name);
    ASSERT_EQ(FX_FontNumToName(4, name, 0x0E000000), 1);
    EXPECT_EQ(std::strlen(name), 255u);
}

TEST_F(HostFixture, AlertsAreLoggedAndAnsweredOk)
{
    EXPECT_EQ(FX_AlertMessage(nullptr, 0, 0, "Unable to optimize system", 0x0E000000), 1);
    // An alert may carry a string number with no text, and is still logged and answered with 1.
    EXPECT_EQ(FX_AlertMessage(nullptr, 2, 29999, nullptr, 0x0E000000), 1);
    const auto &alerts = NtvHost::Get().Alerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].text, "Unable to optimize system");
    EXPECT_EQ(alerts[1].kind, 2);
    EXPECT_EQ(alerts[1].stringId, 29999);
}

} // namespace
