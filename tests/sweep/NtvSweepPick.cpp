/*
 * Runs one pick of the module on a small built-in score and reports in words what is wrong with
 * the outcome. Records are copied before and after the pick; a refused pick must leave them equal,
 * and an accepted one must give a score that saves, reloads, draws and keeps its cross references.
 * Outside Windows each pick runs in a forked process, which sends its findings as text lines
 * through a pipe, so a crash or a hang becomes one more reported problem. The host is a single
 * shared object, reset whenever a score is opened, so its counters must be read before the outcome
 * is judged.
 */
#include "tests/sweep/NtvSweepPick.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <set>

#include "app/NtvModuleLoader.h"
#include "app/NtvSelectionSpec.h"
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"
#include "sdk/NtvRecords.h"

#ifndef _WIN32
#include "winapi/NtvWinRegistry.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__has_include)
#if __has_include(<sanitizer/lsan_interface.h>) && defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Defined only when the header is there and the build uses the address sanitizer; without it the
// forked process makes no leak check of its own.
#define NTV_SWEEP_LEAK_CHECK 1
#endif
#endif
#endif

namespace sweep {

namespace {

// With 12 measures at 4 per system the score fills three systems, and the style on staff 1,
// measures 5 to 8, covers exactly the second. A change here shifts what each selection meets, and
// the sweeps rely on a pick over it having something to change.
const char *const kFixture = R"json({
  "measures": 12,
  "measuresPerSystem": 4,
  "fonts": [ { "number": 1, "name": "Times" } ],
  "staves": [ { "id": 1, "full": "Flute", "abbrev": "Fl." }, { "id": 2, "full": "Oboe", "abbrev": "Ob." },
              { "id": 3, "full": "Violin", "abbrev": "Vln." }, { "id": 4, "full": "Cello", "abbrev": "Vc." } ],
  "groups": [ { "first": 1, "last": 2, "full": "Winds", "abbrev": "Ww." },
              { "first": 3, "last": 4, "full": "Strings", "abbrev": "Str." } ],
  "measureNumberRegions": [ { "first": 1, "last": 12 } ],
  "styles": [ { "id": 1, "name": "Tacet", "full": "Flute tacet", "abbrev": "Fl. t." } ],
  "assignments": [ { "staff": 1, "style": 1, "from": 5, "to": 8 } ]
})json";

// Copies the bytes of each record under its tag and keys. The copy owns its data, so it stays
// usable after the host is reset, and two dumps can be compared with a plain ==.
Dump DumpOf(const NtvHostDocument &doc)
{
    Dump dump;
    doc.RawForEach([&](uint32_t tag, const std::vector<int16_t> &keys, const std::vector<uint8_t> &data) {
        dump[{tag, keys}] = data;
    });
    return dump;
}

/* Opens the fixture at version in a fresh host, with select selected. */
NtvHostDocument &OpenFixture(NtvHost &host, uint32_t version, const std::string &select)
{
    // The reset comes first so that the fixture is loaded into an empty host. A reference returned
    // by an earlier call must not be used after it.
    host.Reset();
    std::string error;
    std::vector<int32_t> ids;
    if (!NtvScoreFile::LoadText(host, kFixture, "fixture.json", version, error, &ids))
        throw std::runtime_error("the fixture does not load: " + error);
    NtvHostDocument &doc = *host.Document(ids.at(0));
    // The selection text can only be turned into a region once the score is loaded, since it is
    // resolved against the measure count and the number of staves in list 0.
    doc.SetSelection(NtvSelectionSpec::Parse(select).ToRegion(doc.MeasureCount(),
                                                            static_cast<int16_t>(doc.StaffList(0).size())));
    return doc;
}

// Reads two bytes, low byte first: 34 12 gives 0x1234. A record too short for the offset reads as
// 0, which the reference checks for text blocks and raw text take as "names nothing".
uint16_t Word(const std::vector<uint8_t> &data, size_t offset)
{
    if (offset + 2 > data.size())
        return 0;
    return static_cast<uint16_t>(data[offset] | data[offset + 1] << 8);
}

} // namespace

// The host versions to sweep, oldest number first. The list is built at the first call and lives
// as long as the program, so callers may keep the reference.
const std::vector<uint32_t> &Generations()
{
    static const std::vector<uint32_t> all = {0x07000000, 0x0A000000, 0x0C000000, 0x0E000000,
                                              0x0F000000, 0x10000000, 0x11000000};
    return all;
}

