#pragma once
// Per-iteration timing shared by the benchmarks that report a ratio to a floor.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <vector>

// The clock of a ratio: the thread's CPU time for work on one thread (steady on a busy
// machine), the wall clock for work spread over threads.
enum class TClock { ThreadCpu, Wall };

inline double Now(TClock Clock) {
    if (Clock == TClock::Wall)
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) + 1e-9 * static_cast<double>(T.tv_nsec);
}

// Times Body alone (the benchmark loop keeps its own timing).
template <class F> double Seconds(F &&Body, TClock Clock) {
    const double Start = Now(Clock);
    Body();
    return Now(Clock) - Start;
}

// The ratio of the median times of Ours and Floor, run alternately Runs times each, so that a
// busy machine slows both alike.
template <class F, class G>
double InterleavedRatio(int Runs, F &&Ours, G &&Floor, TClock Clock = TClock::ThreadCpu) {
    std::vector<double> A, B;
    for (int I = 0; I < Runs; ++I) {
        A.push_back(Seconds(Ours, Clock));
        B.push_back(Seconds(Floor, Clock));
    }
    std::sort(A.begin(), A.end());
    std::sort(B.begin(), B.end());
    return A[A.size() / 2] / B[B.size() / 2];
}

// Runs for a ratio: fewer for the large documents.
inline int RatioRuns(long Records) {
    return Records >= 100000 ? 3 : Records >= 10000 ? 7 : 21;
}
