/*
 * Binding of the host functions, through a resolver of the test's own: each name is
 * looked up once, missing functions answer their defaults, hidden names count as
 * missing, and the edit nesting guards End and Cancel.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "plugin/data/NtvPIHost.h"

namespace {

using namespace NtvPIHost;

// Passed as the last argument of nearly all wrapper calls here; the fake functions ignore it.
constexpr int32_t kV = 0x0E000000;

/* What the fake host offers and what it saw. */
struct FakeHost {
    // Counts requests by name, also for names that are not offered, so a repeated search for a
    // missing function would show.
    std::map<std::string, int> lookups;
    std::map<std::string, int> calls;
    std::map<std::string, void *> offered;
    // The single name FakeHides reports as hidden.
    std::string hidden;
    int32_t startResult = 1;
};
// The host functions are plain function pointers without a context argument, so they reach the
// running test's state through this global.
FakeHost *g_fake = nullptr;

// Counts first and searches second, so a miss is counted like a hit; a name not offered gives
// null.
void *FakeResolve(const char *name)
{
    ++g_fake->lookups[name];
    auto it = g_fake->offered.find(name);
    return it == g_fake->offered.end() ? nullptr : it->second;
}

int32_t NTV_CALL FakeHides(const char *name)
{
    return g_fake->hidden == name ? 1 : 0;
}
// Adding 100 sets the answer apart from the default 0 of a missing function: slot 2 gives 102.
int32_t NTV_CALL FakeSlotToInst(int32_t slot, int32_t, int32_t)
{
    ++g_fake->calls["FX_SlotToInst"];
    return 100 + slot;
}
int32_t NTV_CALL FakeStart(const char *, int32_t)
{
    ++g_fake->calls["FX_StartNotaviaEdit"];
    return g_fake->startResult;
}
// Answers 7 so that a result from the host cannot be mistaken for the 1 that End gives by itself.
int32_t NTV_CALL FakeEnd(int32_t)
{
    ++g_fake->calls["FX_EndNotaviaEdit"];
    return 7;
}
void NTV_CALL FakeCancel(int32_t)
{
    ++g_fake->calls["FX_CancelNotaviaEdit"];
}

class NtvPIHostBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the resolver, because FakeResolve dereferences it on the first lookup.
        g_fake = &m_fake;
        SetResolver(&FakeResolve);
    }
    void TearDown() override
    {
        // The resolver goes first, so no lookup can reach FakeResolve once g_fake is null.
        SetResolver(nullptr);
        g_fake = nullptr;
    }
    // Changes the table only; a name that was already looked up keeps its outcome until
    // SetResolver is called again.
    void Offer(const char *name, void *function) { m_fake.offered[name] = function; }

    FakeHost m_fake;
};

struct DefaultCase {
    const char *name;
    std::function<int64_t()> call;
    // Wide enough to compare the wrappers' results through one type; pointer results are turned
    // into 0 or 1 in the lambda.
    int64_t expected;
};

TEST_F(NtvPIHostBinding, MissingFunctionsAnswerTheirDefaults)
{
    // These start values are markers: the checks after the loop compare some of them to show that
    // the defaults leave the arguments alone.
    int16_t keys[4] = {1, 0, 0, 0};
    char buffer[16] = {};
    int32_t size = 16;
    double value = 5.0;
    const DefaultCase cases[] = {
        {"FX_GetCurrentScoreDocument", [] { return FX_GetCurrentScoreDocument(kV); }, 0},
        {"FX_SetCurrentScoreDocument", [] { return FX_SetCurrentScoreDocument(2, kV); }, 0},
        {"FX_GetNextScoreDocument", [] { return FX_GetNextScoreDocument(0, kV); }, 0},
        {"FX_StartNotaviaEdit", [] { return FX_StartNotaviaEdit("x", kV); }, 0},
        {"FX_GetCurrentWindow", [] { return FX_GetCurrentWindow(kV) == nullptr ? 0 : 1; }, 0},
        {"FX_GetCurrentWindowInfo", [&] { return FX_GetCurrentWindowInfo(buffer, 0x0C000000); }, 0},
        {"FX_GetCurrentPartID", [] { return FX_GetCurrentPartID(kV); }, -1},
        {"FX_KillTimer", [] { return FX_KillTimer(nullptr, 1, kV); }, 0},
        /* required functions answer their failure value */
        {"FX_LoadEData", [&] { return FX_LoadEData(0x534F4D53, keys, buffer, &size, kV); }, 0},
        {"FX_SaveEData", [&] { return FX_SaveEData(0x534F4D53, keys, buffer, 16, kV); }, 0},
        {"FX_NextEData", [&] { return FX_NextEData(0x534F4D53, keys, buffer, 16, kV); }, 0},
        {"FX_AlertMessage", [] { return FX_AlertMessage(nullptr, 0, 0, "text", kV); }, 0},
        {"FX_SlotToInst", [] { return FX_SlotToInst(1, 0, kV); }, 0},
        {"FX_FontNameToNum", [] { return FX_FontNameToNum("Times", kV); }, 0},
        {"FX_GetDlgItemUser", [&] { return FX_GetDlgItemUser(nullptr, 1, 0, &value, kV); }, 0},
    };
    // EXPECT with the name attached lets the loop run through all cases and tell which one failed.
    for (const DefaultCase &c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.name;
    /* Nothing was written through the arguments of a missing function. */
    EXPECT_EQ(keys[0], 1);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(value, 5.0);
    /* The do-nothing functions do nothing, also when asked with no edit open. */
    FX_CancelNotaviaEdit(kV);
    // With no edit open End answers 1, not 0, so a caller without an edit sees success.
    EXPECT_EQ(FX_EndNotaviaEdit(kV), 1);
}

TEST_F(NtvPIHostBinding, EachNameIsLookedUpOnceFoundOrNot)
{
    Offer("FX_SlotToInst", reinterpret_cast<void *>(&FakeSlotToInst));
    // Three rounds separate calls from lookups: the found function is called three times but
    // resolved once, and the miss is not searched for again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(FX_SlotToInst(2, 0, kV), 102);
        EXPECT_EQ(FX_InstToSlot(1, 0, kV), 0);
    }
    EXPECT_EQ(m_fake.lookups["FX_SlotToInst"], 1);
    EXPECT_EQ(m_fake.lookups["FX_InstToSlot"], 1);
    EXPECT_EQ(m_fake.calls["FX_SlotToInst"], 3);

    /* Offering the function later changes nothing: the outcome stands ... */
    Offer("FX_InstToSlot", reinterpret_cast<void *>(&FakeSlotToInst));
    EXPECT_EQ(FX_InstToSlot(1, 0, kV), 0);
    /* ... until the resolver is set again, which forgets every binding. */
    SetResolver(&FakeResolve);
    // The offered function is FakeSlotToInst under another name, so slot 1 gives 101.
    EXPECT_EQ(FX_InstToSlot(1, 0, kV), 101);
    // The fake's counters are not cleared by SetResolver, so 2 means one lookup before the reset
    // and one after it.
    EXPECT_EQ(m_fake.lookups["FX_InstToSlot"], 2);
}