// Eight digits with leading zeros, so 0x07000000 prints as "0x07000000"; with the prefix and the
// closing null that is 11 of the 16 characters.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Makes any preliminary picks, notes the state they leave, then makes the pick under test. An
// exception from either kind of pick is recorded in the Run, and Problems turns it into a message;
// one from opening the fixture goes to the caller.
Run Pick(uint32_t version, const NtvPickOptions &given, const PickPlan &plan)
{
    NtvHost &host = NtvHost::Get();
    const bool refusedBefore = host.RefusesCreateOver();
    host.SetRefuseCreateOver(refusedBefore || plan.refuseCreateOver);
    // Puts the host's earlier setting back on every way out, exceptions included, so one plan's
    // refusal does not carry over to the next pick in this process.
    struct Restore {
        NtvHost &host;
        bool refused;
        ~Restore() { host.SetRefuseCreateOver(refused); }
    } restore{host, refusedBefore};
    NtvHostDocument &doc = OpenFixture(host, version, plan.select);
    NtvPickOptions options = given;
    // Version and answer are set here whatever the caller gave, so the options always match the
    // fixture's version and a question is answered Yes.
    options.hostVersion = version;
    options.answer = NtvPickOptions::Answer::Yes;
    Run run;
    try {
        // These picks take only the registry choice from the options under test, not its faults or
        // missing functions. Each must succeed without a message, otherwise the state the real
        // pick starts from would not be the intended one and the run is given up.
        for (int i = 0; i < plan.picksBefore; ++i) {
            NtvPickOptions plain;
            plain.hostVersion = version;
            plain.answer = NtvPickOptions::Answer::Yes;
            plain.registry = options.registry;
            // Actions the pick leaves queued in the host are taken until none remains, so they are
            // not still waiting when the next pick starts.
            const NtvPickOutcome first = NtvPick::Run(host, plain);
            while (host.TakeAction()) {
            }
            if (first.result != 1 || !first.alerts.empty())
                throw std::runtime_error("a sound pick before it answered " + std::to_string(first.result) +
                                         " with " + std::to_string(first.alerts.size()) + " messages");
        }
    } catch (const std::exception &e) {
        run.threw = true;
        run.error = e.what();
        return run;
    }
    // The host's counts run on from the earlier picks, so they are noted here and subtracted in
    // CheckHere: 3 calls before and 8 at the end make 5 for the pick under test.
    for (int fn = 0; fn < static_cast<int>(NtvHostFunction::Count); ++fn) {
        const auto function = static_cast<NtvHostFunction>(fn);
        if (int32_t n = host.CallCount(function); n > 0)
            run.callsBefore[NtvHost::FunctionName(function)] = n;
    }
    run.alertsBefore = host.Alerts().size();
    run.messageDue = plan.messageDue;
    run.options = options;
    // Taken after the preliminary picks and just before the real one, so a difference from the
    // later dump is the work of the real pick alone.
    run.before = DumpOf(doc);
    try {
        run.outcome = NtvPick::Run(host, options);
    } catch (const std::exception &e) {
        run.threw = true;
        run.error = e.what();
    }
    while (host.TakeAction()) {
    }
    // The document is asked for again instead of using doc, as the pick has run in between. With
    // no document left, after stays empty, which differs from before and so counts as a change.
    if (NtvHostDocument *current = host.Document(host.NextDocument(0)))
        run.after = DumpOf(*current);
    return run;
}

// Gives the records as the fixture loads them, with no pick made. The dump is taken before the
// reset, and the host is left empty.
Dump FixtureRecords(uint32_t version)
{
    NtvHost &host = NtvHost::Get();
    const Dump records = DumpOf(OpenFixture(host, version, "5"));
    host.Reset();
    return records;
}

