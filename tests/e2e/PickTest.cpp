// notavia run: picks of the command on small scores, checked through the report, the
// saved records and the drawing; natively and under Wine.
#include <cstdio>
#include <map>

#include "tests/e2e/NtvE2E.h"

namespace {

using json = nlohmann::json;
using NtvE2E::RunProgram;

const char *const kQuestion =
    "The first measure you selected is not at the beginning of a system. Do you wish to process the first "
    "measure of this system?";

/* Twelve measures in three systems (1-4, 5-8, 9-12); list 3 holds staves 3 and 2. */
const char *const kScore = R"json({
  "measures": 12,
  "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "^font(Times)Flute", "abbrev": "Fl." },
              { "id": 2, "full": "Oboe", "abbrev": "Ob." },
              { "id": 3, "full": "^size(12)Violin", "abbrev": "Vln." } ],
  "staffLists": [ { "list": 3, "staves": [3, 2] } ],
  "groups": [ { "first": 1, "last": 2, "full": "Winds", "abbrev": "Wi." } ]
})json";

/* Two measure number regions that both show the number 5 (measures 5 and 13). */
const char *const kTwoRegions = R"json({
  "measures": 16,
  "measuresPerSystem": 4,
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." } ],
  "measureNumberRegions": [ { "first": 1, "last": 8 }, { "first": 9, "last": 16 } ]
})json";

/* The records of a saved score: "tag keys" -> data. */
std::map<std::string, std::string> Records(const json &score)
{
    std::map<std::string, std::string> records;
    for (const json &r : score["records"])
        records[r["tag"].get<std::string>() + " " + r["keys"].dump()] = r["data"].get<std::string>();
    return records;
}

/* The keys at which two saved scores differ. */
std::vector<std::string> Differences(const json &a, const json &b)
{
    const auto ra = Records(a), rb = Records(b);
    std::vector<std::string> keys;
    for (const auto &[key, data] : ra)
        if (!rb.count(key) || rb.at(key) != data)
            keys.push_back(key);
    for (const auto &[key, data] : rb)
        if (!ra.count(key))
            keys.push_back(key);
    return keys;
}

uint16_t Word(const std::string &hex, size_t offset)
{
    return static_cast<uint16_t>(std::stoul(hex.substr(offset * 2 + 2, 2) + hex.substr(offset * 2, 2), nullptr, 16));
}

class Picks : public NtvE2E::Test {
protected:
    struct Outcome {
        NtvE2E::RunResult run;
        json report;
        json score; /* the --out file */
    };

    void SetUp() override
    {
        NtvE2E::Test::SetUp();
        NtvE2E::WriteText(Path("score.json"), kScore);
    }

    /* One run on score.json (or the file given) with a report and a saved score. */
    Outcome Pick(std::vector<std::string> args, const std::string &score = "score.json")
    {
        std::vector<std::string> words = {"run", Path(score), "--registry", Path("prefs.reg"), "--report",
                                          Path("report.json"), "--out", Path("out.json")};
        words.insert(words.end(), args.begin(), args.end());
        std::remove(Path("report.json").c_str());
        std::remove(Path("out.json").c_str());
        Outcome outcome;
        outcome.run = RunProgram(words);
        const bool ran = outcome.run.status == 0 || outcome.run.status == 1;
        EXPECT_TRUE(ran) << outcome.run;
        if (ran) {
            outcome.report = NtvE2E::ReadJson(Path("report.json"));
            outcome.score = NtvE2E::ReadJson(Path("out.json"));
            // Exit status 0 exactly when the pick changed the score.
            EXPECT_EQ(outcome.report["changed"], outcome.run.status == 0) << outcome.run;
            const std::string state = outcome.report["edit"]["state"];
            EXPECT_EQ(outcome.run.status == 0, state == "ended" || state == "undone") << outcome.run;
        }
        return outcome;
    }

    /* The score as loaded, saved by a pick whose edit is cancelled (at measure 1, whose
     * system shows the full names already). */
    json Unchanged(const std::vector<std::string> &version = {}, const std::string &score = "score.json")
    {
        std::vector<std::string> args = {"--select", "1"};
        args.insert(args.end(), version.begin(), version.end());
        Outcome o = Pick(args, score);
        EXPECT_EQ(o.report["result"], 0) << o.run;
        EXPECT_EQ(o.report["edit"]["state"], "cancelled") << o.run;
        return o.score;
    }
};

