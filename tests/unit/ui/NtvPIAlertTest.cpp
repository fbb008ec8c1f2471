/*
 * The alert: its buttons by type, the "Do not show again." box and the remembered
 * answer in record "CKAT", shown through the host stand-in and answered by its
 * responder.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/ui/NtvPIAlert.h"
#include "tests/support/NtvPlainCommand.h"
#include "tests/support/NtvSettingsFixture.h"
#include "tests/unit/settings/RegistryScratch.h"

namespace {

// Asks alerts with scripted clicks and checks both the answer returned and the registry record
// left behind. The record is four bytes, a hidden flag and then the remembered answer, each low
// byte first: {1, 0, 7, 0} is hidden with answer 7. One parameterised suite goes from clicks to
// the record, the other from a stored record to what an alert makes of it. The remaining tests
// cover repeated questions, button texts, an invalid type and message formatting.
constexpr int32_t kQuestionId = 21402; // a yes/no question of the string table
const std::string kGroup = "Dont Show Again Alert";

using Bytes = std::vector<uint8_t>;

class AlertTest : public NtvSettingsFixture {
protected:
    /* Asks through the command base (NtvPI::AlertUser) with the responder's actions;
     * an alert that was not shown leaves them untaken, and they go. */
    int16_t Ask(int16_t type, int32_t id, const std::vector<NtvHostAction> &actions) {
        Host().QueueActions(actions);
        // The command lives only for this call, and whatever it left pending is discarded with it.
        // A test that looks at pending exceptions has to hold its own command.
        NtvPlainCommand command;
        const int16_t answer = command.AlertUser(type, id);
        // A hidden alert takes no action; a press left in the queue would answer the next alert
        // shown in the same test.
        while (Host().TakeAction()) {
        }
        return answer;
    }
    std::optional<Bytes> Record(int32_t id) {
        return scratch::ReadValue(scratch::Group(kGroup), "CKAT" + std::to_string(id));
    }
    // Writes the bytes as given, at any length, so a test can plant short or overlong records. It
    // has to run before the alert that should read them is made.
    void StoreRecord(int32_t id, const Bytes &bytes) {
        scratch::WriteValue(scratch::Group(kGroup), "CKAT" + std::to_string(id), bytes);
    }
    size_t Shown() const { return NtvHost::Get().DialogLog().size(); }
};

/* One showing: the type, the user's clicks, the answer and the record left behind. */
struct AnswerCase {
    const char *name;
    // 4 asks Yes or No, 1 offers OK and Cancel, 0 offers OK alone.
    int16_t type;
    std::vector<NtvHostAction> actions;
    // 6 is Yes, 7 No, 1 OK, 2 Cancel, and 0 means the close box ended the alert.
    int16_t answer;
    Bytes record;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const AnswerCase &c, std::ostream *out) {
    *out << c.name;
}

class AlertAnswers : public AlertTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AlertAnswers, AnswerAndRecord) {
    const AnswerCase &c = GetParam();
    EXPECT_EQ(c.answer, Ask(c.type, kQuestionId, c.actions));
    // An empty optional never equals a byte vector, so this also fails when no record was written.
    EXPECT_EQ(c.record, Record(kQuestionId));
    EXPECT_EQ(1u, Shown());
}

// These are control ids, not meanings: on a type 4 alert, kOK presses Yes and kCancel presses No.
const NtvHostAction kTick = NtvHostAction::Press(4);
const NtvHostAction kOK = NtvHostAction::Press(1);
const NtvHostAction kCancel = NtvHostAction::Press(2);

// A tick is stored only with a real answer. On type 4, No is one, so tick and No leave {1, 0, 7,
// 0}. Cancel on type 1 and the close box are not: the flag stays 0 and the answer stays at the
// type's default, 6 for type 4 and 1 for types 0 and 1. A second tick takes the first one back.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlertAnswers,
    ::testing::Values(AnswerCase{"YesNoTickedNo", 4, {kTick, kCancel}, 7, {1, 0, 7, 0}},
                      AnswerCase{"YesNoYes", 4, {kOK}, 6, {0, 0, 6, 0}},
                      AnswerCase{"YesNoTickedTwiceYes", 4, {kTick, kTick, kOK}, 6, {0, 0, 6, 0}},
                      AnswerCase{"OKCancelTickedCancel", 1, {kTick, kCancel}, 2, {0, 0, 1, 0}},
                      AnswerCase{"OKAlone", 0, {kOK}, 1, {0, 0, 1, 0}},
                      AnswerCase{"CloseBoxOnQuestion", 4, {NtvHostAction::CloseBox()}, 0, {0, 0, 6, 0}},
                      AnswerCase{"TickedThenCloseBox", 1, {kTick, NtvHostAction::CloseBox()}, 0, {0, 0, 1, 0}}),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return info.param.name; });

TEST_F(AlertTest, AHiddenAnswerIsReturnedWithoutShowing) {
    ASSERT_EQ(7, Ask(4, kQuestionId, {kTick, kCancel}));
    // The press offered here would answer 6, so the 7 can only come from the record.
    EXPECT_EQ(7, Ask(4, kQuestionId, {kOK}));
    EXPECT_EQ(1u, Shown());
}

TEST_F(AlertTest, CancelKeepsTheRecordAsItWas) {
    // The two extra bytes show whether the old value is kept whole or written anew.
    StoreRecord(kQuestionId, {0, 0, 1, 0, 9, 9});
    EXPECT_EQ(2, Ask(1, kQuestionId, {kTick, kCancel}));
    EXPECT_EQ((Bytes{0, 0, 1, 0}), Record(kQuestionId)); // rewritten in its 4-byte form only
}