// Works in two passes, because a record may refer to one that comes later in the dump: the first
// gathers what exists, the second looks up each reference.
std::vector<std::string> MissingReferences(const Dump &records)
{
    std::set<std::pair<uint32_t, int16_t>> held; // tag and first key
    std::set<int16_t> rawTexts, lists;
    for (const auto &[key, data] : records) {
        held.insert({key.first, key.second.empty() ? 0 : key.second[0]});
        // Raw texts are recognised by the upper half of the tag alone; the lower half may differ
        // from one to another, so they are indexed by number without it.
        if ((key.first & 0xFFFF0000u) == TAG_RAW_TEXT_HIGH && !key.second.empty())
            rawTexts.insert(key.second[0]);
        if (key.first == TAG_INSTRUMENT_USED && !key.second.empty())
            lists.insert(key.second[0]);
    }
    std::vector<std::string> missing;
    auto where = [](const std::pair<uint32_t, std::vector<int16_t>> &key) {
        std::string text = Hex(key.first);
        for (int16_t k : key.second)
            text += " " + std::to_string(k);
        return text;
    };
    // Number 0 means no text block. Others are cast to the signed type of the keys before the
    // lookup, so 40000 is sought as -25536, while the message shows 40000.
    auto needTextBlock = [&](const std::pair<uint32_t, std::vector<int16_t>> &key, uint16_t number) {
        if (number != 0 && !held.count({TAG_TEXT_BLOCK, static_cast<int16_t>(number)}))
            missing.push_back(where(key) + " names text block " + std::to_string(number));
    };
    for (const auto &[key, data] : records) {
        switch (key.first) {
        case TAG_STAFF:
        case TAG_STAFF_STYLE:
        case TAG_STAFF_STYLE_2003:
            needTextBlock(key, Word(data, 30));
            needTextBlock(key, Word(data, 32));
            break;
        case TAG_STAFF_GROUP:
            needTextBlock(key, Word(data, 4));
            needTextBlock(key, Word(data, 22));
            if (!key.second.empty() && !lists.count(key.second[0]))
                missing.push_back(where(key) + " is a group of staff list " + std::to_string(key.second[0]));
            break;
        case TAG_TEXT_BLOCK:
            if (const int16_t raw = static_cast<int16_t>(Word(data, 0)); raw != 0 && !rawTexts.count(raw))
                missing.push_back(where(key) + " holds raw text " + std::to_string(raw));
            break;
        case TAG_STYLE_ASSIGN:
            // Unlike the text references, style 0 gets no exemption here. Either form of the style
            // record satisfies the assignment.
            if (const int16_t style = static_cast<int16_t>(Word(data, 0));
                !held.count({TAG_STAFF_STYLE, style}) && !held.count({TAG_STAFF_STYLE_2003, style}))
                missing.push_back(where(key) + " assigns style " + std::to_string(style));
            break;
        default:
            break;
        }
    }
    return missing;
}

// Checks rules that hold between records even when each reference resolves: assignments on a staff
// do not overlap, a system with its own list has entries, and a group's ends lie in its list in
// the right order.
std::vector<std::string> BrokenInvariants(const Dump &records)
{
    std::vector<std::string> broken;
    std::map<int16_t, std::vector<int16_t>> lists; // staves by list, in slot order
    std::map<int16_t, std::vector<std::pair<std::pair<int16_t, int32_t>, std::pair<int16_t, int32_t>>>> spans;
    std::vector<int16_t> ownLists;
    // Joins two words, the low one first. The work is done unsigned, so shifting a high word with
    // its top bit set is well defined.
    auto Long = [](const std::vector<uint8_t> &data, size_t offset) {
        return static_cast<int32_t>(static_cast<uint32_t>(Word(data, offset)) |
                                    static_cast<uint32_t>(Word(data, offset + 2)) << 16);
    };
    for (const auto &[key, data] : records) {
        if (key.second.empty())
            continue;
        if (key.first == TAG_INSTRUMENT_USED)
            lists[key.second[0]].push_back(static_cast<int16_t>(Word(data, 0)));
        else if (key.first == TAG_STYLE_ASSIGN)
            spans[key.second[0]].push_back({{static_cast<int16_t>(Word(data, 12)), Long(data, 14)},
                                            {static_cast<int16_t>(Word(data, 18)), Long(data, 20)}});
        else if (key.first == TAG_STAFF_SYSTEM && (Word(data, 10) & 0x4000))
            ownLists.push_back(key.second[0]);
    }
    // Both ends belong to a span, and positions compare by their first number, then the second.
    // Spans (5,0)-(8,10) and (8,10)-(9,0) therefore overlap, since they share (8,10); starting the
    // second at (8,11) would clear it.
    for (const auto &[staff, all] : spans)
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                if (all[i].first <= all[j].second && all[j].first <= all[i].second)
                    broken.push_back("staff " + std::to_string(staff) + " has overlapping assignments " +
                                     std::to_string(i) + " and " + std::to_string(j));
    // Looking up a list that does not exist creates an empty one, so an absent list and an empty
    // one are reported alike.
    for (int16_t system : ownLists)
        if (lists[system].empty())
            broken.push_back("system " + std::to_string(system) + " has its own list, with no entries");
    for (const auto &[key, data] : records) {
        if (key.first != TAG_STAFF_GROUP || key.second.size() < 2)
            continue;
        const std::vector<int16_t> &list = lists[key.second[0]];
        // Gives the staff's place in the list counted from 1, leaving 0 for "not in it". Order is
        // judged by place, not by staff number: in the list 3, 1, 2 a group from 3 to 1 is right
        // and one from 2 to 3 begins after its end.
        const auto slot = [&](int16_t staff) {
            const auto it = std::find(list.begin(), list.end(), staff);
            return it == list.end() ? 0 : static_cast<int>(it - list.begin()) + 1;
        };
        const int first = slot(static_cast<int16_t>(Word(data, 0)));
        const int last = slot(static_cast<int16_t>(Word(data, 2)));
        const std::string group = "group " + std::to_string(key.second[1]) + " of list " + std::to_string(key.second[0]);
        if (first == 0 || last == 0)
            broken.push_back(group + " names a staff outside its list");
        else if (first > last)
            broken.push_back(group + " begins after its end");
    }
    return broken;
}

