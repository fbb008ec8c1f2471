/*
 * The Longtitle command on hosts of Notavia 2011 and later: the flag change at the
 * system's first measure, the question in the middle of a system, the first system,
 * the edit and its description, and the failures that must leave the score alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "plugin/command/Longtitle.h"
#include "plugin/model/NtvPIMeasNumberRegion.h"
#include "plugin/settings/SavedSettingPtr.h"
#include "plugin/shell/NtvPITemplate.h"
#include "tests/support/NtvPluginFixture.h"
#include "tests/unit/settings/RegistryScratch.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Snapshot = std::map<std::pair<uint32_t, std::vector<int16_t>>, Bytes>;

// Tests compare this as a prefix, so the question may continue with further text and still match.
constexpr const char *kQuestionStart = "The first measure you selected is not at the beginning of a system.";

/* Twelve measures in systems 1-4, 5-8, 9-12; staves 1, 2, 3 in list 0; staff 9 only in
 * list 5. */
class LongtitleTest : public NtvPluginFixture {
protected:
    // The base fixture goes first, because Score() writes into the document it provides.
    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        Score();
    }
    /* A fresh host of this version holding the score. */
    void Restart(uint32_t version)
    {
        // The host must exist before the module is told its version, and the score is built last,
        // in the new host's document. Tests that loop over cases count questions, alerts and undo
        // steps from zero after each restart, so they depend on a new host starting with empty
        // logs.
        StartHost(version);
        NtvPIModule::SetHostVersion(version);
        Score();
    }
    void Score()
    {
        // The settings and the two remembered facts in SavedSettingPtr live outside the document.
        // Without this reset, a saved setting or an already reported record from one case could
        // change what the next one sees.
        scratch::ClearSettings();
        SavedSettingPtr::ForgetOlderGroupMove();
        SavedSettingPtr::ForgetReportedRecords();
        // With 12 measures at 4 to a system, measures 1, 5 and 9 begin systems. The layout is
        // updated last so that it sees both counts and the staff lists.
        Doc().SetMeasureCount(12);
        Doc().SetMeasuresPerSystem(4);
        Doc().SetStaffList(0, {1, 2, 3});
        Doc().SetStaffList(5, {9});
        Doc().UpdateLayout();
    }
    void TearDown() override
    {
        // One test writes a saved setting into the scratch registry, so the settings are cleared
        // after a test as well as before it.
        scratch::ClearSettings();
        NtvPluginFixture::TearDown();
    }

    // The region starts at position 0 of the given measure and ends at the end of the next one:
    // Selection(5) covers measures 5 and 6. The cases vary the start measure, which decides
    // whether the command has to ask.
    static NtvHostRegion Selection(int16_t measure, int16_t slot = 1, int16_t list = 0)
    {
        NtvHostRegion region;
        // Zeroing first gives a defined value to any part of the struct that the two assignments
        // below do not set.
        std::memset(&region, 0, sizeof(region));
        region.start = {list, slot, measure, 0};
        region.end = {list, slot, static_cast<int16_t>(measure + 1), NTV_END_OF_MEASURE};
        return region;
    }

    /* Picks the command (menu index 0, or a saved setting) with a selection. */
    int Pick(NtvHostRegion selection, int16_t menuIndex = 0)
    {
        // Both regions are local copies, so anything Invoke writes into them stays out of the case
        // tables. The result is 1 when the names were set and 0 when the pick was refused,
        // cancelled or failed.
        NtvHostRegion document = Doc().DocumentRegion();
        Longtitle command(nullptr, menuIndex);
        return command.Invoke(&selection, &document);
    }

    // Maps each record's tag and keys to its raw bytes. Comparing two snapshots with == therefore
    // catches added, removed and altered records alike.
    Snapshot Records()
    {
        Snapshot all;
        Doc().RawForEach([&](uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data) {
            all[{tag, keys}] = data;
        });
        return all;
    }
    uint16_t Word(int16_t measure, size_t offset)
    {
        const Bytes bytes = *Get(TAG_MEASURE, {measure, 0});
        return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
    }
    // An empty string stands for no alert, since back() must not be called on an empty vector.
    std::string LastAlert() { return AlertTexts().empty() ? std::string() : AlertTexts().back(); }
    // Counts the dialogs the host logged. A dialog call that fails, or that the host lacks, adds
    // nothing to this log.
    size_t Questions() const { return NtvHost::Get().DialogLog().size(); }

    /* Everything but measure m is as before; m differs only by the two full-names bits. */
    void ExpectOnlyTheBitsOf(int16_t m, const Snapshot &before)
    {
        Snapshot after = Records();
        // at() throws if measure m had no record before, so a missing record fails the test
        // instead of being compared as empty bytes.
        Bytes expected = before.at({TAG_MEASURE, {m, 0}});
        // Read as little-endian 16-bit words, these are bit 0x0800 of the word at offset 8 and bit
        // 0x8000 of the word at offset 10. They are ORed into the old bytes, so every other bit of
        // the record must survive.
        expected[9] |= 0x08;
        expected[11] |= 0x80;
        EXPECT_EQ(after.at({TAG_MEASURE, {m, 0}}), expected);
        // Measure m is taken out of both maps once it has been checked, which lets one comparison
        // cover all remaining records.
        after.erase({TAG_MEASURE, {m, 0}});
        Snapshot rest = before;
        rest.erase({TAG_MEASURE, {m, 0}});
        EXPECT_EQ(after, rest);
    }
    void ExpectUnchanged(const Snapshot &before)
    {
        EXPECT_EQ(Records(), before);
        // Equality alone would accept a measure record at key 0 that was already in the earlier
        // snapshot, so its absence is checked separately.
        EXPECT_FALSE(Get(TAG_MEASURE, {0, 0}).has_value());
    }
};

