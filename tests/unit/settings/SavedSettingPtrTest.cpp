/*
 * Saved settings: the record handle, the lookup with the one-time move out of the
 * older group, and records the registry holds in shapes the module did not write.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/settings/NtvPISettings.h"
#include "plugin/settings/SavedSettingPtr.h"
#include "tests/support/NtvSavedSettingRecord.h"
#include "tests/support/NtvSettingsFixture.h"
#include "tests/unit/settings/RegistryScratch.h"

namespace {

using Bytes = std::vector<uint8_t>;
const std::string kSaved = "Save Settings";
const std::string kOlder = "Einstellungen speichern";
// The tests compare whole alert texts with this string, so a change of wording in the module has
// to be made here too.
const char *const kNotCompatible = "Internal Application Error at SavedSettingPtr::GetFromFile(const short)->The "
                                   "stored settings are not compatible with the current version of the plugin.";

/* A saved-settings record made by host 0x0E000000. */
Bytes SavedRecord(const std::string &name, int16_t flag, int16_t value = 0, size_t extra = 0,
                  int16_t headerSize = 160) {
    // The braces fill the options by position: flag, value, extra bytes, header size, host
    // version. The extra bytes follow the 160-byte header, so extra = 240 makes a record of 400
    // bytes.
    return SavedSettingRecord(name, {flag, value, extra, headerSize, 0x0E000000});
}

class SavedSettings : public NtvSavedSettingsFixture {
protected:
    // Writes with the raw registry API, past the store, so that damaged records can be planted.
    // The value type is REG_BINARY, whatever the bytes look like.
    void Store(const std::string &group, int number, const Bytes &bytes) {
        scratch::WriteValue(scratch::Group(group), "TSSC" + std::to_string(number), bytes);
    }
};

TEST_F(SavedSettings, ANewHandleHoldsAFilledHeader) {
    // Set before the handle is made, because the new header takes over the host version.
    NtvPIModule::SetHostVersion(0x11000000);
    // The argument counts the bytes after the header: 40 + 160 = 200.
    SavedSettingPtr record(40);
    ASSERT_EQ(200, record.Size());
    const NtvPISavedSettingHeader header = record.Header();
    EXPECT_EQ(200, header.totalSize);
    EXPECT_EQ(160, header.headerSize);
    EXPECT_EQ(0x11000000u, header.hostVersion);
    EXPECT_EQ(0, header.name[0]);

    // 32700 + 160 = 32860 is above 32767, the largest signed 16-bit number. The handle stays empty
    // with size 0, and reading into it gives 0 instead of failing.
    SavedSettingPtr tooLarge(32700);
    EXPECT_EQ(0, tooLarge.Size());
    EXPECT_EQ(0, tooLarge.GetFromFile(21401));
}