// Judges a run and returns one line for each thing wrong, or nothing. For a pick with result 1 it
// also resets the host and loads the saved score, so the pick's own document and counters must be
// read beforehand.
std::vector<std::string> Problems(const Run &run, uint32_t version)
{
    std::vector<std::string> problems;
    if (run.threw) {
        problems.push_back("the pick threw: " + run.error);
        return problems;
    }
    const NtvPickOutcome &o = run.outcome;
    // Counts only the messages of the judged pick: 3 alerts with 1 from before make 2. The min
    // keeps the unsigned subtraction from wrapping if there are fewer than before.
    const size_t messages = o.alerts.size() - std::min(o.alerts.size(), run.alertsBefore);
    if (messages > 1)
        problems.push_back(std::to_string(messages) + " messages");
    // A pick that answers 0 has to be without effect, so the dumps must match byte for byte and
    // nothing needs saving or reloading.
    if (o.result == 0) {
        if (run.after != run.before)
            problems.push_back("result 0, but the records changed");
        // The fixture's picks always change something, so a pick that does not says
        // why, unless the host could not show it (without FX_EndDialog the question
        // cannot be answered, and the module takes that as no answer).
        const auto blocked = [&](const std::string &name) {
            // A function counts as blocked whether it is absent from the host or has a fault set
            // on it; in both cases silence is accepted.
            return std::find(run.options.missing.begin(), run.options.missing.end(), name) != run.options.missing.end() ||
                   std::any_of(run.options.faults.begin(), run.options.faults.end(),
                               [&](const auto &fault) { return fault.first == name; });
        };
        if (run.messageDue && messages == 0 && !blocked("FX_AlertMessage") && !blocked("FX_Dialog") &&
            !blocked("FX_EndDialog"))
            problems.push_back("result 0 without a message");
        // The host cancels an edit left open, so the records alone do not show it.
        if (o.leftOpen)
            problems.push_back("result 0, but the module left its edit open");
        return problems;
    }
    if (o.result != 1) {
        problems.push_back("result " + std::to_string(o.result));
        return problems;
    }
    if (o.leftOpen || o.editState != "ended")
        problems.push_back("result 1, but the edit was " + (o.leftOpen ? std::string("left open") : o.editState));

    // The score as saved reloads, draws, and refers only to records it holds.
    NtvHost &host = NtvHost::Get();
    // The text must be taken before the reset, which drops the document. The checks below then see
    // the score as a later reader of the file would, including anything lost in saving.
    const std::string saved = NtvScoreFile::SaveText(host);
    host.Reset();
    std::string error;
    std::vector<int32_t> ids;
    if (!NtvScoreFile::LoadText(host, saved, "saved.json", version, error, &ids)) {
        problems.push_back("the saved score does not reload: " + error);
        return problems;
    }
    const NtvHostDocument &doc = *host.Document(ids.at(0));
    try {
        if (NtvDrawing::Systems(doc, false).empty())
            problems.push_back("the saved score draws no system");
    } catch (const std::exception &e) {
        problems.push_back(std::string("the saved score does not draw: ") + e.what());
    }
    const Dump reloaded = DumpOf(doc);
    for (const std::string &m : MissingReferences(reloaded))
        problems.push_back("the saved score lacks a record: " + m);
    for (const std::string &b : BrokenInvariants(reloaded))
        problems.push_back("the saved score breaks an invariant: " + b);
    return problems;
}