// Host 0x10000000, a pick at the first measure of the second system: the measure's two
// full-names bits and nothing else change, and that system draws every full name.
TEST_F(Picks, FirstMeasureOfALaterSystemSetsExactlyTheTwoBits)
{
    const json before = Unchanged({"--host-version", "0x10000000"});
    Outcome o = Pick({"--host-version", "0x10000000", "--select", "5:1-5:3"});
    EXPECT_EQ(o.report["result"], 1) << o.run;
    EXPECT_EQ(o.report["questions"].size(), 0u) << o.run;
    EXPECT_EQ(o.report["alerts"].size(), 0u) << o.run;
    EXPECT_EQ(o.report["edit"]["description"], "Longtitle 5");
    EXPECT_EQ(o.report["edit"]["state"], "ended");

    const std::vector<std::string> changed = Differences(before, o.score);
    ASSERT_EQ(changed, std::vector<std::string>{"0x534F4D53 [5,0]"});
    const std::string was = Records(before).at(changed[0]), now = Records(o.score).at(changed[0]);
    EXPECT_EQ(Word(now, 8), Word(was, 8) | 0x0800);
    EXPECT_EQ(Word(now, 10), Word(was, 10) | 0x8000);
    EXPECT_EQ(now.substr(0, 16) + now.substr(24), was.substr(0, 16) + was.substr(24)) << "other bytes unchanged";

    const json &system = o.report["systems"][1];
    EXPECT_EQ(system["firstMeasure"], 5);
    const char *full[] = {"Flute", "Oboe", "Violin"};
    ASSERT_EQ(system["staves"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(system["staves"][i]["name"], full[i]);
        EXPECT_EQ(system["staves"][i]["full"], true);
    }
    ASSERT_EQ(system["groups"].size(), 1u);
    EXPECT_EQ(system["groups"][0]["name"], "Winds");
    EXPECT_EQ(system["groups"][0]["full"], true);
    EXPECT_EQ(o.report["systems"][2]["staves"][0]["name"], "Fl.") << "the next system keeps its abbreviations";
}

// A pick in the middle of a system asks first; no leaves the score as it was.
TEST_F(Picks, MiddleOfASystemAsksAndNoChangesNothing)
{
    const json before = Unchanged();
    Outcome no = Pick({"--select", "6:1-6:1", "--answer", "no"});
    EXPECT_EQ(no.report["result"], 0) << no.run;
    ASSERT_EQ(no.report["questions"].size(), 1u) << no.run;
    EXPECT_EQ(no.report["questions"][0]["text"], kQuestion);
    EXPECT_EQ(no.report["questions"][0]["answer"], "no");
    EXPECT_EQ(no.report["edit"]["state"], "cancelled");
    EXPECT_EQ(Differences(before, no.score), std::vector<std::string>{});

    Outcome yes = Pick({"--select", "6:1-6:1", "--answer", "yes"});
    EXPECT_EQ(yes.report["result"], 1) << yes.run;
    ASSERT_EQ(yes.report["questions"].size(), 1u) << yes.run;
    EXPECT_EQ(yes.report["questions"][0]["answer"], "yes");
    EXPECT_EQ(yes.report["edit"]["description"], "Longtitle 6") << "named after the measure selected";
    EXPECT_EQ(yes.report["edit"]["state"], "ended");
    EXPECT_EQ(Differences(before, yes.score), std::vector<std::string>{"0x534F4D53 [5,0]"})
        << "the system's first measure changes";
    EXPECT_EQ(yes.report["systems"][1]["staves"][0]["name"], "Flute");
}

// Closing the question through its close box is no answer: nothing changes.
TEST_F(Picks, ClosingTheQuestionChangesNothing)
{
    const json before = Unchanged();
    Outcome o = Pick({"--select", "7", "--answer", "close"});
    EXPECT_EQ(o.report["result"], 0) << o.run;
    ASSERT_EQ(o.report["questions"].size(), 1u) << o.run;
    EXPECT_EQ(o.report["questions"][0]["answer"], "close");
    EXPECT_EQ(Differences(before, o.score), std::vector<std::string>{});
}

// The first system already shows its full names: a pick there does nothing.
TEST_F(Picks, FirstSystemReturnsZeroAndChangesNothing)
{
    const json before = Unchanged();
    for (const char *select : {"1", "3:2-3:2"}) {
        Outcome o = Pick({"--select", select, "--answer", "yes"});
        EXPECT_EQ(o.report["result"], 0) << o.run;
        EXPECT_EQ(o.report["alerts"].size(), 0u) << o.run;
        EXPECT_NE(o.report["edit"]["state"], "ended") << o.run;
        EXPECT_EQ(Differences(before, o.score), std::vector<std::string>{}) << select;
    }
}

// The edit is named after the measure's label; where two regions can show 5 the label
// names the region.
TEST_F(Picks, EditDescriptionNamesTheMeasureLabel)
{
    NtvE2E::WriteText(Path("regions.json"), kTwoRegions);
    Outcome first = Pick({"--select", "5"}, "regions.json");
    EXPECT_EQ(first.report["edit"]["description"], "Longtitle 1:5") << first.run;
    Outcome second = Pick({"--select", "13"}, "regions.json");
    EXPECT_EQ(second.report["edit"]["description"], "Longtitle 2:5") << second.run;
    Outcome plain = Pick({"--select", "9"});
    EXPECT_EQ(plain.report["edit"]["description"], "Longtitle 9") << plain.run;
}

// A saved-settings item makes the same change under the setting's name.
TEST_F(Picks, SavedSettingsItemCarriesItsName)
{
    NtvE2E::WriteText(Path("prefs.reg"), NtvE2E::SavedSettingsRegistry({{21401, "Strings first"}}));
    const json before = Unchanged();
    Outcome o = Pick({"--select", "9", "--menu", "1"});
    EXPECT_EQ(o.report["menu"]["items"].size(), 2u) << o.run;
    EXPECT_EQ(o.report["result"], 1) << o.run;
    EXPECT_EQ(o.report["edit"]["description"], "Strings first 9");
    EXPECT_EQ(Differences(before, o.score), std::vector<std::string>{"0x534F4D53 [9,0]"});
}

// "Do not show again." with no is remembered in the registry and answers the next pick.
TEST_F(Picks, DoNotShowAgainRemembersNo)
{
    const json before = Unchanged();
    Outcome first = Pick({"--select", "6", "--dont-show-again", "--answer", "no"});
    ASSERT_EQ(first.report["questions"].size(), 1u) << first.run;
    EXPECT_EQ(first.report["questions"][0]["dontShowAgain"], true);
    EXPECT_EQ(first.report["questions"][0]["answer"], "no");

    Outcome second = Pick({"--select", "10", "--answer", "yes"});
    EXPECT_EQ(second.report["questions"].size(), 0u) << "answered from memory: " << second.run;
    EXPECT_EQ(second.report["result"], 0);
    EXPECT_EQ(second.report["edit"]["state"], "cancelled");
    EXPECT_EQ(Differences(before, second.score), std::vector<std::string>{});
}

// Undo of the pick's edit gives every record back.
TEST_F(Picks, UndoGivesTheRecordsBack)
{
    for (const char *version : {"0x11000000", "0x10000000"}) {
        const json before = Unchanged({"--host-version", version});
        Outcome o = Pick({"--host-version", version, "--select", "5", "--undo"});
        EXPECT_EQ(o.report["result"], 1) << o.run;
        EXPECT_EQ(o.report["edit"]["state"], "undone");
        EXPECT_EQ(Differences(before, o.score), std::vector<std::string>{}) << version;
        EXPECT_EQ(Records(o.score), Records(before)) << version;
    }
}

// Several selections are picked in turn, each its own undo step: --undo takes back the
// last alone, --answer answers every question, and the run changed the score when any
// pick did.
TEST_F(Picks, SeveralSelectionsArePickedInTurn)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> states;   /* each pick's edit */
        std::vector<bool> changed;         /* each pick */
        bool second, third;                /* systems 2 and 3 draw full names after the run */
        size_t questions;                  /* asked in all */
    };
    const Case cases[] = {
        {{"--select", "5,9"}, 0, {"ended", "ended"}, {true, true}, true, true, 0},
        {{"--select", "5,9", "--undo"}, 0, {"ended", "undone"}, {true, true}, true, false, 0},
        {{"--select", "6,10", "--answer", "yes"}, 0, {"ended", "ended"}, {true, true}, true, true, 2},
        {{"--select", "6,10", "--answer", "no"}, 1, {"cancelled", "cancelled"}, {false, false}, false, false, 2},
        // Not shown again once ticked: the second question is answered by the choice.
        {{"--select", "6,10", "--answer", "no", "--dont-show-again"}, 1, {"cancelled", "cancelled"}, {false, false},
         false, false, 1},
        {{"--select", "1,5,5", "--host-version", "0x10000000"}, 0, {"cancelled", "ended", "ended"},
         {false, true, false}, true, false, 0},
    };
    for (const Case &c : cases) {
        std::remove(Path("prefs.reg").c_str());
        std::vector<std::string> words = {"run", Path("score.json"), "--registry", Path("prefs.reg"), "--report",
                                          Path("report.json"), "--out", Path("out.json")};
        words.insert(words.end(), c.args.begin(), c.args.end());
        const NtvE2E::RunResult run = RunProgram(words);
        ASSERT_EQ(run.status, c.status) << run;
        const json report = NtvE2E::ReadJson(Path("report.json"));
        ASSERT_EQ(report["picks"].size(), c.states.size()) << run;
        size_t questions = 0;
        for (size_t i = 0; i < c.states.size(); ++i) {
            EXPECT_EQ(report["picks"][i]["edit"]["state"], c.states[i]) << "pick " << i + 1 << run;
            EXPECT_EQ(report["picks"][i]["changed"], c.changed[i]) << "pick " << i + 1 << run;
            questions += report["picks"][i]["questions"].size();
        }
        EXPECT_EQ(questions, c.questions) << run;
        EXPECT_EQ(report["changed"], c.status == 0) << run;
        EXPECT_EQ(report["systems"][1]["staves"][0]["full"], c.second) << run;
        EXPECT_EQ(report["systems"][2]["staves"][0]["full"], c.third) << run;
    }
}