/* Stored records of every length: whether the alert is hidden and what it answers. */
struct StoredCase {
    const char *name;
    Bytes stored;
    int16_t type;
    bool hidden;
    // What RememberedAnswer gives; no alert is shown in this suite.
    int16_t answer;
};

void PrintTo(const StoredCase &c, std::ostream *out) {
    *out << c.name;
}

class AlertStored : public AlertTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(AlertStored, ReadWithoutOverrun) {
    const StoredCase &c = GetParam();
    StoreRecord(kQuestionId, c.stored);
    int16_t answer = -1;
    {
        // The alert is only constructed and asked. The inner block destroys it before the record
        // is read back, so the check below sees what it left when it went.
        NtvPIAlert alert(nullptr, kQuestionId, c.type, NtvPIAlert::kResourceId, NtvPIAlert::kGroup);
        EXPECT_EQ(c.hidden, alert.Hidden() != 0);
        answer = alert.RememberedAnswer();
    }
    EXPECT_EQ(c.answer, answer);
    auto record = Record(kQuestionId);
    ASSERT_TRUE(record);
    EXPECT_EQ(4u, record->size()); // every alert leaves its 4-byte record
}

// Bytes that are not stored fall back to defaults: {1, 0} is hidden and answers 6 for type 4 but 1
// for type 1, and {1, 0, 7} still reads as 7. Bytes past the fourth are ignored. An empty record
// is not hidden, and a record that is not hidden still keeps its answer, 7 in the last row.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlertStored,
    ::testing::Values(StoredCase{"TwoBytesHidden", {1, 0}, 4, true, 6},
                      StoredCase{"TwoBytesOKType", {1, 0}, 1, true, 1},
                      StoredCase{"OneByte", {1}, 4, true, 6},
                      StoredCase{"ThreeBytes", {1, 0, 7}, 4, true, 7},
                      StoredCase{"Full", {1, 0, 7, 0}, 4, true, 7},
                      StoredCase{"Longer", {1, 0, 7, 0, 0xFF, 0xFF, 0xFF}, 4, true, 7},
                      StoredCase{"Empty", {}, 4, false, 6},
                      StoredCase{"NotHidden", {0, 0, 7, 0}, 4, false, 7}),
    [](const ::testing::TestParamInfo<StoredCase> &info) { return info.param.name; });

TEST_F(AlertTest, QuestionsShowYesAndNoAndOKAlertsHideCancel) {
    struct Case {
        int16_t type;
        std::string okText;
    };
    // All rows ask the same question id. That works because no row ticks the box, so no record
    // hides the next showing.
    for (const Case &c : {Case{4, "Yes"}, Case{0, "OK"}, Case{1, "OK"}}) {
        const size_t before = Shown();
        Ask(c.type, kQuestionId, {kOK});
        ASSERT_EQ(before + 1, Shown());
        const NtvHostDialogRecord &shown = Host().DialogLog().back();
        EXPECT_EQ(c.okText, shown.buttonText) << c.type;
        EXPECT_EQ("Notavia", shown.caption);
        EXPECT_EQ(std::string("The first measure you selected is not at the beginning of a system. Do you wish to "
                              "process the first measure of this system?"),
                  shown.text);
    }
}

TEST_F(AlertTest, AnInvalidTypeIsReportedLaterAndTheAlertStillWorks) {
    // The command is kept: a command going away discards what is pending.
    NtvPlainCommand command;
    Host().QueueActions({kOK});
    // Type 3 is none of the known types, yet pressing the first button still answers 1, as OK
    // does. The error waits as a pending exception instead of interrupting the call.
    EXPECT_EQ(1, command.AlertUser(3, kQuestionId));
    ASSERT_TRUE(NtvPIException::HasPending());
    NtvPIException::ReportAndDiscardPending();
    // The whole list is compared: the report is there exactly once, and the question itself is not
    // in it.
    EXPECT_EQ((std::vector<std::string>{"Internal Application Error at NtvPIAlert::OnInitializeWindow->Invalid Alert "
                                        "Type."}),
              AlertTexts());
}

void Format(NtvPIAlert &alert, ...) {
    va_list args;
    va_start(args, alert);
    alert.ApplyFormat(args);
    va_end(args);
}

TEST_F(AlertTest, MessagesAreFormattedAndCut) {
    // String 29993 carries "%s" and three "%d".
    NtvPIAlert alert(nullptr, 29993, 0, NtvPIAlert::kResourceId, NtvPIAlert::kGroup);
    // The arguments must match the string's conversions in order and type, since variadic
    // arguments are not checked.
    Format(alert, "Here", 3, 12, 1);
    EXPECT_STREQ("Here->Unable to get Measure Metrics for Inst 3, Meas 12, Layer 1", alert.Message());

    const std::string longText(2000, 'x');
    NtvPIAlert cut(nullptr, 29999, 0, NtvPIAlert::kResourceId, NtvPIAlert::kGroup);
    Format(cut, longText.c_str(), "y");
    // 1023 characters and the terminating zero fill 1024 bytes; the rest of the 2000 is dropped.
    EXPECT_EQ(1023u, std::strlen(cut.Message()));

    NtvPIAlert unknown(nullptr, 1234, 0, NtvPIAlert::kResourceId, NtvPIAlert::kGroup);
    // An id without a string gives an empty message, not a null pointer, which EXPECT_STREQ would
    // tell apart.
    EXPECT_STREQ("", unknown.Message());
}

} // namespace
