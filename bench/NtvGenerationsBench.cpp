/*
 * The pick itself on large generated scores, on every host generation: the invoke of
 * the command at the first measure of a system in the middle, timed alone (module load,
 * menu and registry are outside it), with the host calls it makes by function and the
 * peak memory, and how they grow when the score grows tenfold in measures and systems,
 * or in existing styles and assignments, with the target system and its staves the same.
 *
 *   ntv_generations_bench                 the standard sizes (see kSizes)
 *   ntv_generations_bench S M Y A ...     staves, measures, styles, assignments
 *
 * Each size and generation runs in a child process of its own (a fresh module and its
 * own peak memory). The pick changes the score, so each child makes it once; the figure
 * is the best of three children.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/NtvModuleLoader.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"
#include "winapi/NtvWinStandIn.h"

namespace {

constexpr int kMeasuresPerSystem = 2;

struct Size {
    int staves, measures, styles, assignments;
    const char *label;
};

/* The base, the same grown tenfold in measures and systems, and in styles and
 * assignments, then the size the pick must stay under 250 ms on. 32000 measures is near
 * the most a score holds (32766), so the base has 3200. */
const Size kSizes[] = {
    {200, 3200, 2000, 2000, "base"},
    {200, 32000, 2000, 2000, "measures x10"},
    {200, 3200, 20000, 20000, "styles x10"},
    {200, 4000, 2000, 2000, "bound"},
};

/* The places in kSizes of the sizes the growth ratios compare. */
constexpr size_t kBase = 0, kMeasuresX10 = 1, kStylesX10 = 2;

const uint32_t kGenerations[] = {0x07000000, 0x0A000000, 0x0C000000, 0x0E000000,
                                 0x0F000000, 0x10000000, 0x11000000};

/* The first measure of the target: the middle system of the base size (system 801 of
 * 1600), the same system in every size, so that growth leaves the target as it is. */
constexpr int kTargetMeasure = 800 * kMeasuresPerSystem + 1;

/*
 * A score of the size: two measures to a system, the staves in groups of four with
 * tagged names, two measure number regions; styles with names of their own (every
 * other one also with a position), and assignments spread over the staves, none but
 * a fixed few on the target system, so that growth adds records away from it.
 */
std::string Score(const Size &size)
{
    const int target = kTargetMeasure;
    std::string s = "{ \"measures\": " + std::to_string(size.measures) +
                    ", \"measuresPerSystem\": " + std::to_string(kMeasuresPerSystem) +
                    ", \"defaults\": { \"staffNamePosition\": [-24, 0], \"groupNamePosition\": [-150, 0] },\n"
                    "  \"staves\": [\n";
    for (int i = 1; i <= size.staves; ++i)
        s += "    { \"id\": " + std::to_string(i) + ", \"full\": \"^font(Times New Roman)^size(12)Staff " +
             std::to_string(i) + " in B^flat()\", \"abbrev\": \"^size(10)St. " + std::to_string(i) + "\" }" +
             (i < size.staves ? ",\n" : "\n");
    s += "  ],\n  \"groups\": [\n";
    for (int first = 1; first <= size.staves; first += 4) {
        const int last = std::min(first + 3, size.staves);
        s += "    { \"first\": " + std::to_string(first) + ", \"last\": " + std::to_string(last) +
             ", \"full\": \"^size(14)Group " + std::to_string(first) + "\", \"abbrev\": \"^size(12)Gr.\" }" +
             (last < size.staves ? ",\n" : "\n");
    }
    s += "  ],\n  \"styles\": [\n";
    for (int i = 1; i <= size.styles; ++i) {
        s += "    { \"id\": " + std::to_string(i) + ", \"name\": \"Style " + std::to_string(i) +
             "\", \"full\": \"Full " + std::to_string(i) + "\", \"abbrev\": \"Ab. " + std::to_string(i) + "\"" +
             (i % 2 ? ", \"abbrevPosition\": [-30, 4]" : "") + " }" + (i < size.styles ? ",\n" : "\n");
    }
    s += "  ],\n  \"assignments\": [\n";
    /* The first four staves have a style on the target system, whose overrides the
     * pick carries over; every other assignment is two measures long, away from it. */
    int written = 0;
    for (int staff = 1; staff <= 4 && written < size.assignments; ++staff, ++written)
        s += "    { \"staff\": " + std::to_string(staff) + ", \"style\": " + std::to_string(staff) +
             ", \"from\": " + std::to_string(target - 1) + ", \"to\": " + std::to_string(target + 1) + " },\n";
    for (int i = 0; written < size.assignments; ++i, ++written) {
        const int staff = 1 + i % size.staves;
        int from = 1 + (i / size.staves) * 4 % (size.measures - 2);
        if (from + 1 >= target - 1 && from <= target + kMeasuresPerSystem)
            from = target + kMeasuresPerSystem + 2;
        s += "    { \"staff\": " + std::to_string(staff) + ", \"style\": " + std::to_string(1 + i % size.styles) +
             ", \"from\": " + std::to_string(from) + ", \"to\": " + std::to_string(from + 1) + " },\n";
    }
    if (written)
        s.erase(s.size() - 2, 1); /* the last comma */
    s += "  ],\n  \"measureNumberRegions\": [ { \"first\": 1, \"last\": " + std::to_string(size.measures / 2) +
         " }, { \"first\": " + std::to_string(size.measures / 2 + 1) + " } ]\n}\n";
    return s;
}

