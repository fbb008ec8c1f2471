/*
 * The registry settings store against the registry API alone (the real registry
 * under Wine, the stand-in natively).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plugin/settings/NtvPISettings.h"
#include "tests/unit/settings/RegistryScratch.h"
#ifndef _WIN32
#include "winapi/NtvWinRegistry.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// Group() puts each of these names straight below the settings root, and LegacyGroup() puts "TSL "
// before it. The alert group is kept apart because its older copies are thrown away on a read,
// while those of the other groups are still served.
const std::string kAlerts = "Dont Show Again Alert";
const std::string kSaved = "Save Settings";
// Source group of the move tests. It is a group of the current layout under a different name, so
// its records are written with Group() and not LegacyGroup().
const std::string kOlder = "Einstellungen speichern";

// Clears the tree on both sides of a test: before it, because an aborted run can leave keys in a
// real registry, and after it, so that nothing stays behind. The tests rely on starting without
// any group key.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override { scratch::ClearSettings(); }
    void TearDown() override { scratch::ClearSettings(); }
};

// Counts up from first and wraps modulo 256. Sequence(40) begins with the same bytes as
// Sequence(28), which the truncation test needs for its comparison.
Bytes Sequence(size_t n, uint8_t first = 1) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<uint8_t>(first + i);
    }
    return bytes;
}

TEST_F(SettingsStore, RecordRoundTripsThroughCurrentLayout) {
    const Bytes record = Sequence(28);
    // Written through the store but read back with the raw registry API, so a mistake that put and
    // get share in the value name or key path cannot cancel itself out.
    EXPECT_EQ(1, TSFX_PutSettings("WPOS", 20001, record.data(), record.size(), kAlerts.c_str()));
    EXPECT_EQ(record, scratch::ReadValue(scratch::Group(kAlerts), "WPOS20001"));
    DWORD type = 0;
    scratch::ReadValue(scratch::Group(kAlerts), "WPOS20001", &type);
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);

    uint8_t buffer[28];
    EXPECT_EQ(28, TSFX_GetSettings("WPOS", 20001, buffer, sizeof buffer, kAlerts.c_str()));
    EXPECT_EQ(0, std::memcmp(buffer, record.data(), sizeof buffer));
}

TEST_F(SettingsStore, ReadsAreCutToTheCapacityAndZeroFilled) {
    // Two stored bytes against a four-byte buffer: the result is 2, the stored size, and the 0xEE
    // in the last two places must turn to zero.
    scratch::WriteValue(scratch::Group(kAlerts), "CKAT5", {0x01, 0x00});
    scratch::WriteValue(scratch::Group(kAlerts), "WPOS7", Sequence(40));

    uint8_t small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(2, TSFX_GetSettings("CKAT", 5, small, sizeof small, kAlerts.c_str()));
    EXPECT_EQ((Bytes{1, 0, 0, 0}), Bytes(small, small + 4));

    // A record longer than the buffer: its full size, exactly capacity bytes written.
    uint8_t guarded[32];
    // The array has 32 bytes but the store is told 28. The last four keep 0xEE unless the read
    // runs past the capacity it was given.
    std::memset(guarded, 0xEE, sizeof guarded);
    EXPECT_EQ(40, TSFX_GetSettings("WPOS", 7, guarded, 28, kAlerts.c_str()));
    EXPECT_EQ(Sequence(28), Bytes(guarded, guarded + 28));
    EXPECT_EQ((Bytes{0xEE, 0xEE, 0xEE, 0xEE}), Bytes(guarded + 28, guarded + 32));

    // Missing records zero the whole buffer; a null buffer asks for the size.
    uint8_t missing[4] = {9, 9, 9, 9};
    EXPECT_EQ(0, TSFX_GetSettings("CKAT", 6, missing, sizeof missing, kAlerts.c_str()));
    EXPECT_EQ((Bytes{0, 0, 0, 0}), Bytes(missing, missing + 4));
    // The size answer is the stored 40 even though a capacity of 28 is passed, so a caller can
    // size its buffer from it.
    EXPECT_EQ(40, TSFX_GetSettings("WPOS", 7, nullptr, 28, kAlerts.c_str()));
}

TEST_F(SettingsStore, ValuesOfOtherTypesAreReadAsBytesWithinTheBuffer) {
    // A text value, a DWORD and an empty value where binary records are expected.
    scratch::WriteValue(scratch::Group(kAlerts), "CKAT1", {'a', 'b', 'c', 'd', 'e', 'f', 0}, REG_SZ);
    scratch::WriteValue(scratch::Group(kAlerts), "CKAT2", {7, 0, 0, 0}, REG_DWORD);
    scratch::WriteValue(scratch::Group(kAlerts), "CKAT3", {});

    uint8_t buffer[6];
    std::memset(buffer, 0xEE, sizeof buffer);
    // The text counts 7 bytes with its terminator. Four fit, so 'a' to 'd' are copied without a
    // NUL, and the two bytes beyond the capacity keep their marker.
    EXPECT_EQ(7, TSFX_GetSettings("CKAT", 1, buffer, 4, kAlerts.c_str()));
    EXPECT_EQ((Bytes{'a', 'b', 'c', 'd', 0xEE, 0xEE}), Bytes(buffer, buffer + 6));
    EXPECT_EQ(4, TSFX_GetSettings("CKAT", 2, buffer, 4, kAlerts.c_str()));
    EXPECT_EQ((Bytes{7, 0, 0, 0}), Bytes(buffer, buffer + 4));
    // The buffer still holds {7, 0, 0, 0} from the read before, so the zeros prove that an empty
    // value clears it. The result 0 is the same as for a missing record.
    EXPECT_EQ(0, TSFX_GetSettings("CKAT", 3, buffer, 4, kAlerts.c_str()));
    EXPECT_EQ((Bytes{0, 0, 0, 0}), Bytes(buffer, buffer + 4));
}

TEST_F(SettingsStore, NumbersAreSigned16BitInValueNames) {
    const Bytes record = {1, 2};
    // 40000 does not fit in 16 signed bits: 40000 - 65536 = -25536, and the value name carries
    // that number with its minus sign.
    TSFX_PutSettings("TSSC", static_cast<int16_t>(40000), record.data(), record.size(), kSaved.c_str());
    // For a put, -1 is an ordinary record number; a delete takes the same number as "every record
    // of the tag".
    TSFX_PutSettings("TSSC", -1, record.data(), record.size(), kSaved.c_str());
    EXPECT_TRUE(scratch::ReadValue(scratch::Group(kSaved), "TSSC-25536"));
    EXPECT_TRUE(scratch::ReadValue(scratch::Group(kSaved), "TSSC-1"));
}

TEST_F(SettingsStore, OlderLayoutAIsReadThenCleanedUpByAPut) {
    // Layout A keeps one value per record, as the current layout does, but in the key with the
    // "TSL " prefix.
    scratch::WriteValue(scratch::LegacyGroup(kSaved), "TSSC21401", {5, 6, 7});
    scratch::WriteValue(scratch::LegacyGroup(kSaved), "TSSC21402", {8});

    uint8_t buffer[3];
    EXPECT_EQ(3, TSFX_GetSettings("TSSC", 21401, buffer, sizeof buffer, kSaved.c_str()));
    EXPECT_EQ((Bytes{5, 6, 7}), Bytes(buffer, buffer + 3));

    const Bytes fresh = {1, 1, 1};
    // The put writes the current layout and then drops the older value of this one number. Were
    // the older value kept, two differing copies of record 21401 would exist.
    TSFX_PutSettings("TSSC", 21401, fresh.data(), fresh.size(), kSaved.c_str());
    EXPECT_EQ(fresh, scratch::ReadValue(scratch::Group(kSaved), "TSSC21401"));
    EXPECT_FALSE(scratch::ReadValue(scratch::LegacyGroup(kSaved), "TSSC21401"));
    EXPECT_TRUE(scratch::KeyExists(scratch::LegacyGroup(kSaved))); // still holds 21402

    // Removing the last older value takes the emptied key along.
    TSFX_PutSettings("TSSC", 21402, fresh.data(), fresh.size(), kSaved.c_str());
    EXPECT_FALSE(scratch::KeyExists(scratch::LegacyGroup(kSaved)));
}

TEST_F(SettingsStore, OlderAlertAnswersAreDiscardedNotRead) {
    scratch::WriteValue(scratch::LegacyGroup(kAlerts), "CKAT21402", {1, 0, 7, 0});
    uint8_t buffer[4] = {9, 9, 9, 9};
    // This read changes the registry: it answers as if nothing were stored, zeroes the buffer and
    // removes the older key, with no put needed.
    EXPECT_EQ(0, TSFX_GetSettings("CKAT", 21402, buffer, sizeof buffer, kAlerts.c_str()));
    EXPECT_EQ((Bytes{0, 0, 0, 0}), Bytes(buffer, buffer + 4));
    EXPECT_FALSE(scratch::KeyExists(scratch::LegacyGroup(kAlerts)));
}

TEST_F(SettingsStore, OlderLayoutBServesEveryRecordOfItsGroupUntilThePut) {
    // Layout B has no key for the group. A single value directly under the root, named after the
    // group, holds the bytes.
    scratch::WriteValue(scratch::Root(), "Old Group", {4, 3, 2, 1});
    uint8_t buffer[4];
    EXPECT_EQ(4, TSFX_GetSettings("WPOS", 100, buffer, sizeof buffer, "Old Group"));
    // Another tag and another number get the same four bytes, as the older value does not tell
    // records apart.
    EXPECT_EQ(4, TSFX_GetSettings("CKAT", 7, buffer, sizeof buffer, "Old Group"));
    EXPECT_EQ((Bytes{4, 3, 2, 1}), Bytes(buffer, buffer + 4));

    const Bytes record = {1};
    // A put of one record ends the fallback for the whole group: the shared value is deleted, so
    // CKAT 7, which was never written in the current layout, reads as missing afterwards.
    TSFX_PutSettings("WPOS", 100, record.data(), record.size(), "Old Group");
    EXPECT_FALSE(scratch::ReadValue(scratch::Root(), "Old Group"));
    EXPECT_EQ(0, TSFX_GetSettings("CKAT", 7, buffer, sizeof buffer, "Old Group"));
}

TEST_F(SettingsStore, AFailedPutKeepsTheOlderCopies) {
    // The group path would not fit in 255 characters: the write is refused, and the
    // older copy the store can still read stays.
    const std::string longGroup(240, 'g');
    scratch::WriteValue(scratch::Root(), longGroup, {4, 3, 2, 1});
    const Bytes record = {1};
    EXPECT_EQ(0, TSFX_PutSettings("WPOS", 1, record.data(), record.size(), longGroup.c_str()));
    EXPECT_TRUE(scratch::ReadValue(scratch::Root(), longGroup));
    uint8_t buffer[4];
    EXPECT_EQ(4, TSFX_GetSettings("WPOS", 1, buffer, sizeof buffer, longGroup.c_str()));
}

TEST_F(SettingsStore, DeleteOneOrEveryRecordOfATag) {
    const std::string group = scratch::Group(kAlerts);
    // The names probe the match: "CKATX" has the tag but no number, "ckat9" differs in case, and
    // "WPOS20001" has another tag.
    for (const char *name : {"CKAT21402", "CKAT20001", "CKATX", "WPOS20001", "ckat9"}) {
        scratch::WriteValue(group, name, {1, 0, 6, 0});
    }
    scratch::WriteValue(scratch::LegacyGroup(kAlerts), "CKAT20001", {1});

    // Deleting a single number also removes the older copy. That was the only value in the older
    // key, so the key goes too; otherwise the deleted record would come back from there.
    TSFX_DeleteSettings("CKAT", 20001, kAlerts.c_str());
    EXPECT_FALSE(scratch::ReadValue(group, "CKAT20001"));
    EXPECT_TRUE(scratch::ReadValue(group, "CKAT21402"));
    EXPECT_FALSE(scratch::KeyExists(scratch::LegacyGroup(kAlerts)));

    // With -1 the match is a case-sensitive prefix test on the tag: CKAT21402 and CKATX go, ckat9
    // stays.
    TSFX_DeleteSettings("CKAT", -1, kAlerts.c_str());
    std::vector<std::string> left = scratch::ValueNames(group);
    // The registry promises no order of enumeration. After the sort, upper case comes before lower
    // case, hence WPOS20001 first.
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"WPOS20001", "ckat9"}), left);
}

TEST_F(SettingsStore, DeleteInAMissingGroupLeavesAnEmptyGroup) {
    // The delete creates the group key when it is missing, so a key that exists does not prove
    // that a record was ever stored.
    TSFX_DeleteSettings("CKAT", 1, "Nowhere");
    EXPECT_TRUE(scratch::KeyExists(scratch::Group("Nowhere")));
    EXPECT_TRUE(scratch::ValueNames(scratch::Group("Nowhere")).empty());
}

// One starting state of both groups and the state expected after a move from base number 21400. A
// number in both source and destination is a conflict, which the destination wins.
struct MoveCase {
    const char *name;
    std::vector<int> source;       // TSSC numbers in the older group
    std::vector<int> destination;  // TSSC numbers already in "Save Settings"
    std::vector<int> moved;        // numbers that must end in "Save Settings" from the source
    // Must be listed in ascending order, since it is compared unsorted with the sorted names found
    // in the registry.
    std::vector<int> leftInSource; // numbers that must stay in the older group
};

void PrintTo(const MoveCase &c, std::ostream *out) {
    *out << c.name;
}

class SettingsMove : public SettingsStore, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SettingsMove, MovesTheRunAndLosesNothing) {
    const MoveCase &c = GetParam();
    for (int n : c.source) {
        // The second byte marks the origin: 1 for the older group, 2 for the destination. Record
        // 21401 is {153, 1} or {153, 2}, so an overwritten destination record shows up even though
        // the number is the same.
        scratch::WriteValue(scratch::Group(kOlder), "TSSC" + std::to_string(n), {static_cast<uint8_t>(n & 0xFF), 1});
    }
    for (int n : c.destination) {
        scratch::WriteValue(scratch::Group(kSaved), "TSSC" + std::to_string(n), {static_cast<uint8_t>(n & 0xFF), 2});
    }
    // The result is 1 in each case, also when there was nothing to move.
    EXPECT_EQ(1, TSFX_MoveSettings("TSSC", 21400, kOlder.c_str(), kSaved.c_str()));

    for (int n : c.moved) {
        EXPECT_EQ((Bytes{static_cast<uint8_t>(n & 0xFF), 1}),
                  scratch::ReadValue(scratch::Group(kSaved), "TSSC" + std::to_string(n)))
            << n;
    }
    for (int n : c.destination) {
        EXPECT_EQ((Bytes{static_cast<uint8_t>(n & 0xFF), 2}),
                  scratch::ReadValue(scratch::Group(kSaved), "TSSC" + std::to_string(n)))
            << n;
    }
    std::vector<std::string> expectedLeft;
    for (int n : c.leftInSource) {
        expectedLeft.push_back("TSSC" + std::to_string(n));
    }
    std::vector<std::string> left = scratch::ValueNames(scratch::Group(kOlder));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(expectedLeft, left);
    // The source key goes once its last value has moved, and stays as long as one is left.
    EXPECT_EQ(!c.leftInSource.empty(), scratch::KeyExists(scratch::Group(kOlder)));
    // In "GapAfterFirst" nothing is moved, yet the destination key exists afterwards. It is absent
    // only when both groups were empty from the start.
    EXPECT_EQ(!c.source.empty() || !c.destination.empty(), scratch::KeyExists(scratch::Group(kSaved)));
}

// The base number itself may be missing, but from 21401 on the first gap ends the run: 21404 stays
// behind when 21403 is absent. A conflict is no gap: 21401 stays in the source and 21402 is still
// moved.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsMove,
    ::testing::Values(MoveCase{"FirstNumberAbsent", {21401, 21402}, {}, {21401, 21402}, {}},
                      MoveCase{"FirstNumberPresent", {21400, 21401}, {}, {21400, 21401}, {}},
                      MoveCase{"GapAfterFirst", {21402}, {}, {}, {21402}},
                      MoveCase{"RunEndsAtGap", {21401, 21402, 21404}, {}, {21401, 21402}, {21404}},
                      MoveCase{"DestinationRecordKept", {21401, 21402}, {21401}, {21402}, {21401}},
                      MoveCase{"NothingToMove", {}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<MoveCase> &info) { return std::string(info.param.name); });

#ifndef _WIN32
/* A move that meets a failing registry call, at each call in turn: the call fails, or
 * its save cannot replace the registry file. Each record ends in one group or the
 * other, whole; none is lost. */
