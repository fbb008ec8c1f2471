/*
 * The command base: the invocation sequence, the initial checks (saved setting,
 * Shift, work region), the questions about processing all documents, and the text
 * that names the command's edit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/command/Longtitle.h"
#include "plugin/model/NtvPIMetricsCache.h"
#include "plugin/shell/NtvPI.h"
#include "tests/support/NtvSavedSettingRecord.h"
#include "tests/support/NtvSettingsFixture.h"
#include "tests/unit/settings/RegistryScratch.h"
#include "winapi/NtvWinStandIn.h"

namespace {

// Saved settings of the command are numbered from here: ordinal 1 is record 21401.
constexpr int16_t kCommandID = 21400;
/* Question ids of the probe command (any string-table ids will do). */
constexpr int16_t kOneDoc = 29987;
constexpr int16_t kAllDocs = 29986;
constexpr int16_t kSelectionAllDocs = 29985;

/* A command that records its steps and declares the questions a test gives it. */
class ProbeCommand : public NtvPI {
public:
    // The menu index selects the saved setting: 0 is the plain command, and n uses the record
    // kCommandID + n.
    explicit ProbeCommand(int16_t menuIndex = 0) : NtvPI(nullptr, kCommandID, menuIndex) {}

    const char *GetPluginName() override { return "Probe"; }
    void ReadConfig() override { steps.push_back("read"); }
    void WriteConfig() override { steps.push_back("write"); }
    // A result of 0 stands for a cancelled dialog and makes Invoke stop before it writes or
    // processes anything.
    int DoDialog(NtvHostRegion *, NtvHostRegion *) override {
        steps.push_back("dialog");
        return dialogResult;
    }
    int ProcessCommand(NtvHostRegion *, NtvHostRegion *) override {
        steps.push_back("process");
        return 1;
    }
    // An id of 0 declares no question, so a probe left at its defaults asks nothing and
    // CheckNoSelection() lets it go on.
    int16_t GetNoSelectionOneDocAlertID() override { return oneDoc; }
    int16_t GetNoSelectionAllDocsAlertID() override { return allDocs; }
    int16_t GetSelectionAllDocsAlertID() override { return selectionAllDocs; }

    // Each override appends its word when it is called, so comparing this list checks both which
    // steps ran and their order.
    std::vector<std::string> steps;
    int dialogResult = 1;
    int16_t oneDoc = 0;
    int16_t allDocs = 0;
    int16_t selectionAllDocs = 0;
};

class CommandTest : public NtvSavedSettingsFixture {
protected:
    void SetUp() override {
        // The base setup comes before the document is changed. The region is taken last, so that
        // it covers all 20 measures.
        NtvSavedSettingsFixture::SetUp();
        Doc().SetMeasureCount(20);
        // Slots count from 1, so slot 2 of list 0 is staff 2.
        Doc().SetStaffList(0, {1, 2, 3});
        m_document = Doc().DocumentRegion();
    }
    void TearDown() override {
#ifndef _WIN32
        NtvWinSetShift(false);
#endif
        NtvSavedSettingsFixture::TearDown();
    }
    void StoreSaved(int ordinal, const std::vector<uint8_t> &bytes) {
        scratch::WriteValue(scratch::Group("Save Settings"), "TSSC" + std::to_string(kCommandID + ordinal), bytes);
    }
    /* A selection of slots 1 to 2 of list 0 over the measures given. */
    static NtvHostRegion Selection(int16_t first, int16_t last) {
        NtvHostRegion region;
        // Tests compare regions with memcmp, which also sees padding bytes, so the struct is
        // cleared before its fields are set.
        std::memset(&region, 0, sizeof region);
        region.start = {0, 1, first, 0};
        // NTV_END_OF_MEASURE makes the region take in the last measure completely.
        region.end = {0, 2, last, NTV_END_OF_MEASURE};
        return region;
    }
    /* Remembers an answer as if the user had ticked "Do not show again.". */
    void Remember(int16_t id, int16_t answer) {
        // The record is two little-endian 16-bit numbers, first the hidden mark and then the
        // answer: a remembered no (7) is 01 00 07 00. Only the low byte of the answer is stored.
        scratch::WriteValue(scratch::Group("Dont Show Again Alert"), "CKAT" + std::to_string(id),
                            {1, 0, static_cast<uint8_t>(answer), 0});
    }
    // The log keeps growing during a test, so a test that loops has to compare with an earlier
    // count.
    size_t Shown() const { return NtvHost::Get().DialogLog().size(); }

