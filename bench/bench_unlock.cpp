// Unlock: the one key derivation of strong protection (version 2) when a file is opened,
// created or given a new password, at the cost new files get.
#include "bench_floor.h"
#include "container/seal_key.h"
#include <benchmark/benchmark.h>

namespace {

void BM_Unlock(benchmark::State &State) {
    const TKdfSalt Salt{};
    for (auto _ : State)
        benchmark::DoNotOptimize(TSealKey::Strong(BenchPassword, DefaultKdfCost, Salt));
    State.counters["memlimit_mib"] = static_cast<double>(DefaultKdfCost.MemLimit >> 20);
    State.counters["opslimit"] = DefaultKdfCost.OpsLimit;
}

} // namespace

BENCHMARK(BM_Unlock)->Name("Unlock")->Unit(benchmark::kMillisecond)->UseRealTime();