TEST_F(SettingsStore, AMoveMeetingAFailingRegistryCallLosesNoRecord) {
    using Fault = NtvWinRegistry::Fault;
    NtvWinRegistry &registry = NtvWinRegistry::Get();
    const std::vector<int> records = {21401, 21402, 21403};
    // Resets the call counts last, so that the writes which set up the records are not counted and
    // call k means the k-th call of the move itself.
    auto prepare = [&] {
        scratch::ClearSettings();
        for (int n : records) {
            scratch::WriteValue(scratch::Group(kOlder), "TSSC" + std::to_string(n), {static_cast<uint8_t>(n & 0xFF), 1});
        }
        registry.ResetCalls();
    };
    // A first run without a fault finds out how often the move calls each registry function; these
    // counts bound the loops below.
    prepare();
    TSFX_MoveSettings("TSSC", 21400, kOlder.c_str(), kSaved.c_str());
    const std::map<std::string, int32_t> counts = registry.CallCounts();
    // Without a counted write the loops would never make a write fail, and the test would pass
    // without having tested that.
    ASSERT_GT(registry.CallCount("RegSetValueExA"), 0);

    int runs = 0;
    for (Fault fault : {Fault::kCallFails, Fault::kCannotReplace}) {
        for (const auto &[function, count] : counts) {
            for (int32_t k = 1; k <= count; ++k) {
                SCOPED_TRACE(function + " call " + std::to_string(k) +
                             (fault == Fault::kCallFails ? " fails" : " cannot replace the file"));
                prepare();
                registry.FailCall(function, k, fault);
                // The result is not checked here, since the point is where the records are, not
                // what the move reports.
                TSFX_MoveSettings("TSSC", 21400, kOlder.c_str(), kSaved.c_str());
                registry.ResetCalls();
                for (int n : records) {
                    const std::string name = "TSSC" + std::to_string(n);
                    const Bytes bytes = {static_cast<uint8_t>(n & 0xFF), 1};
                    const std::optional<Bytes> moved = scratch::ReadValue(scratch::Group(kSaved), name);
                    const std::optional<Bytes> left = scratch::ReadValue(scratch::Group(kOlder), name);
                    // A record may be in both groups, for instance when it was copied but its
                    // source could not be deleted. Being in neither is the failure.
                    EXPECT_TRUE(moved || left) << name << " is lost";
                    if (moved) {
                        EXPECT_EQ(bytes, *moved) << name;
                    }
                    if (left) {
                        EXPECT_EQ(bytes, *left) << name;
                    }
                }
                ++runs;
            }
        }
    }
    std::printf("settings move: %d runs with a failing registry call\n", runs);
}
#endif

TEST_F(SettingsStore, MoveKeepsOtherRecordsOfTheSourceGroupAndValueTypes) {
    // A type other than REG_BINARY shows whether the move carries the value type along with the
    // bytes.
    scratch::WriteValue(scratch::Group(kOlder), "TSSC21401", {1, 2, 3, 4}, REG_DWORD);
    scratch::WriteValue(scratch::Group(kOlder), "WPOS20001", {9});
    TSFX_MoveSettings("TSSC", 21400, kOlder.c_str(), kSaved.c_str());

    DWORD type = 0;
    EXPECT_EQ((Bytes{1, 2, 3, 4}), scratch::ReadValue(scratch::Group(kSaved), "TSSC21401", &type));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    // The record with the other tag is not moved, and it keeps the older key alive.
    EXPECT_EQ((std::vector<std::string>{"WPOS20001"}), scratch::ValueNames(scratch::Group(kOlder)));
}

} // namespace