// A pick that changes no record (the system picked before, at 0x10000000) changed
// nothing: status 1, with its reason; its edit stays an undo step of its own.
TEST_F(Picks, APickThatChangesNoRecordChangedNothing)
{
    const std::vector<std::string> pick = {"run", Path("score.json"), "--host-version", "0x10000000", "--registry",
                                           Path("prefs.reg"), "--select", "5"};
    std::vector<std::string> first = pick;
    first.insert(first.end(), {"--out", Path("score.json")});
    ASSERT_EQ(RunProgram(first).status, 0);
    std::vector<std::string> repeat = pick;
    repeat.insert(repeat.end(), {"--report", Path("report.json")});
    const NtvE2E::RunResult run = RunProgram(repeat);
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_NE(run.out.find("nothing changed: the edit \"Longtitle 5\" left every record as it was"), std::string::npos)
        << run;
    const json report = NtvE2E::ReadJson(Path("report.json"));
    EXPECT_EQ(report["changed"], false);
    EXPECT_EQ(report["edit"]["state"], "ended");
}

// A selection from list 3 to list 0 is worked on as the same staves of list 0.
TEST_F(Picks, SelectionAcrossStaffListsIsConvertedToListZero)
{
    Outcome listZero = Pick({"--select", "5:3-5:3@0"});
    Outcome across = Pick({"--select", "5:1@3-5:3@0"});
    EXPECT_EQ(across.report["selection"]["start"]["list"], 3);
    EXPECT_EQ(across.report["selection"]["end"]["list"], 0);
    EXPECT_EQ(across.report["result"], 1) << across.run;
    EXPECT_EQ(across.report["alerts"].size(), 0u) << across.run;
    EXPECT_EQ(Differences(listZero.score, across.score), std::vector<std::string>{});
}

