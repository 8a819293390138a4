// The directory through its model (no view): the document written and read, and the whole
// load and save calls, against the container floor on the same bytes.
#include "bench_documents.h"
#include "bench_floor.h"
#include "bench_memory.h"
#include "bench_model.h"
#include "bench_timing.h"
#include "directory/directory_file.h"
#include "directory/document_encoding.h"
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

struct TPrepared {
    std::unique_ptr<TDirectoryModel> Model; // the generated directory
    std::string Document;                   // its document as the file stores it
    std::string Utf8;                       // the same text as the reader parses it
    QString FileName;                       // its sealed file
    std::string Sealed;                     // the file's bytes
};

const TPrepared &Prepared(int Records) {
    static std::map<int, TPrepared> Cache;
    auto It = Cache.find(Records);
    if (It != Cache.end())
        return It->second;
    TPrepared P;
    P.Model = MakeBenchModel(Records);
    P.Document = DocumentBytes(*P.Model, {});
    P.Utf8 = FromWindows1251(P.Document);
    static QTemporaryDir Folder;
    P.FileName = Folder.filePath(QString("bench-%1.psw").arg(Records));
    SaveDirectory(P.FileName, BenchPassword, *P.Model, {});
    QFile File(P.FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the benchmark file");
    P.Sealed = File.readAll().toStdString();
    return Cache.emplace(Records, std::move(P)).first->second;
}

// Bytes the heap hands out at the moment, allocator overhead included (Qt's strings too).
std::size_t HeapInUse() {
    const struct mallinfo2 Info = mallinfo2();
    return Info.uordblks + Info.hblkhd; // large blocks are mapped on their own
}

std::unique_ptr<TDirectoryModel> ReadModel(const std::string &Document) {
    auto Model = std::make_unique<TDirectoryModel>();
    kXMLReader Reader;
    Reader.CreateFromData(FromWindows1251(Document));
    ReadDirectory(Reader, *Model);
    return Model;
}

void BM_WriteDocument(benchmark::State &State) {
    const TPrepared &P = Prepared(static_cast<int>(State.range(0)));
    const auto Write = [&] { benchmark::DoNotOptimize(DocumentBytes(*P.Model, {})); };
    for (auto _ : State)
        Write();
    // The share the document write adds to a save (its floor: compress, check, encrypt).
    State.counters["share_of_floor_save"] = InterleavedRatio(
        RatioRuns(State.range(0)), Write, [&] { benchmark::DoNotOptimize(FloorSave(P.Document)); });
    State.counters["text_bytes"] = static_cast<double>(P.Document.size());
}

void BM_ReadDocument(benchmark::State &State) {
    const TPrepared &P = Prepared(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        auto Model = ReadModel(P.Document);
        State.PauseTiming();
        Model.reset();
        State.ResumeTiming();
    }
    const std::size_t Before = HeapInUse();
    const auto Model = ReadModel(P.Document);
    const auto Bytes = static_cast<double>(HeapInUse() - Before);
    State.counters["model_bytes"] = Bytes;
    State.counters["model_to_text"] = Bytes / static_cast<double>(P.Document.size());
    State.counters["model_to_utf8_text"] = Bytes / static_cast<double>(P.Utf8.size());
}

void BM_Load(benchmark::State &State) {
    const TPrepared &P = Prepared(static_cast<int>(State.range(0)));
    std::vector<std::unique_ptr<TDirectoryModel>> Loaded; // released outside the timing
    const auto Load = [&] {
        auto Model = std::make_unique<TDirectoryModel>();
        if (LoadDirectory(P.FileName, BenchPassword, *Model).Outcome != TLoadOutcome::Loaded)
            throw std::runtime_error("load");
        Loaded.push_back(std::move(Model));
    };
    for (auto _ : State) {
        Load();
        State.PauseTiming();
        Loaded.clear();
        State.ResumeTiming();
    }
    State.counters["ratio_to_floor"] = InterleavedRatio(RatioRuns(State.range(0)), Load, [&] {
        benchmark::DoNotOptimize(FloorLoad(P.Sealed, P.Document.size()));
    });
}

// The peak heap of a load's stages before the tree (file bytes, unsealed, inflated, UTF-8),
// against the text, by the heap counter (every stage is a std::string). Arg 0: the 0x88
// filler of a hostile file, 16 MiB whose UTF-8 form is three times as long; else records.
void BM_LoadPeak(benchmark::State &State) {
    static QTemporaryDir Folder;
    std::string Text;
    QString FileName;
    if (State.range(0) == 0) {
        Text.assign(16u << 20, '\x88');
        FileName = Folder.filePath(QStringLiteral("filler.psw"));
        SaveDocumentBytes(FileName, BenchPassword, Text);
    } else {
        const TPrepared &P = Prepared(static_cast<int>(State.range(0)));
        Text = P.Document;
        FileName = P.FileName;
    }
    const auto Stages = [&] {
        kXMLReader Reader;
        if (!Reader.Create(QFile::encodeName(FileName).toStdString()) ||
            Reader.Unseal(PasswordBytes(BenchPassword)) != TUnsealResult::Unsealed)
            throw std::runtime_error("load");
        Reader.Decompress();
        Reader.Data = FromWindows1251(Reader.Data);
        benchmark::DoNotOptimize(Reader.Data.data());
    };
    for (auto _ : State)
        Stages();
    const std::size_t Before = LiveHeapBytes();
    ResetPeakHeap();
    Stages();
    const auto Peak = static_cast<double>(PeakHeapBytes() - Before);
    State.counters["text_bytes"] = static_cast<double>(Text.size());
    State.counters["peak_heap_bytes"] = Peak;
    State.counters["peak_to_text"] = Peak / static_cast<double>(Text.size());
}

// A save with the cache cold (the first save after the file opens), against the floor by the
// wall clock: the chunks are deflated on every core.
void BM_Save(benchmark::State &State) {
    const TPrepared &P = Prepared(static_cast<int>(State.range(0)));
    std::vector<std::unique_ptr<TSaveCache>> Used; // released outside the timing
    const auto Save = [&] {
        Used.push_back(std::make_unique<TSaveCache>());
        SaveDirectory(P.FileName, BenchPassword, *P.Model, {}, nullptr, Used.back().get());
    };
    for (auto _ : State) {
        Save();
        State.PauseTiming();
        Used.clear();
        State.ResumeTiming();
    }
    State.counters["ratio_to_floor"] = InterleavedRatio(
        RatioRuns(State.range(0)), Save, [&] { benchmark::DoNotOptimize(FloorSave(P.Document)); },
        TClock::Wall);
}

// One record's password edited, then saved through the warm cache of the open file, sealed in
// Format with the key kept since the file opened (version 2 derives it once, before timing).
void BM_EditSave(benchmark::State &State, int Format) {
    const TPrepared &P = Prepared(static_cast<int>(State.range(0)));
    static QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QString("edit-%1.psw").arg(State.range(0)));
    const std::size_t Empty = HeapInUse();
    auto Model = ReadModel(P.Document);
    const std::size_t Loaded = HeapInUse();
    TSaveCache Cache;
    const TSealKey Key = NewSealKey(BenchPassword, Format);
    SaveDirectory(FileName, Key, *Model, {}, nullptr, &Cache);
    const std::size_t Saved = HeapInUse();
    State.counters["size_to_one_pass"] = static_cast<double>(QFile(FileName).size()) /
                                         static_cast<double>(FloorSave(P.Document).size());
    std::vector<TPasswordRecord *> Records;
    VisitSubtree(Model->Root(), [&Records](const TDirNode &Node) {
        if (Node.Record)
            Records.push_back(Node.Record.get());
    });
    std::mt19937 Random(7);
    std::size_t Reused = 0, Deflated = 0, Saves = 0;
    std::vector<double> Times;
    for (auto _ : State) {
        TPasswordRecord &R = *Records[Random() % Records.size()];
        R.Password = R.Password.left(15) + QChar(u'A' + static_cast<char16_t>(Random() % 26));
        Times.push_back(Seconds([&] { SaveDirectory(FileName, Key, *Model, {}, nullptr, &Cache); },
                                TClock::Wall));
        Reused += Cache.LastReusedNodes();
        Deflated += Cache.LastDeflatedChunks();
        ++Saves;
    }
    // The time is the mean of the saves; the median save leaves out the few whose flush to
    // disk waited long on the machine.
    std::sort(Times.begin(), Times.end());
    State.counters["median_save_ms"] = 1000 * Times[Times.size() / 2];
    const auto PerSave = [Saves](std::size_t Total) {
        return static_cast<double>(Total) / static_cast<double>(Saves);
    };
    State.counters["nodes_reused_per_save"] = PerSave(Reused);
    State.counters["chunks_deflated_per_save"] = PerSave(Deflated);
    State.counters["model_bytes"] = static_cast<double>(Loaded - Empty);
    State.counters["cache_bytes"] = static_cast<double>(Saved - Loaded);
    State.counters["cache_to_model"] =
        static_cast<double>(Saved - Loaded) / static_cast<double>(Loaded - Empty);
}