    NtvHostRegion m_document;
};

TEST_F(CommandTest, InvokeRunsTheStepsInOrder) {
    ProbeCommand command;
    EXPECT_EQ(1, command.Invoke(nullptr, &m_document));
    // The settings are written before the command processes, so a failure while processing would
    // not lose what the user chose.
    EXPECT_EQ((std::vector<std::string>{"read", "dialog", "write", "process"}), command.steps);

    ProbeCommand cancelled;
    cancelled.dialogResult = 0;
    EXPECT_EQ(0, cancelled.Invoke(nullptr, &m_document));
    // After a cancel neither the stored settings nor the document is touched.
    EXPECT_EQ((std::vector<std::string>{"read", "dialog"}), cancelled.steps);
}

TEST_F(CommandTest, ASavedSettingGivesItsNameAndFlag) {
    StoreSaved(1, SavedSettingRecord("Winds only", {.flag = 1}));
    // The 128 characters fill the name field, which leaves no room for a terminator in the record.
    StoreSaved(2, SavedSettingRecord(std::string(128, 'w'))); // a name without terminator
    ProbeCommand first(1);
    EXPECT_EQ(1, first.Invoke(nullptr, &m_document));
    EXPECT_EQ(1, first.SettingsIndex());
    EXPECT_STREQ("Winds only", first.SettingsName());
    EXPECT_EQ(1, first.SettingsFlag());
    // A settings flag of 1 drops the write step and leaves the other steps as they are.
    EXPECT_EQ((std::vector<std::string>{"read", "dialog", "process"}), first.steps); // flag 1: no write

    ProbeCommand second(2);
    EXPECT_EQ(1, second.Invoke(nullptr, &m_document));
    // The command keeps 127 characters and a terminator, one character fewer than the record
    // holds.
    EXPECT_EQ(std::string(127, 'w'), second.SettingsName());
    EXPECT_EQ(0, second.SettingsFlag());

    ProbeCommand plain(0);
    plain.Invoke(nullptr, &m_document);
    EXPECT_EQ(0, plain.SettingsIndex());
    EXPECT_STREQ("", plain.SettingsName());
}

TEST_F(CommandTest, InitialChecksStartWithAnEmptyMeasurementCache) {
    // Fills the cache first and asserts that it took, since an already empty cache would let the
    // checks below pass without proving anything.
    NtvPIMetricsCache::SpecPartExtractionCmper(static_cast<int16_t>(DocumentId()));
    ASSERT_EQ(DocumentId(), NtvPIMetricsCache::CachedDocument());
    ProbeCommand command;
    ASSERT_EQ(1, command.CheckInitialConditions(nullptr, &m_document));
    // Document 0 and list -1 are the empty state. Values measured before this invocation can then
    // not be taken for current ones.
    EXPECT_EQ(0, NtvPIMetricsCache::CachedDocument());
    EXPECT_EQ(-1, NtvPIMetricsCache::CachedList());
}

TEST_F(CommandTest, AGoneSavedSettingStopsWithOneMessage) {
    ProbeCommand command(3);
    EXPECT_EQ(0, command.Invoke(nullptr, &m_document));
    // The saved setting is looked up before ReadConfig, so a missing one ends the command before
    // its first step.
    EXPECT_TRUE(command.steps.empty());
    EXPECT_EQ((std::vector<std::string>{"Internal Application Error at NtvPI::Invoke->Saved settings for menu "
                                        "item not found."}),
              AlertTexts());
    EXPECT_FALSE(NtvPIException::HasPending());
}

#ifndef _WIN32
TEST_F(CommandTest, ShiftInvertsTheSettingsFlag) {
    StoreSaved(1, SavedSettingRecord("Flagged", {.flag = 1}));
    NtvWinSetShift(true);
    ProbeCommand plain(0);
    plain.Invoke(nullptr, &m_document);
    // Shift turns the plain command's 0 into 1, so this run does not write its settings.
    EXPECT_EQ(1, plain.SettingsFlag());
    EXPECT_EQ((std::vector<std::string>{"read", "dialog", "process"}), plain.steps);

    ProbeCommand saved(1);
    saved.Invoke(nullptr, &m_document);
    // The record's own flag of 1 becomes 0, which brings the write step back.
    EXPECT_EQ(0, saved.SettingsFlag());
    EXPECT_EQ((std::vector<std::string>{"read", "dialog", "write", "process"}), saved.steps);
}
#endif

