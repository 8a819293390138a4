// Import and export against opening a file of the same directory, in the thread's CPU time
// (all of it runs on one thread): importing N rows (read, parse, place, apply) and exporting
// N records (build and write the file) each take at most 3 times as long as opening a file of
// N records ("ratio_to_open"). The import's one save, the same as any change's, is counted
// on its own ("with_save_ratio_to_open").
#include "bench_floor.h"
#include "bench_model.h"
#include "bench_timing.h"
#include "directory/directory_file.h"
#include "exchange/export.h"
#include "exchange/import_plan.h"
#include "exchange/import_reader.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <stdexcept>

namespace {

struct TExchangeFiles {
    std::unique_ptr<TDirectoryModel> Model;
    QString Sealed; // the directory's .psw file
    std::map<TExportFormat, QString> Exported;
};

QTemporaryDir &Folder() {
    static QTemporaryDir Dir;
    return Dir;
}

const TExchangeFiles &Files(int Records) {
    static std::map<int, TExchangeFiles> Cache;
    if (auto It = Cache.find(Records); It != Cache.end())
        return It->second;
    TExchangeFiles F;
    F.Model = MakeBenchModel(Records);
    F.Sealed = Folder().filePath(QStringLiteral("open-%1.psw").arg(Records));
    SaveDirectory(F.Sealed, BenchPassword, *F.Model, {});
    for (TExportFormat Format : {TExportFormat::Csv, TExportFormat::KeePassXml}) {
        const QString Name =
            Folder().filePath(QStringLiteral("source-%1.%2")
                                  .arg(Records)
                                  .arg(Format == TExportFormat::Csv ? "csv" : "xml"));
        WriteExportFile(Name, ExportBytes(*F.Model, {}, Format, QStringLiteral("bench")));
        F.Exported[Format] = Name;
    }
    return Cache.emplace(Records, std::move(F)).first->second;
}

void Open(const TExchangeFiles &F) {
    TDirectoryModel Model;
    if (LoadDirectory(F.Sealed, BenchPassword, Model).Outcome != TLoadOutcome::Loaded)
        throw std::runtime_error("open");
}

// An import into a directory holding one group: the source read, placed and applied; then,
// when Target is given, the one save.
void Import(const QString &Source, const QString &Target = {}) {
    TDirectoryModel Model;
    Model.AddGroup({}, QStringLiteral("Новая группа"));
    TImportSource From = ReadSource(OpenSourceFile(Source));
    TImportPlan Plan = PlanNewGroup(Model.Root(), ImportGroupName(Source), From);
    ApplyPlan(Model, Plan);
    if (!Target.isEmpty())
        SaveDirectory(Target, BenchPassword, Model, {});
}

void BM_Import(benchmark::State &State, TExportFormat Format) {
    const TExchangeFiles &F = Files(static_cast<int>(State.range(0)));
    const QString Source = F.Exported.at(Format);
    for (auto _ : State)
        Import(Source);
    const int Runs = RatioRuns(State.range(0));
    State.counters["ratio_to_open"] = InterleavedRatio(
        Runs, [&] { Import(Source); }, [&] { Open(F); });
    const QString Target = Folder().filePath(QStringLiteral("imported.psw"));
    State.counters["with_save_ratio_to_open"] = InterleavedRatio(
        Runs, [&] { Import(Source, Target); }, [&] { Open(F); });
}

void BM_Export(benchmark::State &State, TExportFormat Format) {
    const TExchangeFiles &F = Files(static_cast<int>(State.range(0)));
    const QString Target = Folder().filePath(QStringLiteral("exported"));
    const auto Run = [&] {
        WriteExportFile(Target, ExportBytes(*F.Model, {}, Format, QStringLiteral("bench")));
    };
    for (auto _ : State)
        Run();
    State.counters["ratio_to_open"] =
        InterleavedRatio(RatioRuns(State.range(0)), Run, [&] { Open(F); });
}

} // namespace

BENCHMARK_CAPTURE(BM_Import, Csv, TExportFormat::Csv)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, KeePassXml, TExportFormat::KeePassXml)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, Csv, TExportFormat::Csv)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, KeePassXml, TExportFormat::KeePassXml)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
