// notavia run on hosts before Notavia 2011: the pick gives the system its own staff list,
// a style per staff whose abbreviated name is the full name, and the groups their full
// names, so the system draws as the same pick draws on host 0x10000000. Natively and
// under Wine.
#include <cstdio>
#include <map>
#include <set>

#include "tests/e2e/NtvE2E.h"

namespace {

using json = nlohmann::json;
using NtvE2E::RunProgram;

constexpr const char *kStylePrefix = "$$$Longtitle$$$ ";

/* What a system draws: every staff and group with its plain text and position. */
std::vector<std::string> Drawn(const json &system)
{
    std::vector<std::string> names;
    for (const char *kind : {"staves", "groups"})
        for (const json &n : system[kind])
            names.push_back(std::string(kind) + " " + n["name"].get<std::string>() + " at " + n["position"].dump());
    return names;
}

/* Records of a saved score by tag: "keys" -> hex data. */
std::map<std::string, std::string> RecordsOf(const json &score, const std::string &tag)
{
    std::map<std::string, std::string> records;
    for (const json &r : score["records"])
        if (r["tag"] == tag)
            records[r["keys"].dump()] = r["data"].get<std::string>();
    return records;
}

uint16_t Word(const std::string &hex, size_t offset)
{
    return static_cast<uint16_t>(std::stoul(hex.substr(offset * 2 + 2, 2) + hex.substr(offset * 2, 2), nullptr, 16));
}

std::string Text(const std::string &hex, size_t offset, size_t length)
{
    std::string text;
    for (size_t i = offset; i < offset + length; ++i) {
        const char c = static_cast<char>(std::stoul(hex.substr(i * 2, 2), nullptr, 16));
        if (!c)
            break;
        text.push_back(c);
    }
    return text;
}

/* The staff styles of a saved score of a host version: number -> (name, mask). */
struct Style {
    std::string name;
    uint16_t mask;
};
std::map<int, Style> Styles(const json &score, uint32_t version)
{
    const bool wide = version >= 0x0F000000u;
    std::map<int, Style> styles;
    for (const auto &[keys, data] : RecordsOf(score, wide ? "0x534F5359" : "0x4F0B5359"))
        styles[json::parse(keys)[0].get<int>()] = Style{Text(data, wide ? 96 : 84, 48), Word(data, wide ? 86 : 74)};
    return styles;
}

/* Staff -> its assignments (style, from measure, to measure). */
std::map<int, std::vector<std::vector<int>>> Assignments(const json &score)
{
    std::map<int, std::vector<std::vector<int>>> result;
    for (const auto &[keys, data] : RecordsOf(score, "0x4F025379"))
        result[json::parse(keys)[0].get<int>()].push_back(
            {static_cast<int16_t>(Word(data, 0)), static_cast<int16_t>(Word(data, 12)),
             static_cast<int16_t>(Word(data, 18))});
    return result;
}

struct Outcome {
    NtvE2E::RunResult run;
    json report;
    json score;
};

class OlderHost : public NtvE2E::Test, public ::testing::WithParamInterface<uint32_t> {
protected:
    static std::string Hex(uint32_t version)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%08X", version);
        return text;
    }
    /* Copies a fixture (under tests/e2e/fixtures, or samples/) into the test's folder. */
    std::string Fixture(const std::string &relative)
    {
        const std::string name = relative.substr(relative.find_last_of('/') + 1);
        NtvE2E::WriteText(Path(name), NtvE2E::ReadText(std::string(NTV_E2E_SOURCE_DIR) + "/" + relative));
        return name;
    }
    /* One pick at measure 5 (or, with pick false, one at measure 1, whose system shows the
     * full names already: the score as loaded, status 1). The files of an earlier run go
     * first, so a run that writes none reads none. */
    Outcome Run(const std::string &score, uint32_t version, bool pick = true, const std::string &out = "out.json")
    {
        std::vector<std::string> words = {"run", Path(score), "--host-version", Hex(version), "--registry",
                                          Path("prefs.reg"), "--report", Path("report.json"), "--out", Path(out)};
        for (const char *arg : pick ? std::vector<const char *>{"--select", "5"}
                                    : std::vector<const char *>{"--select", "1"})
            words.push_back(arg);
        std::remove(Path("report.json").c_str());
        std::remove(Path(out).c_str());
        Outcome outcome;
        outcome.run = RunProgram(words);
        EXPECT_EQ(outcome.run.status, pick ? 0 : 1) << outcome.run;
        if (NtvE2E::Exists(Path("report.json")) && NtvE2E::Exists(Path(out))) {
            outcome.report = NtvE2E::ReadJson(Path("report.json"));
            outcome.score = NtvE2E::ReadJson(Path(out));
        }
        return outcome;
    }
};

