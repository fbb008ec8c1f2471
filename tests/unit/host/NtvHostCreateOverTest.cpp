/* The mode in which a Create over a stored record is refused, as a host may refuse it. */
#include "tests/unit/host/NtvHostFixture.h"

namespace {

// Stores records with the host's refuse mode on, then off, and compares return codes, assigned
// keys and stored bytes. The mode belongs to the shared host, so the fixture puts the earlier
// value back after the test.
constexpr uint32_t kOther = NTV_TAG('O', 'T', 'H', 'R');

class HostCreateOver : public HostFixture {
protected:
    void TearDown() override
    {
        NtvHost::Get().SetRefuseCreateOver(m_before);
        HostFixture::TearDown();
    }
    // Initialised when the fixture is constructed, so it holds the mode from before the test body
    // changes it.
    const bool m_before = NtvHost::Get().RefusesCreateOver();
};

TEST_F(HostCreateOver, ACreateOverAStoredRecordIsRefusedAndTheOthersStillCreate)
{
    NtvHost::Get().SetRefuseCreateOver(true);
    const int32_t later = NtvHost::Get().NewDocument(NTV_VERSION_1100);
    EXPECT_TRUE(NtvHost::Get().Document(later)->RefusesCreateOver()) << "documents opened later take the mode";
    Doc().RawPut(kOther, {3, 0}, Filled(8, 50));
    const Bytes a = Filled(8, 1);

    int16_t taken[2] = {3, 0};
    EXPECT_EQ(FX_CreateEData(kOther, taken, a.data(), 8, 0), 0);
    EXPECT_EQ(LoadBytes(kOther, {3, 0}), Filled(8, 50));

    int16_t free[2] = {4, 0};
    EXPECT_EQ(FX_CreateEData(kOther, free, a.data(), 8, 0), 1);
    int16_t next[2] = {-1, 0};
    EXPECT_EQ(FX_CreateEData(kOther, next, a.data(), 8, 0), 1);
    // First keys 3 and 4 are taken by now, so -1 becomes 5.
    EXPECT_EQ(next[0], 5);
    int16_t appended[2] = {3, -1};
    EXPECT_EQ(FX_CreateEData(kOther, appended, a.data(), 8, 0), 1);
    EXPECT_EQ(appended[1], 1);

    // The document already open follows the switch too; taken still names {3, 0}.
    NtvHost::Get().SetRefuseCreateOver(false);
    EXPECT_EQ(FX_CreateEData(kOther, taken, a.data(), 8, 0), 1) << "without the mode the record is replaced";
    EXPECT_EQ(LoadBytes(kOther, {3, 0}), a);
}

} // namespace