TEST_F(CommandTest, TheWorkRegionComesFromTheSelectionOrTheDocument) {
    struct Case {
        const char *name;
        bool selected;
        int16_t first;
        int16_t last;
        int16_t allMeasures;
        int16_t noSelection;
    };
    // AllMeasures is 1 only when the region runs from measure 1 to 20, the document's last. 3 to
    // 20 misses the start and 1 to 19 misses the end. With no selection the document region is
    // used, which counts as all measures.
    for (const Case &c : {Case{"none", false, 0, 0, 1, 1}, Case{"whole", true, 1, 20, 1, 0},
                          Case{"part", true, 3, 20, 0, 0}, Case{"start", true, 1, 19, 0, 0}}) {
        ProbeCommand command;
        NtvHostRegion selection = Selection(c.first, c.last);
        // A null selection is how the command learns that nothing is selected.
        command.GetWorkRegion(c.selected ? &selection : nullptr, &m_document);
        const NtvHostRegion expected = c.selected ? selection : m_document;
        EXPECT_EQ(0, std::memcmp(&expected, &command.WorkRegion(), sizeof expected)) << c.name;
        EXPECT_EQ(c.allMeasures, command.AllMeasures()) << c.name;
        EXPECT_EQ(c.noSelection, command.NoSelection()) << c.name;
    }
    ProbeCommand nothing;
    NtvHostRegion selection = Selection(2, 3);
    // Without a document region the selection is not used either, and the work region stays all
    // zeros.
    nothing.GetWorkRegion(&selection, nullptr);
    const NtvHostRegion zero = {};
    EXPECT_EQ(0, std::memcmp(&zero, &nothing.WorkRegion(), sizeof zero));
}

TEST_F(CommandTest, ASelectionAcrossStaffListsIsTakenInListZero) {
    Doc().SetStaffList(5, {2, 3});
    NtvHostRegion selection = Selection(4, 6);
    // The same slot number means different staves in different lists, so ends in two lists can't
    // be compared directly. Here both ends are staff 2, which list 0 also holds, and the region is
    // expressed in list 0 with its measures 4 to 6 kept.
    selection.start.list = 5; // slot 1 of list 5 is staff 2
    selection.end.list = 0;   // slot 2 of list 0 is staff 2
    ProbeCommand command;
    command.GetWorkRegion(&selection, &m_document);
    EXPECT_EQ(0, command.WorkRegion().start.list);
    EXPECT_EQ(0, command.WorkRegion().end.list);
    EXPECT_EQ(4, command.WorkRegion().start.measure);
    EXPECT_EQ(6, command.WorkRegion().end.measure);
    EXPECT_EQ(0, command.NoSelection());
}

TEST_F(CommandTest, AllDocumentsNeedAnIdANewEnoughHostAndTwoDocuments) {
    ProbeCommand command;
    // All three conditions are needed. The last three calls start from the case that succeeds and
    // take away one condition each, the id and then the host version.
    EXPECT_EQ(0, command.CanAllDocumentsBeProcessed(kAllDocs)); // one document
    AddDocument();
    EXPECT_EQ(1, command.CanAllDocumentsBeProcessed(kAllDocs));
    EXPECT_EQ(0, command.CanAllDocumentsBeProcessed(0));
    NtvPIModule::SetHostVersion(0x07000000);
    EXPECT_EQ(0, command.CanAllDocumentsBeProcessed(kAllDocs));
}

/* The questions of CheckNoSelection: documents open, what is selected, the ids the
 * command declares, the user's answers in order (6 yes, 7 no), and the outcome. */
struct QuestionCase {
    const char *name;
    int documents;
    bool selected;
    int16_t oneDoc;
    int16_t allDocs;
    int16_t selectionAllDocs;
    std::vector<int> answers;
    int result;
    // The expected AllDocuments() after the questions, checked apart from the result because the
    // two can disagree.
    int16_t allDocuments;
};

void PrintTo(const QuestionCase &c, std::ostream *out) {
    *out << c.name;
}

