/* The record store's two views stay in step: what a walk finds, an exact-key Load finds
 * with the same bytes, and nothing else loads, through every kind of change, cancel,
 * undo and redo. */
#include "tests/unit/host/NtvHostFixture.h"

#include <map>
#include <random>

namespace {

constexpr uint32_t kPlain = NTV_TAG('S', 'T', 'O', 'R');   /* cmper1, inci */
constexpr uint32_t kDetail = NTV_TAG('D', 'S', 'T', 'R');  /* cmper1, cmper2, inci */
constexpr int16_t kFirstKeys = 4;
constexpr int16_t kIncis = 6;
/* Appends stop at this many records of a tag, so every inci lies below it. */
constexpr size_t kMostRecords = 40;

class HostStore : public HostFixture {
protected:
    using Records = std::map<std::vector<int16_t>, Bytes>;

    static std::vector<int16_t> Keys(uint32_t tag, int16_t cmper, int16_t inci)
    {
        return tag == kDetail ? std::vector<int16_t>{cmper, 1, inci} : std::vector<int16_t>{cmper, inci};
    }

    /* Every record of the tag as FX_NextEData walks them. */
    Records Walk(uint32_t tag)
    {
        Records found;
        int16_t keys[4] = {0, INT16_MIN, INT16_MIN, 0};
        while (FX_NextEData(tag, keys, nullptr, 0, 0)) {
            const std::vector<int16_t> k(keys, keys + (tag == kDetail ? 3 : 2));
            found[k] = LoadBytes(tag, k);
        }
        return found;
    }

    /* Every record of the tag that an exact-key Load finds, over every key in range and
     * beyond it. */
    Records LoadEach(uint32_t tag)
    {
        Records loaded;
        for (int16_t cmper = 0; cmper <= kFirstKeys + 1; ++cmper)
            for (int16_t inci = 0; inci <= static_cast<int16_t>(kMostRecords + kIncis); ++inci) {
                const std::vector<int16_t> k = Keys(tag, cmper, inci);
                int32_t size = 0;
                if (FX_LoadEData(tag, std::vector<int16_t>(k).data(), nullptr, &size, 0))
                    loaded[k] = LoadBytes(tag, k);
            }
        return loaded;
    }

    /* The walk and the exact-key calls agree. */
    void ExpectInStep(uint32_t tag, const std::string &when)
    {
        const Records walked = Walk(tag);
        EXPECT_EQ(Doc().RecordCount(tag), walked.size()) << when;
        EXPECT_EQ(LoadEach(tag), walked) << when;
    }

    /* One change picked by the generator: upsert, append, create or delete. */
    void Change(std::mt19937 &random)
    {
        const uint32_t tag = random() % 2 ? kPlain : kDetail;
        const auto cmper = static_cast<int16_t>(1 + random() % kFirstKeys);
        const auto inci = static_cast<int16_t>(random() % kIncis);
        std::vector<int16_t> keys = Keys(tag, cmper, inci);
        keys.resize(4, 0);
        const Bytes data = Filled(1 + random() % 12, static_cast<uint8_t>(random()));
        const auto size = static_cast<int32_t>(data.size());
        const int inciIndex = tag == kDetail ? 2 : 1;
        switch (random() % 5) {
        case 0:
            FX_SaveEData(tag, keys.data(), data.data(), size, 0);
            break;
        case 1:
            keys[inciIndex] = -1;
            if (Doc().RecordCount(tag) < kMostRecords)
                FX_SaveEData(tag, keys.data(), data.data(), size, 0);
            break;
        case 2:
            FX_CreateEData(tag, keys.data(), data.data(), size, 0);
            break;
        case 3:
        case 4:
            FX_DeleteEData(tag, keys.data(), 0);
            break;
        }
    }
};

TEST_F(HostStore, WalksAndExactKeysAgreeThroughEditsCancelUndoAndRedo)
{
    std::mt19937 random(20240517);
    for (int round = 0; round < 60; ++round) {
        const std::string when = "round " + std::to_string(round);
        const bool inEdit = round % 4 != 3;
        if (inEdit) {
            ASSERT_EQ(FX_StartNotaviaEdit("Change", 0x0E000000), 1) << when;
        }
        for (int step = 0; step < 8; ++step)
            Change(random);
        ExpectInStep(kPlain, when + ", changed");
        ExpectInStep(kDetail, when + ", changed");
        if (!inEdit)
            continue;
        switch (round % 4) {
        case 0:
            FX_CancelNotaviaEdit(0x0E000000);
            break;
        case 1:
            FX_EndNotaviaEdit(0x0E000000);
            break;
        case 2:
            FX_EndNotaviaEdit(0x0E000000);
            ASSERT_TRUE(NtvHost::Get().Undo()) << when;
            ExpectInStep(kPlain, when + ", undone");
            ExpectInStep(kDetail, when + ", undone");
            if (round % 8 == 2) {
                ASSERT_TRUE(NtvHost::Get().Redo()) << when;
            }
            break;
        }
        ExpectInStep(kPlain, when + ", after the edit");
        ExpectInStep(kDetail, when + ", after the edit");
    }
}

TEST_F(HostStore, AStepOfAWalkMeetsWhatTheChangesSinceTheLastStepLeft)
{
    /* Each step of the walk follows changes that delete the record it stands on or the
     * next one, or add records behind it: the step finds the first record after its keys
     * as the store holds them now. */
    std::mt19937 random(20261218);
    for (int round = 0; round < 20; ++round) {
        for (int step = 0; step < 12; ++step)
            Change(random);
        int16_t keys[4] = {0, INT16_MIN, INT16_MIN, 0};
        int steps = 0;
        bool more = FX_NextEData(kPlain, keys, nullptr, 0, 0) != 0;
        while (more && ++steps < 200) {
            const std::vector<int16_t> at(keys, keys + 2);
            for (int change = 0; change < 3; ++change)
                Change(random);
            /* Exact-key loads, which leave the walk where it is, tell what is there now. */
            const Records now = LoadEach(kPlain);
            const auto expected = now.upper_bound(at);
            more = FX_NextEData(kPlain, keys, nullptr, 0, 0) != 0;
            ASSERT_EQ(more, expected != now.end()) << "round " << round << ", after " << at[0] << ":" << at[1];
            if (more) {
                ASSERT_EQ(std::vector<int16_t>(keys, keys + 2), expected->first) << "round " << round;
            }
        }
    }
}

TEST_F(HostStore, RawWritesAndErasesReachBothViews)
{
    Doc().RawPut(kPlain, {2, 0}, Filled(4, 1));
    Doc().RawPut(kPlain, {2, 1}, Filled(4, 2));
    Doc().RawPut(kPlain, {2, 0}, Filled(3, 9));
    EXPECT_TRUE(Doc().RawErase(kPlain, {2, 1}));
    EXPECT_FALSE(Doc().RawErase(kPlain, {2, 1}));
    ExpectInStep(kPlain, "raw");
    EXPECT_EQ(LoadBytes(kPlain, {2, 0}), Filled(3, 9));
    EXPECT_EQ(Doc().RecordCount(kPlain), 1u);
}

} // namespace