// The host refuses the measure's save: the failure is shown, the edit is cancelled and
// every record stays as it was.
TEST_F(Picks, RefusedSaveShowsTheFailureAndLosesNothing)
{
    const json before = Unchanged();
    Outcome o = Pick({"--select", "5", "--fault", "FX_SaveEData:1"});
    EXPECT_EQ(o.report["result"], 0) << o.run;
    ASSERT_EQ(o.report["alerts"].size(), 1u) << o.run;
    EXPECT_EQ(o.report["alerts"][0]["text"],
              "Internal Application Error at Longtitle::SetNames(NtvPIRegion &)->Unable to commit meas flags in "
              "Notavia 2011 or higher");
    EXPECT_EQ(o.report["edit"]["state"], "cancelled");
    EXPECT_EQ(Differences(before, o.score), std::vector<std::string>{});
}

// The saved score reloads to the same bytes and a second pick works on it.
TEST_F(Picks, SavedScoreRunsAgain)
{
    Outcome first = Pick({"--select", "5"});
    NtvE2E::WriteText(Path("saved.json"), first.score.dump());
    Outcome again = Pick({"--select", "9"}, "saved.json");
    EXPECT_EQ(again.report["result"], 1) << again.run;
    EXPECT_EQ(again.report["systems"][1]["staves"][0]["name"], "Flute");
    EXPECT_EQ(again.report["systems"][2]["staves"][0]["name"], "Flute");
    EXPECT_EQ(Differences(first.score, again.score), std::vector<std::string>{"0x534F4D53 [9,0]"});
}

