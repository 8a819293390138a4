// Search as the window runs it: the snapshot of the model (on the window's thread), the index
// built from it (on the worker), and one keystroke's search over every record.
#include "bench_model.h"
#include "bench_timing.h"
#include "directory/directory_search.h"
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// What a user types, one keystroke at a time: each query is the field's text after a key.
const QStringList &Keystrokes() {
    static const QStringList Typed = [] {
        QStringList All;
        for (const QString &Text : {QStringLiteral("server ad"), QStringLiteral("почта банк"),
                                    QStringLiteral("example.org"), QStringLiteral("ёлка")})
            for (qsizetype I = 1; I <= Text.size(); ++I)
                All << Text.left(I);
        return All;
    }();
    return Typed;
}

double Milliseconds(double Seconds) {
    return 1000 * Seconds;
}

// Each iteration is one keystroke searched afresh over the whole directory (no narrowing:
// the slowest case, as after a deletion or a pasted query).
void BM_Search(benchmark::State &State) {
    const auto Model = MakeBenchModel(static_cast<int>(State.range(0)));
    TSearchSnapshot Snapshot;
    const double SnapshotTime =
        Seconds([&] { Snapshot = TSearchSnapshot::Take(Model->Root()); }, TClock::ThreadCpu);
    std::unique_ptr<TSearchIndex> Index;
    const double IndexTime = Seconds(
        [&] { Index = std::make_unique<TSearchIndex>(std::move(Snapshot)); }, TClock::ThreadCpu);

    const QStringList &Typed = Keystrokes();
    std::vector<double> Times(static_cast<std::size_t>(Typed.size()));
    std::size_t Hits = 0, Next = 0;
    for (auto _ : State) {
        const std::size_t Key = Next++ % Times.size();
        Times[Key] =
            std::max(Times[Key], Seconds([&] { Hits += Index->Find(Typed[qsizetype(Key)]).size(); },
                                         TClock::ThreadCpu));
    }
    // Typing forward: each keystroke looks only at the results of the one before.
    const double Narrowed = Seconds(
        [&] {
            std::vector<int> Last;
            QString Previous;
            for (const QString &Query : Typed) {
                Last =
                    NarrowsSearch(Previous, Query) ? Index->Find(Query, &Last) : Index->Find(Query);
                Previous = Query;
            }
        },
        TClock::ThreadCpu);
    State.counters["slowest_keystroke_ms"] =
        Milliseconds(*std::max_element(Times.begin(), Times.end()));
    State.counters["typed_keystroke_ms"] =
        Milliseconds(Narrowed / static_cast<double>(Typed.size()));
    State.counters["snapshot_ms"] = Milliseconds(SnapshotTime);
    State.counters["index_ms"] = Milliseconds(IndexTime);
    State.counters["hits_per_keystroke"] =
        static_cast<double>(Hits) / static_cast<double>(std::max<std::size_t>(Next, 1));
}

} // namespace

BENCHMARK(BM_Search)->Name("Search")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(
    benchmark::kMillisecond);
