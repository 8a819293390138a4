// The window reading its file again after another program changed it: the identity check that
// finds the change, the old tree released, the file read into the same model, and the selected
// node found again by its path of names — against a load into an empty model (opening a file).
#include "bench_floor.h"
#include "bench_model.h"
#include "bench_timing.h"
#include "directory/directory_file.h"
#include "directory/file_guard.h"
#include "directory/node_path.h"
#include "directory/tree_release.h"
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

struct TReloadFile {
    QTemporaryDir Folder;
    QString FileName;
    QStringList Selected; // the last record of the last group
    qint64 Touches = 0;

    explicit TReloadFile(int Records) : FileName(Folder.filePath(QStringLiteral("reload.psw"))) {
        const auto Model = MakeBenchModel(Records);
        SaveDirectory(FileName, BenchPassword, *Model, {});
        const QModelIndex Group = Model->index(Model->rowCount() - 1, 0);
        Selected = NodePath(*Model, Model->index(Model->rowCount(Group) - 1, 0, Group));
    }
    // Another program's write, as the window sees it: a new modification time.
    void Touch() {
        QFile File(FileName);
        if (!File.open(QIODevice::ReadWrite) ||
            !File.setFileTime(QDateTime::currentDateTime().addSecs(++Touches),
                              QFileDevice::FileModificationTime))
            throw std::runtime_error("cannot touch the benchmark file");
    }
    void Load(TDirectoryModel &Model) const {
        if (LoadDirectory(FileName, BenchPassword, Model).Outcome != TLoadOutcome::Loaded)
            throw std::runtime_error("load");
    }
};

// What the session does on an outside change while idle.
void Reload(TReloadFile &File, TDirectoryModel &Model, const TFileIdentity &Known) {
    if (TFileIdentity::Of(File.FileName) == Known)
        throw std::runtime_error("the change was not seen");
    auto Old = Model.TakeNodes();
    File.Load(Model);
    if (!FindNodePath(Model, File.Selected).isValid())
        throw std::runtime_error("the selected node was not found again");
    ReleaseElsewhere(std::move(Old));
}

void BM_ReloadAfterOutsideChange(benchmark::State &State) {
    TReloadFile File(static_cast<int>(State.range(0)));
    const auto Prepare = [&] {
        auto Model = std::make_unique<TDirectoryModel>();
        File.Load(*Model);
        const TFileIdentity Known = TFileIdentity::Of(File.FileName);
        File.Touch();
        return std::pair{std::move(Model), Known};
    };
    for (auto _ : State) {
        State.PauseTiming();
        auto [Model, Known] = Prepare();
        State.ResumeTiming();
        Reload(File, *Model, Known);
        State.PauseTiming();
        QThreadPool::globalInstance()->waitForDone();
        Model.reset();
        State.ResumeTiming();
    }
    // Reload against a plain load, alternately, medians by the wall clock (the old tree is
    // released on another core meanwhile); the models are made and released outside the timed
    // parts.
    std::vector<double> Reloads, Loads;
    for (int Run = 0; Run < RatioRuns(State.range(0)); ++Run) {
        auto [Model, Known] = Prepare();
        Reloads.push_back(Seconds([&] { Reload(File, *Model, Known); }, TClock::Wall));
        QThreadPool::globalInstance()->waitForDone(); // the old tree is gone before the load
        auto Fresh = std::make_unique<TDirectoryModel>();
        Loads.push_back(Seconds([&] { File.Load(*Fresh); }, TClock::Wall));
    }
    std::sort(Reloads.begin(), Reloads.end());
    std::sort(Loads.begin(), Loads.end());
    State.counters["ratio_to_load"] = Reloads[Reloads.size() / 2] / Loads[Loads.size() / 2];
}

} // namespace

BENCHMARK(BM_ReloadAfterOutsideChange)
    ->Name("ReloadAfterOutsideChange")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
