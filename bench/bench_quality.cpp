// The password health check over a generated directory: the whole check (every distinct
// password judged by the estimator, reuse found by hashing), and reuse detection alone.
// Goals: 100 000 records within 20 s of CPU for the check, 0.2 s for reuse detection.
#include "bench_model.h"
#include "bench_timing.h"
#include "editing/password_check.h"
#include <benchmark/benchmark.h>

namespace {

// One record in ten shares its password with another record, as a careless user's would.
TCheckSnapshot ReusingSnapshot(int Records) {
    const auto Model = MakeBenchModel(Records);
    TCheckSnapshot Snapshot = TCheckSnapshot::Take(Model->Root());
    for (std::size_t I = 10; I < Snapshot.Records.size(); I += 10)
        Snapshot.Records[I].Password = Snapshot.Records[I - 7].Password;
    for (auto &R : Snapshot.Records)
        R.Node = nullptr; // the model is gone; the check never reads the nodes
    return Snapshot;
}

void BM_PasswordCheck(benchmark::State &State) {
    const TCheckSnapshot Snapshot = ReusingSnapshot(static_cast<int>(State.range(0)));
    double Cpu = 0;
    for (auto _ : State)
        Cpu = Seconds([&] { benchmark::DoNotOptimize(RunPasswordCheck(Snapshot)); },
                      TClock::ThreadCpu);
    State.counters["cpu_s"] = Cpu;
    State.counters["goal_s"] = 20.0 * double(State.range(0)) / 100000.0;
}

void BM_ReuseDetection(benchmark::State &State) {
    const TCheckSnapshot Snapshot = ReusingSnapshot(static_cast<int>(State.range(0)));
    double Cpu = 0;
    for (auto _ : State)
        Cpu = Seconds([&] { benchmark::DoNotOptimize(FindReuse(Snapshot.Records)); },
                      TClock::ThreadCpu);
    State.counters["cpu_s"] = Cpu;
    State.counters["goal_s"] = 0.2 * double(State.range(0)) / 100000.0;
}

} // namespace

BENCHMARK(BM_PasswordCheck)
    ->Name("PasswordCheck")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ReuseDetection)
    ->Name("ReuseDetection")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
