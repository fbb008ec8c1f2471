/*
 * The entry points: version negotiation, the host flag, the menu items with the saved
 * settings, the menu status and the pick of a saved setting that is gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/shell/NtvPITemplate.h"
#include "tests/support/NtvSavedSettingRecord.h"
#include "tests/support/NtvSettingsFixture.h"
#include "tests/unit/settings/RegistryScratch.h"

namespace {

const std::string kSaved = "Save Settings";
const std::string kOlder = "Einstellungen speichern";

class EntryPoints : public NtvSavedSettingsFixture {
protected:
    // The ordinal equals the menu index of the setting: ordinal 1 is stored as TSSC21401 and
    // listed at index 1, after the command at index 0.
    void StoreSaved(int ordinal, const std::vector<uint8_t> &bytes, const std::string &group = kSaved) {
        scratch::WriteValue(scratch::Group(group), "TSSC" + std::to_string(21400 + ordinal), bytes);
    }
    /* A menu item filled with a marker byte, so that what is not written shows. */
    static NtvMenuItem Blank() {
        NtvMenuItem item;
        std::memset(&item, 0xCD, sizeof item);
        return item;
    }
    /* The menu texts the module lists, from index 0 until the first missing one. */
    std::vector<std::string> MenuTexts() {
        std::vector<std::string> texts;
        // The limit of 10 ends the loop even if the module never reports a missing item. The texts
        // are read as C strings, so each listed item has to be terminated.
        for (int32_t index = 0; index < 10; ++index) {
            NtvMenuItem item = Blank();
            if (!NotaviaExtensionEnumerate(nullptr, index, &item)) {
                break;
            }
            texts.emplace_back(item.text);
        }
        return texts;
    }
};

// The answer is the host version held between 0x08000000 and 0x0E000000, while the module
// remembers what the host really sent: for 0x11000000 it answers 0x0E000000 but keeps 0x11000000.
TEST_F(EntryPoints, VersionIsClampedAndStoredRaw) {
    struct Case {
        uint32_t host;
        uint32_t answer;
    };
    for (const Case &c : {Case{0x07000000, 0x08000000}, Case{0x08000000, 0x08000000}, Case{0x0A010000, 0x0A010000},
                          Case{0x0E000000, 0x0E000000}, Case{0x0F000000, 0x0E000000}, Case{0x11000000, 0x0E000000},
                          Case{0, 0x08000000}}) {
        EXPECT_EQ(c.answer, NotaviaExtensionVersion(c.host)) << std::hex << c.host;
        EXPECT_EQ(c.host, NtvPIModule::HostVersion()) << std::hex << c.host;
    }
}

TEST_F(EntryPoints, InitSetsTheFlagBitFrom0C010000) {
    for (uint32_t version : {0x0C000000u, 0x0C010000u, 0x11000000u}) {
        NotaviaExtensionVersion(version);
        // Starts with other bits set, so that a plain assignment would show: 0xF0 must become 0xF1
        // from version 0x0C010000 on and stay 0xF0 below it.
        uint32_t flags = 0xF0;
        EXPECT_EQ(1, NotaviaExtensionInit(nullptr, &flags));
        EXPECT_EQ(version >= 0x0C010000u ? 0xF1u : 0xF0u, flags) << std::hex << version;
    }
}

TEST_F(EntryPoints, TheCommandItemAtIndexZeroAndBelow) {
    // A negative index is answered like index 0 and not refused.
    for (int32_t index : {0, -3}) {
        NtvMenuItem item = Blank();
        ASSERT_EQ(1, NotaviaExtensionEnumerate(nullptr, index, &item));
        EXPECT_STREQ("Longtitle", item.text);
        EXPECT_STREQ("Force first selected measure to show full staff names.", item.description);
        EXPECT_STREQ("Longtitle", item.text2);
        EXPECT_EQ(0, item.text[63]);
        // The text has 9 characters, so index 9 is the terminator. A zero at index 10 means that
        // the rest of the field was overwritten as well and no marker byte is left.
        EXPECT_EQ(0, item.text[10]); // padded with NULs
        EXPECT_EQ(1, item.always1);
        EXPECT_EQ(1, item.versionFlag);
        // The reserved bytes belong to the host: they must keep the marker, so the module may not
        // clear the whole structure before filling it.
        EXPECT_EQ(std::vector<uint8_t>(10, 0xCD), std::vector<uint8_t>(item.reserved, item.reserved + 10));
    }
    // The version flag depends on the host version at the time of the call: 1 under the fixture's
    // host, 0 for this older one.
    NtvPIModule::SetHostVersion(0x04000000);
    NtvMenuItem item = Blank();
    NotaviaExtensionEnumerate(nullptr, 0, &item);
    EXPECT_EQ(0, item.versionFlag);
}