/* Host versions of every layout generation: 144-byte styles, 132-byte styles, no staff
 * flag for assignments, 66-byte staff records. */
const uint32_t kVersions[] = {0x0F000000u, 0x0E000000u, 0x0C000000u, 0x0A000000u, 0x07000000u};

std::string VersionName(const ::testing::TestParamInfo<uint32_t> &info)
{
    char text[16];
    std::snprintf(text, sizeof(text), "Host%08X", info.param);
    return text;
}

// The system draws every staff and group as on host 0x10000000; the others as before.
TEST_P(OlderHost, TheSystemDrawsAsOnANewerHost)
{
    for (const char *fixture : {"samples/orchestra.json", "tests/e2e/fixtures/older-host-names.json"}) {
        const std::string score = Fixture(fixture);
        const Outcome newer = Run(score, 0x10000000u);
        const Outcome before = Run(score, GetParam(), false);
        const Outcome o = Run(score, GetParam());
        ASSERT_EQ(o.report["result"], 1) << o.run;
        EXPECT_EQ(o.report["alerts"].size(), 0u) << o.run;
        EXPECT_EQ(o.report["edit"]["state"], "ended") << o.run;
        const json &systems = o.report["systems"];
        ASSERT_EQ(systems.size(), before.report["systems"].size()) << fixture;
        size_t picked = 0;
        for (size_t i = 0; i < systems.size(); ++i) {
            if (systems[i]["firstMeasure"] == 5) {
                ++picked;
                EXPECT_EQ(Drawn(systems[i]), Drawn(newer.report["systems"][i])) << fixture;
            } else {
                EXPECT_EQ(Drawn(systems[i]), Drawn(before.report["systems"][i])) << fixture << " system " << i + 1;
            }
        }
        EXPECT_EQ(picked, 1u) << fixture << ": the system of measure 5";
    }
}