void Fail(const std::string &what)
{
    std::fprintf(stderr, "ntv_generations_bench: %s\n", what.c_str());
    std::exit(1);
}

long PeakKb()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/* What one child sends back through its pipe. */
struct Figures {
    double seconds = 0;
    long peakKb = 0, pickKb = 0;
    int32_t records = 0;
    int32_t calls[static_cast<int>(NtvHostFunction::Count)] = {};
};

/* One pick of size at version, in this process. */
Figures PickOnce(const Size &size, uint32_t version)
{
    NtvWinUseTemporaryRegistry();
    NtvHost &host = NtvHost::Get();
    host.Reset();
    std::string error;
    std::vector<int32_t> opened;
    if (!NtvScoreFile::LoadText(host, Score(size), "bench.json", version, error, &opened))
        Fail(error);
    NtvHostDocument &doc = *host.CurrentDocument();
    Figures figures;
    figures.records = static_cast<int32_t>(doc.RecordCount());

    const int16_t measure = static_cast<int16_t>(kTargetMeasure);
    NtvHostRegion selection{};
    selection.start = {0, 1, measure, 0};
    selection.end = {0, static_cast<int16_t>(size.staves), measure, NTV_END_OF_MEASURE};
    doc.SetSelection(selection);

    NtvModuleLoader module;
    module.Load();
    host.SetModuleInstance(module.Instance());
    module.Version(version);
    uint32_t flags = 0;
    if (!module.Init(host.FrameWindow(), &flags))
        Fail("the module did not initialise");
    uint32_t frame = 0;
    NtvHostRegion picked{}, document{};
    if (!host.GetRegions(&frame, &picked, &document))
        Fail("no selection");

    int32_t before[static_cast<int>(NtvHostFunction::Count)] = {};
    for (int f = 0; f < static_cast<int>(NtvHostFunction::Count); ++f)
        before[f] = host.CallCount(static_cast<NtvHostFunction>(f));
    const long kbBefore = PeakKb();
    const auto start = std::chrono::steady_clock::now();
    const int32_t result = module.Invoke(host.FrameWindow(), 0, &picked, &document);
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.peakKb = PeakKb();
    figures.pickKb = figures.peakKb - kbBefore;
    for (int f = 0; f < static_cast<int>(NtvHostFunction::Count); ++f)
        figures.calls[f] = host.CallCount(static_cast<NtvHostFunction>(f)) - before[f];
    if (result != 1 || host.LastEditState() != NtvHostEditState::Ended || !host.Alerts().empty())
        Fail("the pick at " + std::to_string(measure) + " on " + std::to_string(version) +
             " did not change the score (result " + std::to_string(result) + ")");
    module.Terminate(0);
    return figures;
}