namespace {

// Makes and judges a pick in the current process. The host's call counts are read before Problems
// runs, since that may reset the host and load another score.
Checked CheckHere(uint32_t version, const NtvPickOptions &options, const PickPlan &plan)
{
    Checked checked;
    const Run run = Pick(version, options, plan);
    checked.questions = run.outcome.questions.size();
    NtvHost &host = NtvHost::Get();
    for (int fn = 0; fn < static_cast<int>(NtvHostFunction::Count); ++fn) {
        const auto function = static_cast<NtvHostFunction>(fn);
        const std::string name = NtvHost::FunctionName(function);
        const auto before = run.callsBefore.find(name);
        const int32_t n = host.CallCount(function) - (before == run.callsBefore.end() ? 0 : before->second);
        if (n > 0)
            checked.calls[name] = n;
    }
    checked.problems = Problems(run, version);
#ifndef _WIN32
    checked.registryCalls = NtvWinRegistry::Get().CallCounts();
#endif
    host.Reset();
    return checked;
}

#ifndef _WIN32
/* Lines of "P text", "C name count" and "Q count" through a pipe. */
void WriteAll(int fd, const std::string &text)
{
    // A write may accept only part of the text, so the loop goes on from what was taken. After a
    // failed write it stops, and the reader gets what was sent until then.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}
#endif

} // namespace

#ifndef _WIN32
namespace {

/* A pick's process under way: its pid and the read end of its pipe. */
struct Started {
    // A child of -1 marks a start that failed, with the reason in failure and no pipe to close.
    // Otherwise pid and descriptor must go to FinishPick exactly once, which closes the one and
    // waits for the other.
    pid_t child = -1;
    int fd = -1;
    std::string failure; /* why it could not start */
};

/* The module, loaded here once and never called here: each pick's process inherits it
 * loaded but untouched, as fresh as its own load would leave it, without paying for
 * that load (and the sanitizers' set-up of it) in every one of hundreds of processes. */
void PreloadModule()
{
    // The static makes the load happen at the first call only, and the handle is never closed, so
    // later forks find the module in place. An empty NOTAVIA_MODULE counts as unset.
    static void *const module = [] {
        const char *override = std::getenv("NOTAVIA_MODULE");
        const std::string path = override && *override ? override : NtvModuleLoader::DefaultPath();
        return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }();
    (void)module;
}

/* Forks the pick's process, which makes and checks the pick and writes what it found
 * to its pipe. */
Started StartPick(uint32_t version, const NtvPickOptions &options, const PickPlan &plan)
{
    // Has to precede the fork, or the child would not inherit the loaded module.
    PreloadModule();
    int fds[2];
    if (::pipe(fds) != 0)
        return {-1, -1, "no pipe for the pick's process"};
    // Output still buffered here would be copied into the child and printed a second time when the
    // child flushes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {-1, -1, "the pick's process could not start"};
    }
    if (child == 0) {
        ::close(fds[0]);
        ::alarm(60);
        // The alarm set just above ends the child by SIGALRM if the pick and its checks take over
        // 60 seconds; FinishPick reports that as a hang.
        const Checked checked = CheckHere(version, options, plan);
        std::string text;
        for (const std::string &p : checked.problems) {
            std::string line = p;
            // A line break ends an entry in the pipe's text, so one inside a problem becomes a
            // space; otherwise its second half would be read as an entry of its own.
            for (char &c : line)
                if (c == '\n')
                    c = ' ';
            text += "P " + line + "\n";
        }
        for (const auto &[name, n] : checked.calls)
            text += "C " + name + " " + std::to_string(n) + "\n";
        for (const auto &[name, n] : checked.registryCalls)
            text += "R " + name + " " + std::to_string(n) + "\n";
        text += "Q " + std::to_string(checked.questions) + "\n";
#ifdef NTV_SWEEP_LEAK_CHECK
        // The child leaves by _exit, which skips the leak check usually made at exit, so it is
        // asked for here. This form returns its finding instead of ending the process, and it
        // comes before the write so that the finding is sent too.
        if (__lsan_do_recoverable_leak_check())
            text += "P the pick leaked memory (the report is above)\n";
#endif
        WriteAll(fds[1], text);
        ::close(fds[1]);
        // Flushed by hand because _exit does not do it. Leaving that way also keeps the child from
        // running the exit handlers and static destructors copied from the test program.
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(fds[1]);
    // With the parent's write end closed, only the child holds one, so the reader meets the end of
    // the text when the child closes it or dies.
    return {child, fds[0], {}};
}

/* Reads what a started pick's process found and waits for its end. */
Checked FinishPick(const Started &started)
{
    // A failed start is returned as a result with a single problem, so callers need no separate
    // path for it.
    if (started.child < 0)
        return Checked{{started.failure}, {}, {}, 0};
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting for the process. The other order could block both sides: a
    // child with more to say than the pipe holds would wait for a reader that waits for it.
    for (ssize_t n; (n = ::read(started.fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(started.fd);
    int status = 0;
    ::waitpid(started.child, &status, 0);
    Checked checked;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("P ", 0) == 0) {
            checked.problems.push_back(line.substr(2));
        } else if (line.rfind("C ", 0) == 0 || line.rfind("R ", 0) == 0) {
            // The count follows the last space. In "C FX_Dialog 3" that space is at 11, so the
            // name is the 9 characters from 2, "FX_Dialog", and the count is 3.
            const size_t space = line.rfind(' ');
            (line[0] == 'C' ? checked.calls : checked.registryCalls)[line.substr(2, space - 2)] =
                std::stoi(line.substr(space + 1));
        } else if (line.rfind("Q ", 0) == 0) {
            checked.questions = static_cast<size_t>(std::stoul(line.substr(2)));
        }
    }
    // The child writes only after all its checks, so one that dies during the pick sends no lines,
    // and its end is then the only problem reported and its counts stay empty.
    if (WIFSIGNALED(status))
        checked.problems.push_back(WTERMSIG(status) == SIGALRM ? std::string("the pick hung (60 s)")
                                                                : "the pick's process died of signal " +
                                                                      std::to_string(WTERMSIG(status)));
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        checked.problems.push_back("the pick's process ended with status " + std::to_string(WEXITSTATUS(status)) +
                                   " (a sanitizer report is above)");
    return checked;
}

} // namespace
#endif

// Outside Windows the pick happens in a child, so this process's host and registry counters are
// not touched by it. On Windows it runs here and leaves the host reset.
Checked PickChecked(uint32_t version, const NtvPickOptions &options, const PickPlan &plan)
{
#ifdef _WIN32
    return CheckHere(version, options, plan);
#else
    return FinishPick(StartPick(version, options, plan));
#endif
}

// Results stand in the order of the options, whichever process ends first, because they are always
// collected from the oldest.
std::vector<Checked> PickCheckedEach(uint32_t version, const std::vector<NtvPickOptions> &options,
                                     const PickPlan &plan, unsigned jobs)
{
    std::vector<Checked> results(options.size());
#ifdef _WIN32
    (void)jobs;
    for (size_t i = 0; i < options.size(); ++i)
        results[i] = PickChecked(version, options[i], plan);
#else
    /* Up to jobs processes at once, all started from this thread (a process forked from
     * another thread would not see this thread's memory, and its leak check would take
     * that memory for leaked). Each writes a few lines, far less than a pipe holds, so
     * reading them in order keeps none waiting. */
    const size_t width = std::max<size_t>(1, jobs);
    // Holds at most width processes. With 3 jobs and 5 options, results 0, 1 and 2 are collected
    // after starts 2, 3 and 4, and the loop at the end collects 3 and 4. A jobs value of 0 counts
    // as 1, which runs them one by one.
    std::vector<Started> running;
    size_t done = 0;
    for (size_t i = 0; i < options.size(); ++i) {
        running.push_back(StartPick(version, options[i], plan));
        if (running.size() == width) {
            results[done++] = FinishPick(running.front());
            running.erase(running.begin());
        }
    }
    for (const Started &started : running)
        results[done++] = FinishPick(started);
#endif
    return results;
}

} // namespace sweep