TEST_F(EntryPoints, SavedSettingsListUntilTheFirstGap) {
    EXPECT_EQ((std::vector<std::string>{"Longtitle"}), MenuTexts());

    StoreSaved(1, SavedSettingRecord("Strings"));
    StoreSaved(2, SavedSettingRecord("Brass"));
    // Ordinal 3 is missing, so the host stops asking at index 3 and never gets to this record.
    StoreSaved(4, SavedSettingRecord("Never reached"));
    EXPECT_EQ((std::vector<std::string>{"Longtitle", "Strings", "Brass"}), MenuTexts());

    NtvMenuItem item = Blank();
    ASSERT_EQ(1, NotaviaExtensionEnumerate(nullptr, 2, &item));
    EXPECT_STREQ("Applies previously saved settings from Longtitle.", item.description);
    EXPECT_STREQ("Brass", item.text2);
    EXPECT_EQ(1, item.always1);

    // An index without a saved setting returns 0 and leaves the host's item as it was, byte for
    // byte.
    NtvMenuItem untouched = Blank();
    EXPECT_EQ(0, NotaviaExtensionEnumerate(nullptr, 3, &untouched));
    const NtvMenuItem blank = Blank();
    EXPECT_EQ(0, std::memcmp(&blank, &untouched, sizeof blank));
}

TEST_F(EntryPoints, OnlyASecondSavedSettingListsNothing) {
    // Index 1 has no record, and the list ends there although TSSC21402 exists.
    StoreSaved(2, SavedSettingRecord("Second"));
    EXPECT_EQ((std::vector<std::string>{"Longtitle"}), MenuTexts());
}

TEST_F(EntryPoints, LongNamesAreCutTo63Characters) {
    StoreSaved(1, SavedSettingRecord(std::string(128, 'x'))); // no terminator in the record
    NtvMenuItem item = Blank();
    ASSERT_EQ(1, NotaviaExtensionEnumerate(nullptr, 1, &item));
    // The text field has 64 bytes: 63 characters and the NUL. The 128 stored characters have no
    // terminator, so the copy must stop by count and add its own.
    EXPECT_EQ(std::string(63, 'x'), item.text);
    EXPECT_EQ(std::string(63, 'x'), item.text2);
}

TEST_F(EntryPoints, AnIncompatibleRecordIsReportedAndEndsTheList) {
    StoreSaved(1, SavedSettingRecord("Good"));
    // An incompatible record ends the list just as a gap does, so the good record behind it is not
    // offered, but unlike a gap it is reported.
    StoreSaved(2, SavedSettingRecord("Old layout", {.headerSize = 120}));
    StoreSaved(3, SavedSettingRecord("After"));
    EXPECT_EQ((std::vector<std::string>{"Longtitle", "Good"}), MenuTexts());
    EXPECT_EQ((std::vector<std::string>{"Internal Application Error at SavedSettingPtr::GetFromFile(const short)->"
                                        "The stored settings are not compatible with the current version of the "
                                        "plugin."}),
              AlertTexts());
}