/* The best of three children for size at version. */
Figures Measure(const Size &size, uint32_t version)
{
    Figures best;
    best.seconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        int fds[2];
        if (pipe(fds) != 0)
            Fail("pipe failed");
        const pid_t child = fork();
        if (child < 0)
            Fail("fork failed");
        if (child == 0) {
            close(fds[0]);
            const Figures f = PickOnce(size, version);
            if (write(fds[1], &f, sizeof f) != static_cast<ssize_t>(sizeof f))
                _exit(2);
            _exit(0);
        }
        close(fds[1]);
        Figures f;
        const bool got = read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::exit(1);
        if (f.seconds < best.seconds)
            best = f;
    }
    return best;
}

std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

int32_t Total(const Figures &f)
{
    int32_t n = 0;
    for (int32_t c : f.calls)
        n += c;
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
    if (argc > 1) {
        sizes.clear();
        if ((argc - 1) % 4 != 0)
            Fail("expected STAVES MEASURES STYLES ASSIGNMENTS ...");
        for (int i = 1; i + 3 < argc; i += 4) {
            const Size s{std::atoi(argv[i]), std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), std::atoi(argv[i + 3]),
                         "given"};
            if (s.staves < 4 || s.staves > 2000 || s.measures < kTargetMeasure + 8 || s.measures > 32000 ||
                s.styles < 4 || s.styles > 30000 || s.assignments < 4 || s.assignments > 30000)
                Fail("a size out of range");
            sizes.push_back(s);
        }
    }

    std::printf("| Generation | Size (staves x measures x styles x assignments) | Records | Pick | Host calls | "
                "Peak memory | Memory of the pick |\n|---|---|---|---|---|---|---|\n");
    /* Keyed by the size's place in sizes: every given size has the same label. */
    std::map<std::pair<uint32_t, size_t>, Figures> all;
    for (uint32_t version : kGenerations) {
        for (size_t i = 0; i < sizes.size(); ++i) {
            const Size &size = sizes[i];
            const Figures f = Measure(size, version);
            all[{version, i}] = f;
            std::printf("| %s | %s: %d x %d x %d x %d | %d | %.2f ms | %d | %.0f MB | %ld kB |\n", Hex(version).c_str(),
                        size.label, size.staves, size.measures, size.styles, size.assignments, f.records,
                        f.seconds * 1e3, Total(f), static_cast<double>(f.peakKb) / 1024.0, f.pickKb);
            std::fflush(stdout);
        }
    }

    /* Host calls by function of each pick. */
    std::printf("\n| Generation | Size | Host calls by function |\n|---|---|---|\n");
    for (const auto &[key, f] : all) {
        std::string byFunction;
        for (int fn = 0; fn < static_cast<int>(NtvHostFunction::Count); ++fn)
            if (f.calls[fn])
                byFunction += std::string(byFunction.empty() ? "" : ", ") +
                              NtvHost::FunctionName(static_cast<NtvHostFunction>(fn)) + " " +
                              std::to_string(f.calls[fn]);
        const Size &size = sizes[key.second];
        std::printf("| %s | %s: %d x %d x %d x %d | %s |\n", Hex(key.first).c_str(), size.label, size.staves,
                    size.measures, size.styles, size.assignments, byFunction.c_str());
    }

    /* The growth ratios of the standard sizes. */
    if (argc > 1)
        return 0;
    std::printf("\n| Generation | Time: measures x10 / base | Time: styles x10 / base | Calls: base, measures x10, "
                "styles x10 |\n|---|---|---|---|\n");
    for (uint32_t version : kGenerations) {
        const Figures &base = all[{version, kBase}];
        const Figures &measures = all[{version, kMeasuresX10}];
        const Figures &styles = all[{version, kStylesX10}];
        std::printf("| %s | %.2f | %.2f | %d, %d, %d |\n", Hex(version).c_str(), measures.seconds / base.seconds,
                    styles.seconds / base.seconds, Total(base), Total(measures), Total(styles));
    }
    return 0;
}