// The first save after the file opens, as the window makes it: the load seeds the save cache
// (its deflating on other threads is waited for outside the timing: a person takes longer to
// make the first change), then one record's password is edited and the file saved.
void BM_FirstSaveAfterLoad(benchmark::State &State) {
    const TPrepared &P = Prepared(static_cast<int>(State.range(0)));
    static QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QString("first-%1.psw").arg(State.range(0)));
    const TSealKey Key = NewSealKey(BenchPassword, 1);
    std::mt19937 Random(7);
    std::vector<double> Seeds;
    std::size_t Reused = 0, Saves = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto Model = ReadModel(P.Document);
        auto Cache = std::make_unique<TSaveCache>();
        Seeds.push_back(Seconds([&] { Cache->Seed(*Model, {}); }, TClock::Wall));
        Cache->Settle();
        TPasswordRecord *Edited = nullptr;
        std::size_t Seen = 0;
        const std::size_t Pick = Random() % static_cast<std::size_t>(State.range(0));
        VisitSubtree(Model->Root(), [&](const TDirNode &Node) {
            if (Node.Record && Seen++ == Pick)
                Edited = Node.Record.get();
        });
        Edited->Password += QLatin1Char('x');
        State.ResumeTiming();
        SaveDirectory(FileName, Key, *Model, {}, nullptr, Cache.get());
        State.PauseTiming();
        Reused += Cache->LastReusedNodes();
        ++Saves;
        Cache.reset();
        Model.reset();
        State.ResumeTiming();
    }
    std::sort(Seeds.begin(), Seeds.end());
    State.counters["seed_ms"] = 1000 * Seeds[Seeds.size() / 2];
    State.counters["nodes_reused_per_save"] =
        static_cast<double>(Reused) / static_cast<double>(Saves);
}

} // namespace

BENCHMARK(BM_FirstSaveAfterLoad)
    ->Name("FirstSaveAfterLoad")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocument)
    ->Name("WriteDocument")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocument)
    ->Name("ReadDocument")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPeak)
    ->Name("LoadPeak")
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Name("Load")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Name("Save")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditSave, Compatible, 1)
    ->Name("EditSave")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditSave, Strong, 2)
    ->Name("EditSaveV2")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