// What the pick leaves in the records, and a second pick on the same system.
TEST_P(OlderHost, StylesAndAssignmentsPerStaff)
{
    const uint32_t version = GetParam();
    const std::string score = Fixture("tests/e2e/fixtures/older-host-names.json");
    const Outcome before = Run(score, version, false);
    const Outcome o = Run(score, version);
    ASSERT_EQ(o.report["result"], 1) << o.run;

    const std::map<int, Style> styles = Styles(o.score, version);
    const auto assignments = Assignments(o.score);
    const auto styleAt5 = [&](int staff) {
        for (const std::vector<int> &a : assignments.at(staff))
            if (a[1] <= 5 && a[2] >= 5)
                return a[0];
        return 0;
    };
    EXPECT_EQ(assignments.count(1), 0u) << "a staff with both names blank gets no style";
    ASSERT_EQ(assignments.count(8), 1u) << "a staff with a full name and a blank abbreviated name gets a style";
    EXPECT_EQ(styles.at(styleAt5(8)).name, std::string(kStylePrefix) + "Tuba");
    EXPECT_EQ(styles.at(styleAt5(2)).name, std::string(kStylePrefix) + "A staff name of exactly forty c");
    EXPECT_EQ(styles.at(styleAt5(2)).name.size(), 47u);
    EXPECT_EQ(styleAt5(3), styleAt5(4)) << "two staves of one full name share one style";
    EXPECT_NE(styleAt5(3), styleAt5(6)) << "the same plain text in another font is another style";
    EXPECT_NE(styleAt5(2), styleAt5(7)) << "names that share the style name's 31 characters are other styles";
    EXPECT_EQ(styles.at(styleAt5(7)).name, styles.at(styleAt5(2)).name);
    const Style &horn = styles.at(styleAt5(5));
    EXPECT_EQ(horn.mask & 0x0400, 0x0400) << "the existing style's full-name position stays in force";
    EXPECT_TRUE(RecordsOf(o.score, "0x6F744E79").count("[" + std::to_string(styleAt5(5)) + ",0]"))
        << "under the new style's number";
    EXPECT_EQ(styles.size(), 7u); /* the old one and six new */

    /* The staff flag for assignments from 0x0B000000 on; staff records untouched below. */
    const auto staves = RecordsOf(o.score, "0x534F4953"), was = RecordsOf(before.score, "0x534F4953");
    for (const auto &[keys, data] : staves) {
        if (version >= 0x0B000000u)
            EXPECT_EQ(Word(data, 10) & 0x1000, keys == "[1,0]" ? 0 : 0x1000) << keys;
        else
            EXPECT_EQ(data, was.at(keys)) << keys;
    }

    /* A second pick: no second style, one assignment per staff at the measure. */
    NtvE2E::WriteText(Path("again.json"), o.score.dump());
    const Outcome again = Run("again.json", version, true, "out2.json");
    ASSERT_EQ(again.report["result"], 1) << again.run;
    EXPECT_EQ(Styles(again.score, version).size(), styles.size());
    for (const auto &[staff, list] : Assignments(again.score)) {
        int covering = 0;
        for (const std::vector<int> &a : list)
            covering += a[1] <= 5 && a[2] >= 5 ? 1 : 0;
        EXPECT_EQ(covering, 1) << "staff " << staff;
    }
    EXPECT_EQ(Drawn(again.report["systems"][1]), Drawn(o.report["systems"][1]));
}

// A system with its own list keeps its entries and gets fresh copies of list 0's groups;
// a staff marked to be left alone is.
TEST_P(OlderHost, OwnListsAndStavesLeftAlone)
{
    const uint32_t version = GetParam();
    const std::string own = Fixture("tests/e2e/fixtures/older-host-own-list.json");
    const Outcome before = Run(own, version, false);
    const Outcome o = Run(own, version);
    ASSERT_EQ(o.report["result"], 1) << o.run;
    std::map<std::string, std::string> entries, entriesBefore;
    for (const auto &[keys, data] : RecordsOf(o.score, "0x534F4975"))
        if (json::parse(keys)[0] == 2)
            entries[keys] = data;
    for (const auto &[keys, data] : RecordsOf(before.score, "0x534F4975"))
        if (json::parse(keys)[0] == 2)
            entriesBefore[keys] = data;
    EXPECT_EQ(entries, entriesBefore);
    const json &system = o.report["systems"][1];
    EXPECT_EQ(system["list"], 2);
    ASSERT_EQ(system["groups"].size(), 1u);
    EXPECT_EQ(system["groups"][0]["name"], "Winds");
    EXPECT_EQ(Drawn(o.report["systems"][0]), Drawn(before.report["systems"][0]));

    const std::string alone = Fixture("tests/e2e/fixtures/older-host-leave-alone.json");
    const Outcome b = Run(alone, version, false);
    const Outcome a = Run(alone, version);
    ASSERT_EQ(a.report["result"], 1) << a.run;
    EXPECT_EQ(a.report["systems"][1]["staves"][0]["name"], "Flute");
    EXPECT_EQ(a.report["systems"][1]["staves"][1]["name"], "Tb.");
    EXPECT_EQ(Assignments(a.score).count(2), 0u);
    EXPECT_EQ(RecordsOf(a.score, "0x534F4953").at("[2,0]"), RecordsOf(b.score, "0x534F4953").at("[2,0]"));
}

INSTANTIATE_TEST_SUITE_P(Versions, OlderHost, ::testing::ValuesIn(kVersions), VersionName);

} // namespace
