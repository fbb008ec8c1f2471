/*
 * The fault sweep: a pick on every host generation, repeated with the k-th call of
 * each record function and of the edit and dialog functions failing, for every k the
 * pick reaches, and once with each host function missing; then a second pick of the
 * same measure, with every third k failing, on a host that refuses a create over a
 * stored record. Every run must be sound (sweep::Problems). The counts of runs are
 * printed.
 *
 * NTV_SWEEP_SHORT=1 (the Windows builds under Wine, where a pick takes seconds) sweeps
 * two generations with one selection each, every fifth k (every fifteenth on second
 * picks), and every third missing function on the newest generation only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/NtvRegistryFile.h"
#include "app/NtvRegistrySession.h"
#include "host/NtvHost.h"
#include "sdk/NtvRecords.h"
#include "tests/sweep/NtvSweepPick.h"
#ifndef _WIN32
#include "winapi/NtvWinStandIn.h"
#endif

namespace {

/* The host functions whose failure is swept call by call. */
const char *const kSwept[] = {"FX_LoadEData",   "FX_SaveEData",      "FX_CreateEData",
                              "FX_DeleteEData", "FX_NextEData",      "FX_PreviousEData",
                              "FX_StartNotaviaEdit", "FX_EndNotaviaEdit", "FX_Dialog"};

bool ShortForm()
{
    const char *value = std::getenv("NTV_SWEEP_SHORT");
    return value && *value && std::string(value) != "0";
}

struct Tally {
    int runs = 0;
};

/* Fails the test on each problem of a run. */
void Evaluate(const sweep::Checked &checked, uint32_t version, const std::string &select, const std::string &what,
              int32_t k, Tally &tally)
{
    ++tally.runs;
    const std::string at = sweep::Hex(version) + ", measure " + select + ", " + what +
                           (k > 0 ? " failing at call " + std::to_string(k) : "");
    for (const std::string &p : checked.problems)
        ADD_FAILURE() << at << ": " << p;
}

/* Picks' processes at once: four, which keep two cores busy (a pick's process spends
 * part of its time waiting on its files); NTV_SWEEP_JOBS sets another number. */
unsigned Jobs()
{
    const char *value = std::getenv("NTV_SWEEP_JOBS");
    const int jobs = value ? std::atoi(value) : 4;
    return jobs > 0 ? static_cast<unsigned>(jobs) : 1u;
}

class SweepTest : public ::testing::Test {
protected:
    /* The module's settings start empty, and the user's own are never touched: on POSIX
     * a fresh registry file; on Windows (a Wine prefix of the suite's own) the key goes. */
    void SetUp() override
    {
#ifdef _WIN32
        NtvRegistryFile::DeleteRegistry(NtvRegistrySession::kModuleRoot);
#else
        NtvWinUseTemporaryRegistry();
#endif
    }
    void TearDown() override { NtvHost::Get().Reset(); }
};

class FaultSweep : public SweepTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(FaultSweep, EveryRunEndsSound)
{
    const uint32_t version = GetParam();
    const bool shortForm = ShortForm();
    Tally tally;

    int32_t calls = 0;
    std::string countText;
    /* Measure 5 begins a system; measure 6 makes the module ask first. A second pick
     * of measure 5 finds the styles and the own list of the first: its calls are
     * sampled (every third k, from a start that moves with the function) and the host
     * refuses a create over a stored record there, as a real host may. */
    struct Pass {
        sweep::PickPlan plan;
        int32_t stride;
        bool missing;
    };
    std::vector<Pass> passes = {{{"5", 0, false}, 1, true}, {{"6", 0, false}, 1, true}, {{"5", 1, true}, 3, false}};
    if (shortForm)
        passes = {{{version == sweep::Generations().back() ? "6" : "5", 0, false}, 5, true},
                  {{"5", 1, true}, 15, false}};
    int32_t offset = 0;
    for (const Pass &pass : passes) {
        const std::string select = pass.plan.picksBefore ? pass.plan.select + " (second pick)" : pass.plan.select;
        // The pick without a fault first: it is the measure of the rest.
        const sweep::Checked plain = sweep::PickChecked(version, {}, pass.plan);
        Evaluate(plain, version, select, "no fault", 0, tally);
        if (pass.plan.refuseCreateOver) {
            sweep::PickPlan replacing = pass.plan;
            replacing.refuseCreateOver = false;
            Evaluate(sweep::PickChecked(version, {}, replacing), version, select, "no fault, creates replace", 0,
                     tally);
        }
        countText += " measure " + select + ":";
        for (const auto &[name, n] : plain.calls) {
            calls += n;
            countText += " " + name + "=" + std::to_string(n);
        }

        struct Case {
            std::string what;
            int32_t k;
        };
        std::vector<Case> cases;
        std::vector<NtvPickOptions> runs;
        for (const char *name : kSwept) {
            auto it = plain.calls.find(name);
            const int32_t n = it == plain.calls.end() ? 0 : it->second;
            for (int32_t k = 1 + offset++ % pass.stride; k <= n; k += pass.stride) {
                cases.push_back({name, k});
                runs.emplace_back().faults = {{name, k}};
            }
        }
        if (pass.missing && (!shortForm || version == sweep::Generations().back())) {
            for (int fn = 0; fn < static_cast<int>(NtvHostFunction::Count); fn += shortForm ? 3 : 1) {
                const std::string name = NtvHost::FunctionName(static_cast<NtvHostFunction>(fn));
                cases.push_back({name + " missing", 0});
                runs.emplace_back().missing = {name};
            }
        }
        const std::vector<sweep::Checked> results = sweep::PickCheckedEach(version, runs, pass.plan, Jobs());
        for (size_t i = 0; i < cases.size(); ++i) {
            if (cases[i].what == "FX_CancelNotaviaEdit missing") {
                // Without it the module cannot cancel; the host cancels what is left
                // open. The run must only end cleanly.
                ++tally.runs;
                for (const std::string &p : results[i].problems)
                    EXPECT_NE(0u, p.rfind("the pick", 0)) << sweep::Hex(version) << " without FX_CancelNotaviaEdit: " << p;
                continue;
            }
            Evaluate(results[i], version, select, cases[i].what, cases[i].k, tally);
        }
    }
    std::printf("fault sweep %s: %d runs (%d host calls in the plain picks;%s)%s\n", sweep::Hex(version).c_str(),
                tally.runs, calls, countText.c_str(), shortForm ? ", short form" : "");
}