class CommandQuestions : public CommandTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(CommandQuestions, AskedAndAnswered) {
    const QuestionCase &c = GetParam();
    // Starts at 1 because the fixture has already opened one document.
    for (int i = 1; i < c.documents; ++i) {
        AddDocument();
    }
    for (int answer : c.answers) {
        // Button 1 is yes and button 2 is no. The answers are queued before any question is asked
        // and are used up in order.
        Host().QueueAction(NtvHostAction::Press(answer == 6 ? 1 : 2));
    }
    ProbeCommand command;
    command.oneDoc = c.oneDoc;
    command.allDocs = c.allDocs;
    command.selectionAllDocs = c.selectionAllDocs;
    NtvHostRegion selection = Selection(1, 20);
    command.GetWorkRegion(c.selected ? &selection : nullptr, &m_document);
    EXPECT_EQ(c.result, command.CheckNoSelection());
    EXPECT_EQ(c.allDocuments, command.AllDocuments());
    // Each queued answer must meet exactly one dialog. The empty queue below shows that no
    // expected question was left out.
    EXPECT_EQ(c.answers.size(), Shown());
    EXPECT_EQ(0u, Host().PendingActions());
}

// A declared id is not enough for a question: with one document open the all-documents question is
// skipped. A no to it leads to the one-document question if that has an id, and otherwise the
// command goes on with the current document. In AllNoThenOneNo the result is 0 while
// AllDocuments() is 1, so that flag means something only when the result is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandQuestions,
    ::testing::Values(
        QuestionCase{"NoIdsNoSelection", 2, false, 0, 0, 0, {}, 1, 0},
        QuestionCase{"NoIdsSelection", 2, true, 0, 0, 0, {}, 1, 0},
        QuestionCase{"SelectionAllDocsYes", 2, true, kOneDoc, kAllDocs, kSelectionAllDocs, {6}, 1, 1},
        QuestionCase{"SelectionAllDocsNo", 2, true, kOneDoc, kAllDocs, kSelectionAllDocs, {7}, 1, 0},
        QuestionCase{"SelectionOneDocument", 1, true, kOneDoc, kAllDocs, kSelectionAllDocs, {}, 1, 0},
        QuestionCase{"OneDocumentYes", 1, false, kOneDoc, kAllDocs, 0, {6}, 1, 0},
        QuestionCase{"OneDocumentNo", 1, false, kOneDoc, kAllDocs, 0, {7}, 0, 0},
        QuestionCase{"AllDocumentsYes", 2, false, kOneDoc, kAllDocs, 0, {6}, 1, 1},
        QuestionCase{"AllNoThenOneNo", 2, false, kOneDoc, kAllDocs, 0, {7, 7}, 0, 1},
        QuestionCase{"AllNoThenOneYes", 2, false, kOneDoc, kAllDocs, 0, {7, 6}, 1, 0},
        QuestionCase{"AllNoWithoutOneDocId", 2, false, 0, kAllDocs, 0, {7}, 1, 0}),
    [](const ::testing::TestParamInfo<QuestionCase> &info) { return info.param.name; });

TEST_F(CommandTest, OlderHostsForgetAHiddenNoAndAskAgain) {
    for (uint32_t version : {0x06000000u, 0x06010000u}) {
        NtvPIModule::SetHostVersion(version);
        // Stored again for each version, because the older host's pass replaces or drops the
        // remembered no.
        Remember(kOneDoc, 7);
        Host().QueueAction(NtvHostAction::Press(1)); // yes, when asked
        // The log still holds the dialog of the first pass, so the count is taken anew each time.
        const size_t before = Shown();
        ProbeCommand command;
        command.oneDoc = kOneDoc;
        command.GetWorkRegion(nullptr, &m_document);
        const bool older = version < 0x06010000u;
        // At 0x06000000 the remembered no is dropped, the question appears, and the queued yes
        // gives 1. At 0x06010000 the no holds, which gives 0 without a dialog.
        EXPECT_EQ(older ? 1 : 0, command.CheckNoSelection()) << std::hex << version;
        EXPECT_EQ(older ? before + 1 : before, Shown()) << std::hex << version;
        // The newer host asks nothing and leaves the queued press unused. It is removed here so
        // that it cannot answer a later dialog.
        while (Host().TakeAction()) {
        }
    }
}

