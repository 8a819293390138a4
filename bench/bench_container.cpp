// The container against its floor on the same bytes: one-pass level-9 deflate, CRC-32 and
// AES-128-ECB in single library calls (save), and the reverse (load).
#include "bench_documents.h"
#include "bench_floor.h"
#include "bench_memory.h"
#include "bench_timing.h"
#include "container/kxml.h"
#include <benchmark/benchmark.h>
#include <map>
#include <openssl/evp.h>
#include <random>
#include <stdexcept>
#include <zlib.h>

namespace {

// Both the one-time sealing in Prepared and every timed Seal and Unseal use this password, so each
// benchmark opens the file the cache built.
constexpr const char *Password = BenchPassword;

struct TPrepared {
    std::string Text;   // the document text
    std::string Sealed; // its sealed file
};

// Builds each record count's text and sealed file once and keeps them for the run, so generation
// stays out of every timing. A std::map never moves its elements on insert, so the returned
// reference stays valid as other counts are added.
const TPrepared &Prepared(int Records) {
    static std::map<int, TPrepared> Cache;
    auto It = Cache.find(Records);
    if (It == Cache.end()) {
        TPrepared P;
        P.Text = BenchDocumentText(MakeBenchDirectory(Records));
        kXMLWriter W;
        W.Text = P.Text;
        // The file is sealed through the container itself, so Unseal and the floor load read the
        // bytes a real Seal writes.
        W.Compress();
        W.Seal(Password);
        P.Sealed = std::move(W.Text);
        It = Cache.emplace(Records, std::move(P)).first;
    }
    return It->second;
}

void BM_FloorSave(benchmark::State &State) {
    const auto &P = Prepared(static_cast<int>(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(FloorSave(P.Text));
    State.counters["text_bytes"] = static_cast<double>(P.Text.size());
    State.counters["file_bytes"] = static_cast<double>(P.Sealed.size());
}

void BM_FloorLoad(benchmark::State &State) {
    const auto &P = Prepared(static_cast<int>(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(FloorLoad(P.Sealed, P.Text.size()));
}

void BM_Seal(benchmark::State &State) {
    const auto &P = Prepared(static_cast<int>(State.range(0)));
    // The same lambda runs in the timed loop and in the ratio, so both measure the text copy,
    // compression and seal together.
    const auto SealOnce = [&] {
        kXMLWriter W;
        W.Text = P.Text;
        W.Compress();
        W.Seal(Password);
        benchmark::DoNotOptimize(W.Text.data());
    };
    for (auto _ : State)
        SealOnce();
    State.counters["ratio_to_floor"] = InterleavedRatio(
        RatioRuns(State.range(0)), SealOnce, [&] { FloorSave(P.Text); }, TClock::Wall);
}

void BM_Unseal(benchmark::State &State) {
    const auto &P = Prepared(static_cast<int>(State.range(0)));
    const auto UnsealOnce = [&] {
        kXMLReader R;
        R.CreateFromData(P.Sealed); // the file as read
        // A failed unseal throws rather than timing a shorter path that never decompressed.
        if (R.Unseal(Password) != TUnsealResult::Unsealed)
            throw std::runtime_error("unseal");
        R.Decompress();
        benchmark::DoNotOptimize(R.Data.data());
    };
    for (auto _ : State)
        UnsealOnce();
    State.counters["ratio_to_floor"] = InterleavedRatio(
        RatioRuns(State.range(0)), UnsealOnce, [&] { FloorLoad(P.Sealed, P.Text.size()); });
    // Peak minus the live bytes before the call is the heap that one unseal added at its highest;
    // a peak_to_text of 3 would mean three times the text.
    const std::size_t Before = LiveHeapBytes();
    ResetPeakHeap();
    UnsealOnce();
    const auto Peak = static_cast<double>(PeakHeapBytes() - Before);
    State.counters["peak_heap_bytes"] = Peak;
    State.counters["peak_to_text"] = Peak / static_cast<double>(P.Text.size());
}

// One record's password changed, then compressed with a warm cache and sealed.
void BM_EditSeal(benchmark::State &State) {
    const auto &P = Prepared(static_cast<int>(State.range(0)));
    std::string Text = P.Text;
    TCompressCache Cache;
    // Compressing once before the loop fills Cache, so even the first timed save finds it warm.
    kXMLWriter Warm;
    Warm.Text = Text;
    Warm.Compress(&Cache);
    // A fixed seed gives each run the same sequence of edits.
    std::mt19937 Random(7);
    std::size_t Deflated = 0, Saves = 0;
    for (auto _ : State) {
        State.PauseTiming();
        // Searches forward from a random offset; past the last password there is no match, and
        // that iteration saves the text unchanged. 10 is the length of Password=", so the edit
        // lands in the first 8 of the 16 password characters.
        const std::size_t At = Text.find("Password=\"", Random() % Text.size());
        if (At != std::string::npos)
            Text[At + 10 + Random() % 8] = static_cast<char>('A' + Random() % 26);
        kXMLWriter W;
        W.Text = Text;
        // Only compression and sealing are timed; the edit and the copy into the writer happen
        // with the clock paused.
        State.ResumeTiming();
        W.Compress(&Cache);
        W.Seal(Password);
        benchmark::DoNotOptimize(W.Text.data());
        Deflated += Cache.LastDeflatedCount();
        ++Saves;
    }
    // chunks comes from the last save only, while deflated_per_save averages over all saves.
    State.counters["chunks"] = static_cast<double>(Cache.LastChunkCount());
    State.counters["deflated_per_save"] =
        static_cast<double>(Deflated) / static_cast<double>(Saves);
}

} // namespace

BENCHMARK(BM_FloorSave)
    ->Name("FloorSave")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seal)->Name("Seal")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditSeal)
    ->Name("EditSeal")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorLoad)
    ->Name("FloorLoad")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unseal)->Name("Unseal")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(
    benchmark::kMillisecond);