struct RefusalCase {
    const char *name;
    const char *score; /* null: the good score */
    std::vector<std::string> args;
    const char *message;
};

/* Test listings show the case by its name, not as raw bytes. */
void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class PickRefusal : public NtvE2E::Test, public ::testing::WithParamInterface<RefusalCase> {};

// Bad scores and selections: a message that says what and where, a nonzero status,
// nothing written, and the score file as it was.
TEST_P(PickRefusal, StopsBeforeThePickAndWritesNothing)
{
    const RefusalCase &c = GetParam();
    const std::string score = Path("score.json");
    const std::string text = c.score ? c.score : kScore;
    NtvE2E::WriteText(score, text);
    std::vector<std::string> args = {"run", score, "--registry", Path("prefs.reg"), "--report", Path("report.json"),
                                     "--out", score};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto result = RunProgram(args);
    EXPECT_NE(result.status, 0) << result;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result;
    EXPECT_FALSE(NtvE2E::Exists(Path("report.json"))) << result;
    EXPECT_EQ(NtvE2E::ReadText(score), text) << "the score is not overwritten";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PickRefusal,
    ::testing::Values(
        RefusalCase{"NotJson", "{ \"measures\": 4,\n  \"staves\": [ ", {}, "score.json:2:"},
        RefusalCase{"MissingKey", "{ \"measures\": 4 }", {}, "staves: missing"},
        RefusalCase{"WrongType", "{ \"measures\": 4, \"staves\": {} }", {}, "staves: expected an array"},
        RefusalCase{"StaffTwice", "{ \"measures\": 4, \"staves\": [ {\"id\": 1}, {\"id\": 1} ] }", {},
                    "staves[1].id: staff 1 is named twice"},
        RefusalCase{"GroupOutsideList",
                    "{ \"measures\": 4, \"staves\": [ {\"id\": 1} ], \"groups\": [ {\"first\": 1, \"last\": 2} ] }", {},
                    "groups[0].last: staff 2 is not in staff list 0"},
        RefusalCase{"RecordsOfAnotherVersion", "{ \"hostVersion\": \"0x0F000000\", \"records\": [] }", {},
                    "this run is host version 0x11000000"},
        RefusalCase{"MeasureOutside", nullptr, {"--select", "13"}, "measure 13 lies outside the score (12 measures)"},
        RefusalCase{"SlotOutside", nullptr, {"--select", "5:4"}, "slot 4 lies outside staff list 0 (3 slots)"},
        RefusalCase{"ListOutside", nullptr, {"--select", "5:1@4"}, "staff list 4 has no staves"},
        RefusalCase{"UnknownFault", nullptr, {"--fault", "FX_Nothing:1"}, "the host has no function FX_Nothing"},
        RefusalCase{"BadAnswer", nullptr, {"--answer", "maybe"}, "expected yes, no or close"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