TEST_F(CommandTest, AlertUserFormatsAndRemembers) {
    // Button 4 ticks the box that hides the question from then on, and button 2 then answers no,
    // which AlertUser returns as 7.
    Host().QueueActions({NtvHostAction::Press(4), NtvHostAction::Press(2)});
    ProbeCommand command;
    // The three numbers fill the string-table text in order, instrument 3, measure 12 and layer 1,
    // and the location goes in front with an arrow.
    EXPECT_EQ(7, command.AlertUser(4, 29993, "Here", 3, 12, 1));
    ASSERT_EQ(1u, Shown());
    EXPECT_EQ("Here->Unable to get Measure Metrics for Inst 3, Meas 12, Layer 1", Host().DialogLog()[0].text);

    int16_t answer = 0;
    EXPECT_EQ(1, command.GetHiddenAlertAnswer(4, 29993, &answer));
    EXPECT_EQ(7, answer);
    // Answered from the registry: the same 7 comes back and the count of dialogs stays at 1.
    EXPECT_EQ(7, command.AlertUser(4, 29993, "Here", 3, 12, 1));
    EXPECT_EQ(1u, Shown());

    answer = 0;
    // No answer is stored for this id. The call returns 0, leaves the output alone, and also
    // writes a default entry with the hidden mark 0 and the answer 6, so a query is not free of
    // side effects.
    EXPECT_EQ(0, command.GetHiddenAlertAnswer(4, 29992, &answer));
    EXPECT_EQ(0, answer);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 6, 0}),
              scratch::ReadValue(scratch::Group("Dont Show Again Alert"), "CKAT29992"));
}

TEST_F(CommandTest, TheEditDescriptionNamesTheCommandAndItsMeasures) {
    struct Case {
        const char *name;
        int16_t length;
        int16_t first;
        int16_t last;
        int stringId;
        const char *expected;
    };
    // The length includes the terminator: 3 bytes hold "Pr", and 1 byte holds only the empty
    // string. "Probe 12-15" needs 12 bytes, so with 10 the end is dropped whole and "Probe 12",
    // which needs 9, remains. Measure 40 lies beyond the document's 20, so only the start is
    // named. A nonzero string id takes its text in place of the plugin name.
    for (const Case &c : {Case{"range", 64, 12, 15, 0, "Probe 12-15"},
                          Case{"oneMeasure", 64, 12, 12, 0, "Probe 12"},
                          Case{"threeBytes", 3, 12, 15, 0, "Pr"},
                          Case{"roomForStartOnly", 10, 12, 15, 0, "Probe 12"},
                          Case{"stringId", 64, 3, 3, 20002, "No 3"},
                          Case{"missingEnd", 64, 3, 40, 0, "Probe 3"},
                          Case{"oneByte", 1, 3, 4, 0, ""}}) {
        ProbeCommand command;
        NtvHostRegion region = Selection(c.first, c.last);
        char buffer[64];
        // The marker bytes make a missing terminator show up in the string comparison.
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_STREQ(c.expected, command.GetEditDescription(buffer, c.length, &region, c.stringId)) << c.name;
        EXPECT_FALSE(NtvPIException::HasPending()) << c.name;
    }
}

TEST_F(CommandTest, ASavedSettingNamesTheEdit) {
    StoreSaved(1, SavedSettingRecord("Tutti"));
    ProbeCommand command(1);
    // This call loads the name of the saved setting. It must come before GetEditDescription, which
    // then puts "Tutti" where the plugin name would stand.
    ASSERT_EQ(1, command.CheckInitialConditions(nullptr, &m_document));
    NtvHostRegion region = Selection(2, 2);
    char buffer[64];
    EXPECT_STREQ("Tutti 2", command.GetEditDescription(buffer, sizeof buffer, &region, 0));
}

TEST_F(CommandTest, LongtitleKeepsTheDefaults) {
    Longtitle command(nullptr, 0);
    EXPECT_STREQ("Longtitle", command.GetPluginName());
    EXPECT_EQ(21400, command.CommandID());
    // With all three ids at 0 the command asks none of the questions about processing documents,
    // as in the NoIds cases above.
    EXPECT_EQ(0, command.GetNoSelectionOneDocAlertID());
    EXPECT_EQ(0, command.GetNoSelectionAllDocsAlertID());
    EXPECT_EQ(0, command.GetSelectionAllDocsAlertID());
    EXPECT_EQ(0, command.GetLastCommandIndex());
}

} // namespace
