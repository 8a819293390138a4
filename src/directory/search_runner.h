#pragma once
// Runs searches off the thread that owns the model, so that typing never waits for them.
// One search runs at a time on a worker thread; queries that arrive meanwhile are folded
// into the latest, and only the answer to the latest query on the latest snapshot is
// reported. A query that narrows the one answered before looks only at its results.
#include "directory/directory_search.h"
#include <QObject>
#include <QThreadPool>
#include <memory>
#include <optional>

class TSearchRunner : public QObject {
    Q_OBJECT
public:
    explicit TSearchRunner(QObject *Parent = nullptr);
    ~TSearchRunner() override; // waits for a search still running

    // The directory as it is now: every later answer comes from it. The index is built on
    // the worker at once, so the first query finds it ready.
    void SetSnapshot(TSearchSnapshot Snapshot);
    // The query to answer; an answer to an earlier one still running is dropped.
    void Find(const QString &Query);
    // Forgets the snapshot and the query: nothing more is reported until both come again.
    void Reset();

signals:
    // The answer to the latest query: the matching entries of Index.
    void Found(const std::shared_ptr<const TSearchIndex> &Index, const QString &Query,
               const std::vector<int> &Hits);

private:
    struct TAnswer {
        std::shared_ptr<const TSearchIndex> Index;
        QString Query;
        std::vector<int> Hits;
    };
    void Start();
    void Finished(const TAnswer &Answer);

    std::optional<TSearchSnapshot> FSnapshot; // waiting to be indexed
    std::shared_ptr<const TSearchIndex> FIndex;
    QString FQuery;               // the latest query
    bool FPending = false;        // FQuery is not answered yet on the latest snapshot
    std::optional<TAnswer> FLast; // the last answer, on the latest snapshot
    bool FBusy = false;
    unsigned FGeneration = 0; // counts snapshots and resets: older answers are dropped
    QThreadPool FPool;
};
