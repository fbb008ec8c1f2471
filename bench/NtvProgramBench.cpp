/*
 * What the host program costs around a pick, on large generated scores: loading the
 * score file, the pick (module load, menu, invoke), drawing every system (the walk the
 * report, the listing and the picture share), the listing and the SVG of render written
 * to a sink, and saving the score file; with the peak memory of each size.
 *
 *   ntv_program_bench [STAVES x MEASURES ...]     default: 200x4000 2000x4000
 *
 * Each size runs in a child process of its own, so its peak memory is its own. Times
 * are the best of three runs of each step (the pick runs once: it changes the score).
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/NtvPick.h"
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"

namespace {

/* A score of staves x measures: four measures to a system, the staves in groups of four
 * with tagged names, two measure number regions. */
std::string Score(int staves, int measures)
{
    std::string s = "{ \"measures\": " + std::to_string(measures) +
                    ", \"measuresPerSystem\": 4, \"defaults\": { \"staffNamePosition\": [-24, 0], "
                    "\"groupNamePosition\": [-150, 0] },\n  \"staves\": [\n";
    for (int i = 1; i <= staves; ++i) {
        s += "    { \"id\": " + std::to_string(i) + ", \"full\": \"^font(Times New Roman)^size(12)Staff " +
             std::to_string(i) + " in B^flat()\", \"abbrev\": \"^font(Times New Roman)^size(10)St. " +
             std::to_string(i) + "\" }" + (i < staves ? ",\n" : "\n");
    }
    s += "  ],\n  \"groups\": [\n";
    for (int first = 1; first <= staves; first += 4) {
        const int last = std::min(first + 3, staves);
        s += "    { \"first\": " + std::to_string(first) + ", \"last\": " + std::to_string(last) +
             ", \"full\": \"^size(14)Group " + std::to_string(first) + "\", \"abbrev\": \"^size(12)Gr.\" }" +
             (last < staves ? ",\n" : "\n");
    }
    s += "  ],\n  \"measureNumberRegions\": [ { \"first\": 1, \"last\": " + std::to_string(measures / 2) +
         " }, { \"first\": " + std::to_string(measures / 2 + 1) + " } ]\n}\n";
    return s;
}

/* Counts what is written and keeps nothing. */
class Sink : public std::streambuf {
public:
    size_t written = 0;

protected:
    int overflow(int c) override
    {
        ++written;
        return c;
    }
    std::streamsize xsputn(const char *, std::streamsize n) override
    {
        written += static_cast<size_t>(n);
        return n;
    }
};

double Seconds(const std::function<void()> &step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Best(int runs, const std::function<void()> &step)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, Seconds(step));
    return best;
}

void Fail(const std::string &what)
{
    std::fprintf(stderr, "ntv_program_bench: %s\n", what.c_str());
    std::exit(1);
}

/* One size, in this process. */
void RunSize(int staves, int measures)
{
    const std::string text = Score(staves, measures);
    NtvHost &host = NtvHost::Get();
    std::string error;
    const auto load = [&] {
        host.Reset();
        std::vector<int32_t> opened;
        if (!NtvScoreFile::LoadText(host, text, "bench.json", NTV_HOST_DEFAULT_VERSION, error, &opened))
            Fail(error);
    };
    const double loadTime = Best(3, load);
    NtvHostDocument &doc = *host.CurrentDocument();
    const size_t records = doc.RecordCount();

    /* The pick at the first measure of the middle system. */
    const int16_t measure = static_cast<int16_t>((doc.SystemCount() / 2) * 4 + 1);
    NtvHostRegion selection{};
    selection.start = {0, 1, measure, 0};
    selection.end = {0, static_cast<int16_t>(staves), measure, NTV_END_OF_MEASURE};
    doc.SetSelection(selection);
    NtvPickOptions options;
    options.answer = NtvPickOptions::Answer::Close;
    options.registry = "/tmp/ntv_program_bench_" + std::to_string(getpid()) + ".reg";
    int32_t result = 0;
    const double pickTime = Seconds([&] { result = NtvPick::Run(host, options).result; });
    std::remove(options.registry.c_str());
    if (result != 1)
        Fail("the pick changed nothing (result " + std::to_string(result) + ")");

    size_t names = 0;
    const double drawTime = Best(3, [&] {
        names = 0;
        NtvDrawing::ForEachSystem(doc, false, [&](const NtvDrawnSystem &s) {
            names += s.staves.size() + s.groups.size();
            return true;
        });
    });
    size_t listing = 0, picture = 0;
    const double textTime = Best(3, [&] {
        Sink sink;
        std::ostream out(&sink);
        NtvDrawing::ForEachSystem(doc, false, [&](const NtvDrawnSystem &s) {
            NtvDrawing::Text(s, out);
            return true;
        });
        listing = sink.written;
    });
    const double svgTime = Best(3, [&] {
        Sink sink;
        std::ostream out(&sink);
        NtvDrawing::Svg(doc, false, "bench.json", out);
        picture = sink.written;
    });
    size_t saved = 0;
    const double saveTime = Best(3, [&] { saved = NtvScoreFile::SaveText(host).size(); });

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("| %d x %d | %zu | %zu | %.1f ms | %.1f ms | %.1f ms | %.1f ms | **%.2f** | %.0f ms, %.0f MB | "
                "%.0f ms, %.0f MB | %.1f MB | %.0f MB |\n",
                staves, measures, records, names, loadTime * 1e3, pickTime * 1e3, drawTime * 1e3, saveTime * 1e3,
                drawTime / (loadTime + saveTime), textTime * 1e3, static_cast<double>(listing) / 1e6, svgTime * 1e3,
                static_cast<double>(picture) / 1e6, static_cast<double>(saved) / 1e6,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::pair<int, int>> sizes;
    for (int i = 1; i < argc; ++i) {
        int staves = 0, measures = 0;
        if (std::sscanf(argv[i], "%dx%d", &staves, &measures) != 2 || staves < 1 || measures < 4 ||
            staves > 32000 || measures > 32000)
            Fail(std::string("expected STAVESxMEASURES, not ") + argv[i]);
        sizes.emplace_back(staves, measures);
    }
    if (sizes.empty())
        sizes = {{200, 4000}, {2000, 4000}};

    std::printf("| Staves x measures | Records | Names drawn | Load | Pick | Draw | Save | Draw / (load + save) "
                "| Listing (render) | SVG (render --svg) | Score file saved | Peak memory |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (const auto &[staves, measures] : sizes) {
        const pid_t child = fork();
        if (child < 0)
            Fail("fork failed");
        if (child == 0) {
            RunSize(staves, measures);
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return 1;
    }
    return 0;
}
