/*
 * The host stand-in's record store through the FX_ functions: Load, Save and Next in a
 * document of a million records, and an edit that touches 100 records in documents of
 * a thousand and of a million records (the edit's cost must not grow with the document).
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <vector>

#include "host/NtvHost.h"
#include "host/NtvHostExports.h"
#include "sdk/NtvRecords.h"

namespace {

constexpr uint32_t kTag = NTV_TAG('B', 'N', 'C', 'H');
constexpr int kIncis = 16;
constexpr int32_t kSize = 24;

int16_t Cmper(int64_t i) { return static_cast<int16_t>(1 + i / kIncis); }
int16_t Inci(int64_t i) { return static_cast<int16_t>(i % kIncis); }

/* One document of n records per size, built once, made current on use. */
int32_t DocumentOf(int64_t n)
{
    static std::map<int64_t, int32_t> documents;
    const auto it = documents.find(n);
    NtvHost &host = NtvHost::Get();
    if (it != documents.end()) {
        host.SetCurrentDocument(it->second);
        return it->second;
    }
    const int32_t id = host.NewDocument();
    NtvHostDocument *doc = host.Document(id);
    std::vector<uint8_t> data(kSize, 0x11);
    for (int64_t i = 0; i < n; ++i)
        doc->RawPut(kTag, {Cmper(i), Inci(i)}, data);
    documents.emplace(n, id);
    host.SetCurrentDocument(id);
    return id;
}

constexpr int64_t kMillion = 1000000;
/* A stride that visits the records in a scattered order. */
constexpr int64_t kStride = 7919;

void BM_Load(benchmark::State &state)
{
    DocumentOf(kMillion);
    uint8_t buffer[kSize];
    int64_t i = 0;
    for (auto _ : state) {
        int16_t keys[2] = {Cmper(i), Inci(i)};
        int32_t size = kSize;
        benchmark::DoNotOptimize(FX_LoadEData(kTag, keys, buffer, &size, 0));
        i = (i + kStride) % kMillion;
    }
}
BENCHMARK(BM_Load);

void BM_Save(benchmark::State &state)
{
    DocumentOf(kMillion);
    uint8_t buffer[kSize];
    std::memset(buffer, 0x22, sizeof buffer);
    int64_t i = 0;
    for (auto _ : state) {
        int16_t keys[2] = {Cmper(i), Inci(i)};
        benchmark::DoNotOptimize(FX_SaveEData(kTag, keys, buffer, kSize, 0));
        i = (i + kStride) % kMillion;
    }
}
BENCHMARK(BM_Save);

void BM_Next(benchmark::State &state)
{
    DocumentOf(kMillion);
    uint8_t buffer[kSize];
    int16_t keys[2] = {0, 0};
    for (auto _ : state) {
        if (!FX_NextEData(kTag, keys, buffer, kSize, 0)) {
            keys[0] = 0;
            keys[1] = 0;
        }
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_Next);

/* Start an edit, save the 100 records record(k) names (k = 0..99, bytes of fill) in a
 * document of state.range(0) records, end the edit. The step is undone outside the
 * timing so memory stays flat. */
template <class Record>
void Edit100(benchmark::State &state, uint8_t fill, Record record)
{
    const int64_t n = state.range(0);
    DocumentOf(n);
    NtvHost &host = NtvHost::Get();
    uint8_t buffer[kSize];
    std::memset(buffer, fill, sizeof buffer);
    for (auto _ : state) {
        FX_StartNotaviaEdit("bench", 0x0E000000);
        for (int64_t k = 0; k < 100; ++k) {
            const int64_t i = record(n, k);
            int16_t keys[2] = {Cmper(i), Inci(i)};
            FX_SaveEData(kTag, keys, buffer, kSize, 0);
        }
        FX_EndNotaviaEdit(0x0E000000);
        state.PauseTiming();
        host.Undo();
        state.ResumeTiming();
    }
}

/* 100 neighbouring records from the middle of the document. */
void BM_Edit100(benchmark::State &state)
{
    Edit100(state, 0x33, [](int64_t n, int64_t k) { return n / 2 + k; });
}
BENCHMARK(BM_Edit100)->Arg(1000)->Arg(kMillion);

/* The same with the 100 records scattered over the document. */
void BM_Edit100Scattered(benchmark::State &state)
{
    Edit100(state, 0x44, [](int64_t n, int64_t k) { return (k * (n / 100)) % n; });
}
BENCHMARK(BM_Edit100Scattered)->Arg(1000)->Arg(kMillion);

} // namespace
