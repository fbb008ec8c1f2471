// The cost of notavia import against parsing the same file with the XML library alone:
// the largest score of the corpus (build/corpus, when prepared) and a generated score of
// 200 parts and 4000 measures. An import iteration is what the command does before it
// writes: read and parse the file, walk it into the score, make the score file's text
// and open that in the host.
#include <benchmark/benchmark.h>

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

/* A score of parts x measures in systems of 4 measures, each measure a whole rest. */
std::string Generated(int parts, int measures)
{
    const std::string path = (std::filesystem::temp_directory_path() / ("ntv-bench-" + std::to_string(parts) + "x" +
                                                                        std::to_string(measures) + ".musicxml"))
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
            out << "      <note><rest measure=\"yes\"/><duration>4</duration></note>\n    </measure>\n";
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

void BM_ParseLargestCorpusScore(benchmark::State &state) { Parse(state, LargestOfCorpus()); }
void BM_ImportLargestCorpusScore(benchmark::State &state) { Import(state, LargestOfCorpus()); }
void BM_ParseGenerated200x4000(benchmark::State &state) { Parse(state, Generated(200, 4000)); }
void BM_ImportGenerated200x4000(benchmark::State &state) { Import(state, Generated(200, 4000)); }

} // namespace

BENCHMARK(BM_ParseLargestCorpusScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLargestCorpusScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseGenerated200x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportGenerated200x4000)->Unit(benchmark::kMillisecond);