TEST_F(NtvPIHostBinding, NamesTheHostHidesAreMissing)
{
    // The host's own test for hidden names is itself found through the resolver, so it has to be
    // offered like the others.
    Offer(NTV_HOST_HIDES_FUNCTION_NAME, reinterpret_cast<void *>(&FakeHides));
    Offer("FX_SlotToInst", reinterpret_cast<void *>(&FakeSlotToInst));
    Offer("FX_StartNotaviaEdit", reinterpret_cast<void *>(&FakeStart));
    m_fake.hidden = "FX_SlotToInst";
    EXPECT_EQ(FX_SlotToInst(1, 0, kV), 0);
    // The function was offered, so the 0 above could also have come from a call; this count shows
    // that it was never reached.
    EXPECT_EQ(m_fake.calls["FX_SlotToInst"], 0);
    EXPECT_EQ(FX_StartNotaviaEdit("edit", kV), 1);
    // Two names were checked against the hiding function, yet it was resolved once.
    EXPECT_EQ(m_fake.lookups[NTV_HOST_HIDES_FUNCTION_NAME], 1);
}

TEST_F(NtvPIHostBinding, EditNestingGuardsEndAndCancel)
{
    Offer("FX_StartNotaviaEdit", reinterpret_cast<void *>(&FakeStart));
    Offer("FX_EndNotaviaEdit", reinterpret_cast<void *>(&FakeEnd));
    Offer("FX_CancelNotaviaEdit", reinterpret_cast<void *>(&FakeCancel));

    // Nothing is open yet, so End answers 1 and Cancel returns, both without reaching the offered
    // host functions.
    EXPECT_EQ(FX_EndNotaviaEdit(kV), 1);
    FX_CancelNotaviaEdit(kV);
    EXPECT_EQ(m_fake.calls["FX_EndNotaviaEdit"], 0);
    EXPECT_EQ(m_fake.calls["FX_CancelNotaviaEdit"], 0);

    /* A refused start opens nothing. */
    m_fake.startResult = 0;
    EXPECT_EQ(FX_StartNotaviaEdit("edit", kV), 0);
    // The nesting counts successful starts; counting a refused one would let a later End reach the
    // host with no edit open.
    EXPECT_EQ(EditNesting(), 0);

    m_fake.startResult = 1;
    EXPECT_EQ(FX_StartNotaviaEdit("outer", kV), 1);
    EXPECT_EQ(FX_StartNotaviaEdit("inner", kV), 1);
    // Two starts give a nesting of 2; End below takes it to 1 and Cancel to 0, so each closes one
    // level.
    EXPECT_EQ(EditNesting(), 2);
    // The 7 is the host's answer passed through, which proves that the call was forwarded.
    EXPECT_EQ(FX_EndNotaviaEdit(kV), 7);
    FX_CancelNotaviaEdit(kV);
    EXPECT_EQ(EditNesting(), 0);
    EXPECT_EQ(m_fake.calls["FX_EndNotaviaEdit"], 1);
    EXPECT_EQ(m_fake.calls["FX_CancelNotaviaEdit"], 1);
    /* Once closed, End answers 1 without the host. */
    EXPECT_EQ(FX_EndNotaviaEdit(kV), 1);
    // Still 1: the End after the last level was closed did not reach the host.
    EXPECT_EQ(m_fake.calls["FX_EndNotaviaEdit"], 1);

    /* Setting the resolver forgets an open edit too. */
    EXPECT_EQ(FX_StartNotaviaEdit("again", kV), 1);
    SetResolver(&FakeResolve);
    EXPECT_EQ(EditNesting(), 0);
}

} // namespace