TEST_F(SavedSettings, LookupGivesTheHeaderFields) {
    Store(kSaved, 21401, SavedRecord("Strings only", 1, 77, 240)); // a 400-byte record
    char name[128];
    // The outputs start at -1, so one that the lookup does not write is noticed, even where 0 is
    // expected.
    int16_t menuIndex = -1;
    int16_t flag = -1;
    int16_t value = -1;
    // The second argument is added to the base number: 21400 + 1 reads TSSC21401.
    ASSERT_EQ(1, GetSavedSettingInfo(21400, 1, name, &menuIndex, &flag, &value));
    EXPECT_STREQ("Strings only", name);
    EXPECT_EQ(0, menuIndex);
    EXPECT_EQ(1, flag);
    EXPECT_EQ(77, value);
    // Each output may be null, so a caller can simply ask whether the record exists.
    EXPECT_EQ(1, GetSavedSettingInfo(21400, 1, nullptr, nullptr, nullptr, nullptr));

    SavedSettingPtr record(0);
    EXPECT_EQ(400, record.GetFromFile(21401)); // the full size; 160 bytes read

    flag = 5;
    // A missing record gives 0, leaves the outputs as they were and shows no message, unlike an
    // incompatible one.
    EXPECT_EQ(0, GetSavedSettingInfo(21400, 2, name, nullptr, &flag, nullptr));
    EXPECT_EQ(5, flag); // untouched
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(SavedSettings, AFullNameFieldIsCopiedWithoutATerminator) {
    Store(kSaved, 21401, SavedRecord(std::string(128, 'n'), 0));
    // Two bytes longer than the name field. The 'z' at index 128 shows that neither a 129th byte
    // nor a terminator is written, so a caller has to bound the name itself.
    char name[130];
    std::memset(name, 'z', sizeof name);
    ASSERT_EQ(1, GetSavedSettingInfo(21400, 1, name, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::string(128, 'n'), std::string(name, 128));
    EXPECT_EQ('z', name[128]);
}

/* Records the module cannot use: each one shows the "not compatible" message once,
 * however often it is read, and is not found. */
struct BadRecordCase {
    const char *name;
    Bytes bytes;
};

void PrintTo(const BadRecordCase &c, std::ostream *out) {
    *out << c.name;
}

class SavedSettingsBad : public SavedSettings, public ::testing::WithParamInterface<BadRecordCase> {};

TEST_P(SavedSettingsBad, IsReportedAndNotFound) {
    // Stored directly, since each case has a shape that the lookup has to refuse.
    Store(kSaved, 21401, GetParam().bytes);
    char name[128];
    EXPECT_EQ(0, GetSavedSettingInfo(21400, 1, name, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, GetSavedSettingInfo(21400, 1, name, nullptr, nullptr, nullptr)); // the pick after the menu
    EXPECT_EQ((std::vector<std::string>{kNotCompatible}), AlertTexts());
    EXPECT_TRUE(SavedSettingPtr::IsReportedIncompatible(21401));
    // The error is turned into a message and a result of 0; nothing stays pending for the next
    // entry point to trip over.
    EXPECT_FALSE(NtvPIException::HasPending());
}

// The first case is a full record with a header size of 120 instead of 160; the others are only
// one to four bytes long.
INSTANTIATE_TEST_SUITE_P(Cases, SavedSettingsBad,
                         ::testing::Values(BadRecordCase{"HeaderSize120", SavedRecord("Old", 0, 0, 0, 120)},
                                           BadRecordCase{"ThreeBytes", Bytes{0xA0, 0x00, 0x10}},
                                           BadRecordCase{"OneByte", Bytes{0xA0}},
                                           BadRecordCase{"TextValue", Bytes{'a', 'b', 'c', 0}}),
                         [](const ::testing::TestParamInfo<BadRecordCase> &info) { return info.param.name; });

TEST_F(SavedSettings, ABadRecordIsToldAgainOnlyAfterAReadFoundItMendedOrGone) {
    const Bytes bad{0x01};
    Store(kSaved, 21401, bad);
    Store(kSaved, 21402, bad);
    // The reported mark is kept per record number, so two bad records give two messages.
    EXPECT_EQ(0, GetSavedSettingInfo(21400, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, GetSavedSettingInfo(21400, 2, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(2u, AlertTexts().size()) << "each record is told of once";

    Store(kSaved, 21401, SavedRecord("Mended", 0));
    // A successful read clears the mark of 21401. Only then does the bad record stored next count
    // as new.
    EXPECT_EQ(1, GetSavedSettingInfo(21400, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(SavedSettingPtr::IsReportedIncompatible(21401));
    Store(kSaved, 21401, bad);
    TSFX_DeleteSettings("TSSC", 21402, "Save Settings");
    // The delete alone is not what is tested here: the read that finds 21402 gone clears its mark,
    // without a message.
    EXPECT_EQ(0, GetSavedSettingInfo(21400, 2, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(SavedSettingPtr::IsReportedIncompatible(21402));
    Store(kSaved, 21402, bad);
    EXPECT_EQ(0, GetSavedSettingInfo(21400, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, GetSavedSettingInfo(21400, 2, nullptr, nullptr, nullptr, nullptr));
    // Two messages from the first round and two after both marks were cleared; the reads in
    // between added none.
    EXPECT_EQ(4u, AlertTexts().size());
}

TEST_F(SavedSettings, ARecordShorterThanItsHeaderIsReadWithinItsBytes) {
    Bytes shortRecord = SavedRecord("Cut", 1);
    shortRecord.resize(12); // header size 160 kept, only the name's first 4 bytes stored
    Store(kSaved, 21401, shortRecord);
    char name[128];
    std::memset(name, 'z', sizeof name);
    int16_t flag = -1;
    // Twelve bytes are enough for the lookup to succeed. They end with "Cut" and its NUL, so the
    // name is whole, while the flag, stored as 1 in the full record, was cut off and reads as 0.
    ASSERT_EQ(1, GetSavedSettingInfo(21400, 1, name, nullptr, &flag, nullptr));
    EXPECT_STREQ("Cut", name);
    EXPECT_EQ(0, flag); // beyond the stored bytes: zeros
}

TEST_F(SavedSettings, RecordsOnlyInTheOlderGroupAreMovedAtTheFirstLookup) {
    Store(kOlder, 21401, SavedRecord("First", 0));
    Store(kOlder, 21402, SavedRecord("Second", 1));
    ASSERT_FALSE(scratch::KeyExists(scratch::Group(kSaved)));

    char name[128];
    // Asking for the second record moves the whole run, so 21401 arrives too, and the emptied
    // older group disappears.
    ASSERT_EQ(1, GetSavedSettingInfo(21400, 2, name, nullptr, nullptr, nullptr));
    EXPECT_STREQ("Second", name);
    EXPECT_FALSE(scratch::KeyExists(scratch::Group(kOlder)));
    EXPECT_TRUE(scratch::ReadValue(scratch::Group(kSaved), "TSSC21401"));

    // Once per load: records put into the older group later stay there.
    Store(kOlder, 21403, SavedRecord("Late", 0));
    EXPECT_EQ(0, GetSavedSettingInfo(21400, 3, name, nullptr, nullptr, nullptr));
    EXPECT_TRUE(scratch::ReadValue(scratch::Group(kOlder), "TSSC21403"));
}

} // namespace