INSTANTIATE_TEST_SUITE_P(Generations, FaultSweep,
                         ::testing::ValuesIn(ShortForm() ? std::vector<uint32_t>{0x0C000000, 0x11000000}
                                                         : sweep::Generations()),
                         [](const ::testing::TestParamInfo<uint32_t> &info) { return sweep::Hex(info.param); });

} // namespace

namespace {

/* The reference check finds what it is for: the fixture holds every record it refers
 * to, on every generation, and loses a name's text block, a style or a staff list. */
TEST_F(SweepTest, TheReferenceCheckFindsTheRecordsAScoreLacks)
{
    for (uint32_t version : sweep::Generations()) {
        const sweep::Dump fixture = sweep::FixtureRecords(version);
        EXPECT_EQ(std::vector<std::string>{}, sweep::MissingReferences(fixture)) << sweep::Hex(version);
        struct Loss {
            uint32_t tag;
            const char *finding;
        };
        for (const Loss &loss : {Loss{TAG_TEXT_BLOCK, "names text block"}, Loss{TAG_INSTRUMENT_USED, "staff list"},
                                 Loss{TAG_RAW_TEXT_BL, "holds raw text"}}) {
            sweep::Dump damaged = fixture;
            for (auto it = damaged.begin(); it != damaged.end();)
                it = it->first.first == loss.tag ? damaged.erase(it) : std::next(it);
            const std::vector<std::string> found = sweep::MissingReferences(damaged);
            EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                    [&](const std::string &f) { return f.find(loss.finding) != std::string::npos; }))
                << sweep::Hex(version) << " without " << sweep::Hex(loss.tag);
        }
        sweep::Dump styleless = fixture;
        std::erase_if(styleless, [](const auto &record) {
            return record.first.first == TAG_STAFF_STYLE || record.first.first == TAG_STAFF_STYLE_2003;
        });
        const std::vector<std::string> found = sweep::MissingReferences(styleless);
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [](const std::string &f) { return f.find("assigns style") != std::string::npos; }))
            << sweep::Hex(version);

        /* The invariants: a second assignment over the first, a system given its own
         * list without entries, a group whose last staff is outside its list or before
         * its first. */
        EXPECT_EQ(std::vector<std::string>{}, sweep::BrokenInvariants(fixture)) << sweep::Hex(version);
        const auto assignment = fixture.find({TAG_STYLE_ASSIGN, {1, 0}});
        const auto system = fixture.find({TAG_STAFF_SYSTEM, {2, 0}});
        const auto group = fixture.find({TAG_STAFF_GROUP, {0, 1, 0}});
        ASSERT_TRUE(assignment != fixture.end() && system != fixture.end() && group != fixture.end());
        struct Damage {
            std::pair<uint32_t, std::vector<int16_t>> key;
            std::vector<uint8_t> data;
            const char *finding;
        };
        std::vector<uint8_t> ownList = system->second, outside = group->second, reversed = group->second;
        ownList[11] |= 0x40;
        outside[2] = 9;
        reversed[0] = 2;
        reversed[2] = 1;
        for (const Damage &d : {Damage{{TAG_STYLE_ASSIGN, {1, 1}}, assignment->second, "overlapping"},
                                Damage{system->first, ownList, "no entries"},
                                Damage{group->first, outside, "outside its list"},
                                Damage{group->first, reversed, "begins after its end"}}) {
            sweep::Dump damaged = fixture;
            damaged[d.key] = d.data;
            const std::vector<std::string> broken = sweep::BrokenInvariants(damaged);
            EXPECT_TRUE(std::any_of(broken.begin(), broken.end(),
                                    [&](const std::string &b) { return b.find(d.finding) != std::string::npos; }))
                << sweep::Hex(version) << ": " << d.finding;
        }
    }
}

} // namespace
