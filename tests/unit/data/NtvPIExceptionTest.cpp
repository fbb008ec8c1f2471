/*
 * The failure family: the first failure of a command is the one kept, and Report shows
 * the string-table text formatted with each kind's arguments.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPICreateEDataFailed.h"
#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/data/NtvPISaveEDataFailed.h"
#include "plugin/data/NtvPISerialVersionError.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

// These tests revolve around one pending failure that the NtvPIException statics share. Raise
// fills it only when it is empty, FailStep may replace it, and the report and discard calls show
// or empty it. Each test expects to start with nothing pending.
class NtvPIExceptionTest : public NtvPluginFixture {};

TEST_F(NtvPIExceptionTest, OnlyTheFirstFailureIsKeptAndReported)
{
    EXPECT_FALSE(NtvPIException::HasPending());
    // Both failures are temporaries that die at the end of their statement, so what stays pending
    // must be a copy. The second Raise finds the slot taken and is dropped.
    NtvPIAppError("First::Op", "first").Raise();
    NtvPISaveEDataFailed("Second::Op", 0x534F4D53).Raise();
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "First::Op");
    EXPECT_EQ(NtvPIException::Pending()->Flag(), 1);

    NtvPIException::ReportAndDiscardPending();
    EXPECT_FALSE(NtvPIException::HasPending());
    ASSERT_EQ(AlertTexts().size(), 1u);
    EXPECT_EQ(AlertTexts()[0], "Internal Application Error at First::Op->first");
    EXPECT_EQ(Host().Alerts()[0].kind, 0);
    EXPECT_EQ(Host().Alerts()[0].stringId, 0);

    /* Once discarded, the next failure is kept again; discarding shows nothing. */
    NtvPILoadEDataFailed("Third::Op", 0x534F4D53).Raise();
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "Third::Op");
    // With nothing pending, ReportPending shows no alert, so the count stays at the 1 from the
    // first report.
    NtvPIException::DiscardPending();
    NtvPIException::ReportPending();
    EXPECT_EQ(AlertTexts().size(), 1u);
}

/* A step's own failure replaces what its failing call raised, but never a failure that
 * was pending before the step began. */
TEST_F(NtvPIExceptionTest, AStepsFailureReplacesOnlyWhatTheStepRaised)
{
    // The pending failure is remembered before the step, here null. FailStep compares it with what
    // is pending afterwards: a difference means the step's own call raised the failure, so it may
    // be replaced.
    const NtvPIException *before = NtvPIException::Pending();
    NtvPILoadEDataFailed("Call::Inside", 0x534F4D53).Raise();
    NtvPIException::FailStep(NtvPIAppError("Step::Op", "step"), before);
    ASSERT_TRUE(NtvPIException::FailurePending());
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "Step::Op");

    // This time Step::Op is already pending before the step and still is afterwards, so the older
    // failure wins and Later::Op is dropped.
    before = NtvPIException::Pending();
    NtvPIException::FailStep(NtvPIAppError("Later::Op", "later"), before);
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "Step::Op");

    // Reporting this way also empties the slot, as the next check shows.
    NtvPIException::ReportPendingFailure();
    EXPECT_FALSE(NtvPIException::HasPending());
    ASSERT_EQ(AlertTexts().size(), 1u);
    EXPECT_EQ(AlertTexts()[0], "Internal Application Error at Step::Op->step");
}

// One kind of failure with its string-table number and the full text expected in the alert. The
// exception is held by shared_ptr so that the case can be copied by the test framework without
// slicing the derived object.
struct ReportCase {
    const char *name;
    std::shared_ptr<NtvPIException> exception;
    int32_t messageID;
    std::string text;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ReportCase &c, std::ostream *os)
{
    *os << c.name;
}

class NtvPIReportTest : public NtvPluginFixture, public ::testing::WithParamInterface<ReportCase> {};

// Raising and reporting go through the pending slot as in a real command, so the text is checked
// after the failure has been copied.
TEST_P(NtvPIReportTest, ReportShowsTheFormattedStringTableText)
{
    const ReportCase &c = GetParam();
    EXPECT_EQ(c.exception->MessageID(), c.messageID);
    c.exception->Raise();
    NtvPIException::ReportPending();
    ASSERT_EQ(AlertTexts().size(), 1u);
    EXPECT_EQ(AlertTexts()[0], c.text);
}

// The name has 55 characters. Keeping 49 drops the last six, so the cut text ends in "NameIn".
const std::string kLongLocation = "NtvPIStaffOther::SomeOperationWithAVeryLongNameIndeed()";
const std::string kCut49 = kLongLocation.substr(0, 49);

// A tag is shown as its four bytes, highest first: 0x534F4D53 gives 53 4F 4D 53, or SOMS. A byte
// that is not printable goes through unchanged, as 0x02 does in the save case. The two last cases
// exceed the limits of 49 characters for a location and 255 for a message.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NtvPIReportTest,
    ::testing::Values(
        ReportCase{"AppError", std::make_shared<NtvPIAppError>("NtvPIScorePref::Create", "A Score Pref cannot be created."),
                   29999, "Internal Application Error at NtvPIScorePref::Create->A Score Pref cannot be created."},
        ReportCase{"LoadFailed", std::make_shared<NtvPILoadEDataFailed>("NtvPIMeas::NtvPIMeas", 0x534F4D53u), 29998,
                   "NtvPIMeas::NtvPIMeas->Unable to load Score Data. EXTAG is 'SOMS'."},
        ReportCase{"CreateFailed", std::make_shared<NtvPICreateEDataFailed>("NtvPIScoreData::Create", 0x53444E47u),
                   29997, "NtvPIScoreData::Create->Unable to create Score Data. EXTAG is 'SDNG'."},
        ReportCase{"SaveFailed", std::make_shared<NtvPISaveEDataFailed>("NtvPIScoreData::Save", 0x4F025353u), 29996,
                   std::string("NtvPIScoreData::Save->Unable to save Score Data. EXTAG is 'O\x02SS'.")},
        ReportCase{"SerialVersion", std::make_shared<NtvPISerialVersionError>("NtvPISerializableObject::PutSerialized"),
                   29989,
                   "NtvPISerializableObject::PutSerialized->Stored item is not compatible with this version of "
                   "Tamsel Plug-Ins."},
        ReportCase{"LocationCutTo49", std::make_shared<NtvPILoadEDataFailed>(kLongLocation.c_str(), 0x534F4D53u), 29998,
                   kCut49 + "->Unable to load Score Data. EXTAG is 'SOMS'."},
        ReportCase{"MessageCutTo255", std::make_shared<NtvPIAppError>("A::B", std::string(300, 'm').c_str()), 29999,
                   "Internal Application Error at A::B->" + std::string(255, 'm')}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NtvPIExceptionTest, CutTextsStayTerminated)
{
    // The 400-character string is gone after this statement, so the error must hold its own copy.
    // Building a std::string from that copy reads up to the terminator, which makes the lengths
    // below a check on termination too.
    NtvPIAppError error(kLongLocation.c_str(), std::string(400, 'x').c_str());
    EXPECT_EQ(std::string(error.Location()), kCut49);
    EXPECT_EQ(std::string(error.Message()).size(), 255u);
    // The caller owns what Clone returns. The dynamic_cast proves that the copy kept its derived
    // type, which the static_cast after it relies on.
    std::unique_ptr<NtvPIException> clone(error.Clone());
    ASSERT_NE(dynamic_cast<NtvPIAppError *>(clone.get()), nullptr);
    EXPECT_EQ(std::string(static_cast<NtvPIAppError *>(clone.get())->Message()), std::string(255, 'x'));
}

} // namespace