// Measure 5 opens the system 5-8, so the command can act without asking. The restart in each round
// makes the undo count of 1 mean exactly one undo step for that host version.
TEST_F(LongtitleTest, AtASystemsFirstMeasureOnlyTheTwoBitsChange)
{
    for (uint32_t version : {0x10000000u, 0x11000000u, 0x12000000u}) {
        Restart(version);
        /* The module answers at most 0x0E000000 but keeps the version as the host passed it. */
        EXPECT_EQ(NotaviaExtensionVersion(version), 0x0E000000u);
        const Snapshot before = Records();
        EXPECT_EQ(Pick(Selection(5)), 1) << std::hex << version;
        ExpectOnlyTheBitsOf(5, before);
        EXPECT_EQ(Questions(), 0u);
        EXPECT_TRUE(AlertTexts().empty());
        EXPECT_EQ(Host().LastEditState(), NtvHostEditState::Ended);
        // The edit name is the command's name followed by the label of the selected measure.
        EXPECT_EQ(Host().LastEditName(), "Longtitle 5");
        EXPECT_EQ(Host().UndoCount(), 1u);

        /* Again: the bits are ORed in and stay. */
        const Snapshot once = Records();
        EXPECT_EQ(Pick(Selection(5)), 1);
        EXPECT_EQ(Records(), once);
    }
}

// Measure 7 lies inside the system 5-8. Button 1 accepts, while button 2 and the close box both
// count as a refusal.
TEST_F(LongtitleTest, InTheMiddleOfASystemTheQuestionDecides)
{
    struct Case {
        const char *name;
        NtvHostAction answer;
        int result;
    };
    const Case cases[] = {
        {"yes", NtvHostAction::Press(1), 1},
        {"no", NtvHostAction::Press(2), 0},
        {"closed", NtvHostAction::CloseBox(), 0},
    };
    for (const Case &c : cases) {
        Restart(FixtureHostVersion());
        const Snapshot before = Records();
        // The answer has to be queued before the pick, because the dialog is shown and answered
        // inside Invoke.
        Host().QueueAction(c.answer);
        EXPECT_EQ(Pick(Selection(7)), c.result) << c.name;
        ASSERT_EQ(Questions(), 1u) << c.name;
        EXPECT_EQ(Host().DialogLog()[0].text.rfind(kQuestionStart, 0), 0u) << Host().DialogLog()[0].text;
        if (c.result) {
            ExpectOnlyTheBitsOf(5, before); /* the system's first measure, not 7 */
            // The edit is named after the selected measure, 7, although the record that changed
            // belongs to measure 5.
            EXPECT_EQ(Host().LastEditName(), "Longtitle 7");
        } else {
            ExpectUnchanged(before);
            // A refusal leaves a cancelled edit rather than none at all: the edit is already open
            // when the question is asked, so this path has to close it.
            EXPECT_EQ(Host().LastEditState(), NtvHostEditState::Cancelled) << c.name;
        }
        EXPECT_TRUE(AlertTexts().empty()) << c.name;
    }
}

