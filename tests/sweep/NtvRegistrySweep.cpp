/*
 * The registry sweep (the stand-in registry): a pick that lists saved settings, moves
 * one out of the older group and uses a remembered answer, repeated with each registry
 * call failing in turn, and with each call's save unable to replace the registry file.
 * No run may lose a registry record: each is in the file whole, as before the pick or
 * as a pick without a fault leaves it. The count of runs is printed.
 */
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/NtvAppError.h"
#include "app/NtvRegistryFile.h"
#include "host/NtvHost.h"
#include "tests/sweep/NtvSweepPick.h"
#include "winapi/NtvWinRegistry.h"
#include "winapi/NtvWinStandIn.h"

namespace {

const std::string kRoot = "HKEY_CURRENT_USER\\Software\\TSL\\Notavia Plugin Prefs";

/* Saved settings of the command (the first in the older group, to be moved), and the
 * question of measure 6 answered Yes and not to be asked again. */
const std::string kSettings = "Windows Registry Editor Version 5.00\r\n\r\n"
                              "[" + kRoot + "\\Save Settings]\r\n"
                              "\"TSSC21402\"=hex:a0,00,a0,00,00,00,00,11,53,74,72,69,6e,67,73,00\r\n\r\n"
                              "[" + kRoot + "\\Einstellungen speichern]\r\n"
                              "\"TSSC21401\"=hex:a0,00,a0,00,00,00,00,11,57,69,6e,64,73,00\r\n\r\n";
const std::string kBefore = kSettings + "[" + kRoot + "\\Dont Show Again Alert]\r\n"
                                        "\"CKAT21402\"=hex:01,00,06,00\r\n";

std::string FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/* The module's records by value name: the key that holds each and its bytes. */
using Records = std::multimap<std::string, std::pair<std::string, std::vector<uint8_t>>>;

Records RecordsOf(const std::string &bytes)
{
    Records records;
    for (const auto &[path, key] : NtvRegistryFile::Parse(bytes, "registry.reg"))
        if (NtvRegFile::IsUnder(path, kRoot))
            for (const auto &[name, value] : key)
                records.insert({name, {path, value.data}});
    return records;
}

bool Holds(const Records &records, const std::string &name, const std::vector<uint8_t> &bytes)
{
    auto [first, last] = records.equal_range(name);
    for (auto it = first; it != last; ++it)
        if (it->second.second == bytes)
            return true;
    return false;
}

class RegistrySweep : public ::testing::Test {
protected:
    void SetUp() override { m_path = NtvWinUseTemporaryRegistry(); }
    void TearDown() override { NtvHost::Get().Reset(); }

    /* The pick over the registry file text, with fault (if any) armed. */
    sweep::Checked Pick(const std::string &function, int32_t k, NtvWinRegistry::Fault fault,
                        const std::string &text = kBefore)
    {
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << text;
        NtvWinSetRegistryPath(m_path.c_str());
        NtvWinRegistry &registry = NtvWinRegistry::Get();
        registry.ResetCalls();
        if (k > 0)
            registry.FailCall(function, k, fault);
        // The pick's process counts and fails the registry calls; this one reads the file.
        sweep::Checked checked = sweep::PickChecked(0x11000000, {}, sweep::PickPlan{"6", 0, false, false});
        registry.ResetCalls();
        return checked;
    }
    std::string m_path;
};

TEST_F(RegistrySweep, NoRunLosesARecord)
{
    using Fault = NtvWinRegistry::Fault;
    const Records before = RecordsOf(kBefore);
    const sweep::Checked plain = Pick("", 0, Fault::kCallFails);
    ASSERT_EQ(std::vector<std::string>{}, plain.problems);
    ASSERT_EQ(0u, plain.questions) << "the remembered answer was not used";
    Records after = RecordsOf(FileBytes(m_path));
    auto moved = after.find("TSSC21401");
    ASSERT_TRUE(moved != after.end() && moved->second.first == kRoot + "\\Save Settings") << "nothing was moved";
    const std::map<std::string, int32_t> counts = plain.registryCalls;
    // A fault that keeps the module from reading the remembered answer makes it ask
    // again; the answer given then is what a pick without that record stores.
    ASSERT_NE(0u, Pick("", 0, Fault::kCallFails, kSettings).questions);
    after.merge(RecordsOf(FileBytes(m_path)));

    int runs = 0, calls = 0;
    for (const auto &[function, n] : counts) {
        calls += n;
        for (int32_t k = 1; k <= n; ++k) {
            for (Fault fault : {Fault::kCallFails, Fault::kCannotReplace}) {
                const std::string what = function + " call " + std::to_string(k) +
                                         (fault == Fault::kCallFails ? " fails" : " cannot replace the file");
                const sweep::Checked run = Pick(function, k, fault);
                ++runs;
                for (const std::string &p : run.problems)
                    ADD_FAILURE() << what << ": " << p;
                Records now;
                try {
                    now = RecordsOf(FileBytes(m_path));
                } catch (const NtvAppError &e) {
                    ADD_FAILURE() << what << ": the registry file does not read: " << e.what();
                    continue;
                }
                for (const auto &[name, held] : before) {
                    auto [first, last] = after.equal_range(name);
                    bool whole = Holds(now, name, held.second);
                    for (auto it = first; it != last && !whole; ++it)
                        whole = Holds(now, name, it->second.second);
                    EXPECT_TRUE(whole) << what << ": record " << name << " is lost or damaged";
                }
            }
        }
    }
    std::printf("registry sweep: %d runs (%d registry calls in the plain pick)\n", runs, calls);
}

} // namespace

#endif