// The host lists the menu, then the user picks the bad item: one message for the pick,
// the first one, also when the pick comes without a listing before it.
TEST_F(EntryPoints, APickOfAnIncompatibleSavedSettingShowsOneMessage) {
    // The value type is part of the case, since a number or text value under a record's name has
    // to be refused like damaged binary data. listFirst tells whether the host lists the menu
    // before the pick.
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        DWORD type;
        bool listFirst;
    };
    const Case cases[] = {
        {"shorter than its header, listed first", {0x01}, REG_BINARY, true},
        {"shorter than its header, picked at once", {0x01}, REG_BINARY, false},
        {"a number value", {0xA0, 0x00, 0x00, 0x00}, REG_DWORD, true},
        {"a text value", {'S', 't', 'r', 0}, REG_SZ, false},
    };
    for (const Case &c : cases) {
        // Each case expects exactly one message, so host, registry and reported records start
        // anew. Without forgetting the reported records, 21401 would count as already told after
        // the first case and the later ones would stay silent.
        StartHost(FixtureHostVersion());
        scratch::ClearSettings();
        SavedSettingPtr::ForgetReportedRecords();
        Doc().SetMeasureCount(4);
        NtvHostRegion document = Doc().DocumentRegion();
        scratch::WriteValue(scratch::Group(kSaved), "TSSC21401", c.bytes, c.type);
        if (c.listFirst) {
            EXPECT_EQ((std::vector<std::string>{"Longtitle"}), MenuTexts()) << c.name;
        }
        // Picking index 1 reads TSSC21401 again. When the listing has already reported it, the
        // pick adds no second message, and no "not found" message either.
        EXPECT_EQ(0, NotaviaExtensionInvoke(nullptr, 1, nullptr, &document)) << c.name;
        EXPECT_EQ((std::vector<std::string>{"Internal Application Error at SavedSettingPtr::GetFromFile(const short)->"
                                            "The stored settings are not compatible with the current version of the "
                                            "plugin."}),
                  AlertTexts())
            << c.name;
        // The pick fails before an edit is started, so the document is not touched.
        EXPECT_EQ(0, Calls("FX_StartNotaviaEdit")) << c.name;
    }
}

TEST_F(EntryPoints, RecordsOfTheOlderGroupAreMovedAndListed) {
    StoreSaved(1, SavedSettingRecord("Moved one"), kOlder);
    StoreSaved(2, SavedSettingRecord("Moved two"), kOlder);
    // The listing is what triggers the move: the host needs no extra call, and the records show up
    // in the same pass.
    EXPECT_EQ((std::vector<std::string>{"Longtitle", "Moved one", "Moved two"}), MenuTexts());
    EXPECT_FALSE(scratch::KeyExists(scratch::Group(kOlder)));
    EXPECT_TRUE(scratch::ReadValue(scratch::Group(kSaved), "TSSC21402"));
}

TEST_F(EntryPoints, MenuStatusFollowsTheSelection) {
    Doc().SetMeasureCount(4);
    EXPECT_EQ(0, NotaviaExtensionGetMenuStatus(0));
    NtvHostRegion selection = Doc().DocumentRegion();
    Doc().SetSelection(selection);
    EXPECT_EQ(1, NotaviaExtensionGetMenuStatus(0));
    // No saved setting exists at index 5, yet the status is 1: it follows the selection and does
    // not look at the index.
    EXPECT_EQ(1, NotaviaExtensionGetMenuStatus(5));
    Doc().ClearSelection();
    EXPECT_EQ(0, NotaviaExtensionGetMenuStatus(1));
}

TEST_F(EntryPoints, AGoneSavedSettingIsReportedOnceAndDoesNothing) {
    Doc().SetMeasureCount(4);
    NtvHostRegion document = Doc().DocumentRegion();
    StoreSaved(1, SavedSettingRecord("Only one"));
    // Index 2 would be TSSC21402, which does not exist. The lookup itself is silent about a
    // missing record, so the message has to come from the pick.
    EXPECT_EQ(0, NotaviaExtensionInvoke(nullptr, 2, nullptr, &document));
    EXPECT_EQ((std::vector<std::string>{"Internal Application Error at NtvPI::Invoke->Saved settings for menu "
                                        "item not found."}),
              AlertTexts());
    // Neither an edit nor a dialog: the pick must not fall back to the command's own dialog when
    // its settings are gone.
    EXPECT_EQ(0, Calls("FX_StartNotaviaEdit"));
    EXPECT_EQ(0, Calls("FX_Dialog"));
    EXPECT_FALSE(NtvPIException::HasPending());
    NotaviaExtensionTerminate(0);
}

#ifndef _WIN32
TEST_F(EntryPoints, TheLoadStepKeepsTheInstanceAndRegistersTheResources) {
    // Only the address matters, as a unique instance handle. It is static because the module keeps
    // the handle after the test has returned.
    static char anchor;
    NtvPIAttachModule(&anchor);
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(&anchor), NtvPIModule::Instance());
    char text[32];
    // LoadStringA gives the number of characters copied, 0 when the string is not found. A
    // positive result therefore proves that the attach call registered the strings under this
    // handle.
    ASSERT_GT(LoadStringA(reinterpret_cast<HINSTANCE>(&anchor), 21400, text, sizeof text), 0);
    EXPECT_STREQ("Longtitle", text);
}
#endif

} // namespace
