// The cost of notavia import against parsing the same file with the XML library alone:
// the largest score of the corpus (build/corpus, when prepared) and a generated score of
// 200 parts and 4000 measures. An import iteration is what the command does before it
// writes: read and parse the file, walk it into the score, make the score file's text
// and open that in the host.
//
// And the cost of notavia run on a MusicXML file (a child process: import, pick at the
// second system, the file patched and written) against an import plus a plain write of
// the same document, on 200 parts x 4000 measures of four notes each, a new system every
// four measures; the run's peak memory per byte of input is the counter bytesPerByte.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <pugixml.hpp>

#include "app/musicxml/NtvMusicXmlReader.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"
#include "sdk/NtvVersion.h"

namespace {

/* A score of parts x measures in systems of 4 measures, each measure a whole rest or,
 * with notes, four quarter notes. */
std::string Generated(int parts, int measures, bool notes = false)
{
    const std::string path = (std::filesystem::temp_directory_path() / ("ntv-bench-" + std::to_string(parts) + "x" +
                                                                        std::to_string(measures) +
                                                                        (notes ? "-notes" : "") + ".musicxml"))
                                 .string();
    if (std::filesystem::exists(path))
        return path;
    std::ofstream out(path + ".tmp", std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">\n  <part-list>\n";
    for (int p = 1; p <= parts; ++p) {
        if (p % 10 == 1)
            out << "    <part-group type=\"start\" number=\"1\"><group-name>Group " << p / 10 + 1
                << "</group-name></part-group>\n";
        out << "    <score-part id=\"P" << p << "\"><part-name>Part " << p << "</part-name><part-abbreviation>P. " << p
            << "</part-abbreviation></score-part>\n";
        if (p % 10 == 0 || p == parts)
            out << "    <part-group type=\"stop\" number=\"1\"/>\n";
    }
    out << "  </part-list>\n";
    for (int p = 1; p <= parts; ++p) {
        out << "  <part id=\"P" << p << "\">\n";
        for (int m = 1; m <= measures; ++m) {
            out << "    <measure number=\"" << m << "\">\n";
            if (m % 4 == 1)
                out << "      <print new-system=\"yes\"/>\n";
            if (m == 1)
                out << "      <attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                       "</attributes>\n";
            if (notes)
                for (const char *step : {"C", "D", "E", "F"})
                    out << "      <note><pitch><step>" << step << "</step><octave>4</octave></pitch><duration>1</duration>"
                           "<type>quarter</type></note>\n";
            else
                out << "      <note><rest measure=\"yes\"/><duration>4</duration></note>\n";
            out << "    </measure>\n";
        }
        out << "  </part>\n";
    }
    out << "</score-partwise>\n";
    out.close();
    std::filesystem::rename(path + ".tmp", path);
    return path;
}

/* The largest .musicxml file of the prepared corpus, or empty. */
std::string LargestOfCorpus()
{
    std::string best;
    std::uintmax_t size = 0;
    const std::filesystem::path dir = NTV_BENCH_CORPUS_DIR "/musicxml";
    if (!std::filesystem::is_directory(dir))
        return best;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".musicxml" && entry.file_size() > size) {
            size = entry.file_size();
            best = entry.path().string();
        }
    return best;
}

void Parse(benchmark::State &state, const std::string &path)
{
    if (path.empty()) {
        state.SkipWithError("the corpus is not prepared (tests/corpus/prepare.sh)");
        return;
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(path.c_str()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

void Import(benchmark::State &state, const std::string &path)
{
    if (path.empty()) {
        state.SkipWithError("the corpus is not prepared (tests/corpus/prepare.sh)");
        return;
    }
    for (auto _ : state) {
        const NtvMusicXmlScore score = NtvMusicXmlReader::ReadFile(path);
        const std::string text = score.ToJson().dump(2);
        std::string error;
        if (!NtvScoreFile::LoadText(NtvHost::Get(), text, path, NTV_HOST_DEFAULT_VERSION, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        NtvHost::Get().Reset();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

/* Import, then a plain write of the document read (the baseline of a run). */
void ImportAndWrite(benchmark::State &state, const std::string &path)
{
    const std::string out = path + ".written";
    for (auto _ : state) {
        const NtvMusicXmlScore score = NtvMusicXmlReader::ReadFile(path);
        std::string error;
        if (!NtvScoreFile::LoadText(NtvHost::Get(), score.ToJson().dump(2), path, NTV_HOST_DEFAULT_VERSION, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        NtvHost::Get().Reset();
        std::ifstream in(path, std::ios::binary);
        std::ofstream copy(out, std::ios::binary);
        copy << in.rdbuf();
    }
    std::filesystem::remove(out);
}

/* notavia run on the file, picked at measure 5, writing the file patched; each
 * iteration a child process, whose peak memory is reported per byte of input. */
void Run(benchmark::State &state, const std::string &path)
{
    const std::string out = path + ".picked.musicxml";
    long peakKiB = 0;
    for (auto _ : state) {
        // A child's peak memory as the kernel counts it starts from its parent's, which
        // is this large process: time(1), a small process, starts notavia and writes its
        // own peak (KiB) to a file.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const std::string peakFile = path + ".peak";
        const char *argv[] = {"/usr/bin/time", "-f",  "%M",       "-o",    peakFile.c_str(), NTV_BENCH_NOTAVIA,
                              "run",           path.c_str(), "--select", "5", "--out", out.c_str(), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawn(&child, "/usr/bin/time", &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            state.SkipWithError("cannot start notavia");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("notavia run failed (or /usr/bin/time is missing)");
            break;
        }
        std::ifstream peak(peakFile);
        long kib = 0;
        peak >> kib;
        peakKiB = std::max(peakKiB, kib);
        std::filesystem::remove(peakFile);
    }
    state.counters["bytesPerByte"] =
        static_cast<double>(peakKiB) * 1024.0 / static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(out);
}

void BM_ImportAndWriteGeneratedNotes200x4000(benchmark::State &state) { ImportAndWrite(state, Generated(200, 4000, true)); }
void BM_RunGeneratedNotes200x4000(benchmark::State &state) { Run(state, Generated(200, 4000, true)); }

void BM_ParseLargestCorpusScore(benchmark::State &state) { Parse(state, LargestOfCorpus()); }
void BM_ImportLargestCorpusScore(benchmark::State &state) { Import(state, LargestOfCorpus()); }
void BM_ParseGenerated200x4000(benchmark::State &state) { Parse(state, Generated(200, 4000)); }
void BM_ImportGenerated200x4000(benchmark::State &state) { Import(state, Generated(200, 4000)); }

} // namespace

BENCHMARK(BM_ParseLargestCorpusScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLargestCorpusScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseGenerated200x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportGenerated200x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportAndWriteGeneratedNotes200x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunGeneratedNotes200x4000)->Unit(benchmark::kMillisecond)->UseRealTime();