// Measure 1 begins the first system and is turned down without a question. Measure 3 lies inside
// it, so the question comes first, and even a yes ends with result 0 and a cancelled edit.
TEST_F(LongtitleTest, TheFirstSystemIsLeftAlone)
{
    const Snapshot before = Records();
    EXPECT_EQ(Pick(Selection(1)), 0);
    EXPECT_EQ(Questions(), 0u);
    Host().QueueAction(NtvHostAction::Press(1));
    EXPECT_EQ(Pick(Selection(3)), 0); /* asked, answered yes: still the first system */
    EXPECT_EQ(Questions(), 1u);
    ExpectUnchanged(before);
    EXPECT_EQ(Host().LastEditState(), NtvHostEditState::Cancelled);
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(LongtitleTest, TheEditIsNamedAfterTheCommandOrTheSavedSettingAndTheLabel)
{
    /* Measure 9 shows "m9!" through a measure number region. */
    EDTMeasNumberRegionCurrent r;
    // Offset 8 makes the region's first measure, 9, show as 9, and the prefix and suffix turn that
    // into "m9!".
    std::memset(&r, 0, sizeof(r));
    r.startMeas = 9;
    r.endMeas = 13;
    r.offset = 8;
    r.base = 10;
    r.startChar = '0';
    r.flags = MNR_FLAG_ZERO_BASED;
    std::strcpy(r.prefix, "m");
    std::strcpy(r.suffix, "!");
    int16_t keys[4] = {1, 0, 0, 0};
    // The tag from CurrentTag() belongs to the struct layout filled in above. If this save failed,
    // the label would lack its prefix and suffix, so the test stops here.
    ASSERT_TRUE(Doc().Save(NtvPIMeasNumberRegion::CurrentTag(), keys, &r, sizeof(r), 0x09000000));

    EXPECT_EQ(Pick(Selection(9)), 1);
    EXPECT_EQ(Host().LastEditName(), "Longtitle m9!");

    NtvPISavedSettingHeader header;
    std::memset(&header, 0, sizeof(header));
    // Both sizes are 160, so the saved setting is all header with no payload after it. The buffer
    // below has the same length, and copying the header into it needs sizeof(header) to be at most
    // 160.
    header.totalSize = 160;
    header.headerSize = 160;
    std::strcpy(header.name, "Wide names");
    Bytes saved(160, 0);
    std::memcpy(saved.data(), &header, sizeof(header));
    // The value name ends in the command's ID plus 1, which matches menu index 1 in the pick that
    // follows.
    scratch::WriteValue(scratch::Group("Save Settings"), "TSSC" + std::to_string(Longtitle::kCommandID + 1), saved);
    EXPECT_EQ(Pick(Selection(5), 1), 1);
    // The saved setting's name takes the place of the command's own name, while the measure label
    // is still appended.
    EXPECT_EQ(Host().LastEditName(), "Wide names 5");
}

// The whole alert is compared here: the failing operation, then "->", then the message. Exactly
// one alert shows that the failure is reported once, although the edit is cancelled as well.
TEST_F(LongtitleTest, AFailingMeasureSaveIsReportedAndCancelled)
{
    const Snapshot before = Records();
    Host().FailCall("FX_SaveEData", 1);
    EXPECT_EQ(Pick(Selection(5)), 0);
    ExpectUnchanged(before);
    EXPECT_EQ(Host().LastEditState(), NtvHostEditState::Cancelled);
    ASSERT_EQ(AlertTexts().size(), 1u);
    EXPECT_EQ(LastAlert(), "Internal Application Error at Longtitle::SetNames(NtvPIRegion &)->"
                           "Unable to commit meas flags in Notavia 2011 or higher");
}

// Each case stops the pick at a different stage: resolving the staff, finding the system, loading
// the measure record, or opening the edit.
TEST_F(LongtitleTest, APickThatCannotFindItsMeasureChangesNothing)
{
    struct Case {
        const char *name;
        NtvHostRegion selection;
        const char *fault;    /* a host function whose first call fails, or null */
        int16_t eraseMeasure; /* a measure record taken away first, or 0 */
        int16_t addMeasures;  /* measures made after the layout, or 0 */
        const char *alertStart;
    };
    // The first selection uses list 5, whose staff 9 is not in list 0. In the second, the document
    // grows to 16 measures after a layout made for 12 and the layout update fails, so measure 14
    // belongs to no system.
    const Case cases[] = {
        {"staff not in list 0", Selection(5, 1, 5), nullptr, 0, 0,
         "Internal Application Error at NtvPIRegion::Init(const unsigned short, unsigned ->Invalid IUList [0]"},
        {"no system", Selection(14), "FX_UpdateLayout", 0, 16,
         "NtvPIStaffSystem::NtvPIStaffSystem->Unable to load Score Data."},
        {"no measure record", Selection(5), nullptr, 5, 0,
         "NtvPIMeas::NtvPIMeas->Unable to load Score Data. EXTAG is 'SOMS'."},
        {"edit refused", Selection(5), "FX_StartNotaviaEdit", 0, 0,
         "Internal Application Error at Longtitle::ProcessCommand->"},
    };
    for (const Case &c : cases) {
        Restart(FixtureHostVersion());
        // These changes follow Restart, which would otherwise rebuild the twelve measures over
        // them, and precede the snapshot, so they count as part of the state to be kept.
        if (c.addMeasures)
            Doc().SetMeasureCount(c.addMeasures);
        if (c.eraseMeasure)
            Doc().RawErase(TAG_MEASURE, {c.eraseMeasure, 0});
        if (c.fault)
            Host().FailCall(c.fault, 1);
        const Snapshot before = Records();
        EXPECT_EQ(Pick(c.selection), 0) << c.name;
        ExpectUnchanged(before);
        // The test only rules out a completed edit, because a case may fail before any edit has
        // opened, as when the host refuses to start one.
        EXPECT_NE(Host().LastEditState(), NtvHostEditState::Ended) << c.name;
        ASSERT_EQ(AlertTexts().size(), 1u) << c.name;
        EXPECT_EQ(LastAlert().rfind(c.alertStart, 0), 0u) << c.name << ": " << LastAlert();
    }
}

// When the end of the edit fails at measure 5, the names have already been saved, so the unchanged
// snapshot shows that cancelling takes that save back. At measure 7 the failed question stops the
// command before it saves.
TEST_F(LongtitleTest, AHostThatDoesNotEndTheEditOrShowTheQuestionGetsOneMessageAndNoChange)
{
    struct Case {
        const char *name;
        int16_t measure;     /* 5 begins its system; 7 needs the question */
        const char *fault;   /* a host function whose first call fails, or null */
        const char *missing; /* a host function the host lacks, or null */
        const char *alert;
    };
    const char *const notEnded = "Internal Application Error at Longtitle::ProcessCommand->"
                                 "The host did not end the edit; nothing was changed.";
    const char *const notShown = "Internal Application Error at NtvPI::AlertUser->The question could not be shown.";
    const Case cases[] = {
        {"end refused", 5, "FX_EndNotaviaEdit", nullptr, notEnded},
        {"no end", 5, nullptr, "FX_EndNotaviaEdit", notEnded},
        {"dialog fails", 7, "FX_Dialog", nullptr, notShown},
        {"no dialog", 7, nullptr, "FX_Dialog", notShown},
    };
    // FailCall makes an existing function fail, while HideFunction makes it unavailable. Both ways
    // must lead to the same message.
    for (const Case &c : cases) {
        Restart(FixtureHostVersion());
        if (c.fault)
            Host().FailCall(c.fault, 1);
        if (c.missing)
            Host().HideFunction(c.missing);
        const Snapshot before = Records();
        EXPECT_EQ(Pick(Selection(c.measure)), 0) << c.name;
        ExpectUnchanged(before);
        /* The module cancelled its edit itself: nothing is left open for the host. */
        EXPECT_FALSE(Host().EditOpen()) << c.name;
        EXPECT_EQ(Host().LastEditState(), NtvHostEditState::Cancelled) << c.name;
        // The host's open-edit state and the module's own nesting count are kept separately, so
        // both are checked for having returned to rest.
        EXPECT_EQ(NtvPIHost::EditNesting(), 0) << c.name;
        // Comparing the whole list requires this one alert and no second one from the cancelling.
        EXPECT_EQ(AlertTexts(), std::vector<std::string>{c.alert}) << c.name;
        EXPECT_EQ(Questions(), 0u) << c.name;
    }
}

} // namespace
