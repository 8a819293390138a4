/*
 * SetSnapshot, Find and Reset change state on the owner's thread. Start hands one search to the
 * single worker, and the answer comes back through a queued call. That call clears FBusy, reports
 * the answer if no snapshot or reset came since, and starts whatever arrived meanwhile.
 */
#include "directory/search_runner.h"

TSearchRunner::TSearchRunner(QObject *Parent) : QObject(Parent) {
    FPool.setMaxThreadCount(1);
}

TSearchRunner::~TSearchRunner() {
    FPool.waitForDone();
}

void TSearchRunner::SetSnapshot(TSearchSnapshot Snapshot) {
    ++FGeneration;
    FSnapshot = std::move(Snapshot);
    FIndex.reset();
    FLast.reset();
    FPending = true;
    Start();
}

void TSearchRunner::Find(const QString &Query) {
    // A repeat of the query already answered, with nothing newer pending, is skipped.
    if (!FPending && FLast && FLast->Query == Query)
        return;
    FQuery = Query;
    FPending = true;
    Start();
}

void TSearchRunner::Reset() {
    ++FGeneration;
    FSnapshot.reset();
    FIndex.reset();
    FLast.reset();
    FQuery.clear();
    FPending = false;
}

void TSearchRunner::Start() {
    if (FBusy || !FPending || (!FSnapshot && !FIndex))
        return;
    FBusy = true;
    FPending = false;
    std::optional<TSearchSnapshot> Snapshot = std::move(FSnapshot);
    FSnapshot.reset();
    std::optional<std::vector<int>> Within;
    // Earlier hits bound the search only when they came from the same index the worker will use.
    if (FLast && FLast->Index == FIndex && NarrowsSearch(FLast->Query, FQuery))
        Within = FLast->Hits;
    FPool.start([this, Generation = FGeneration, Snapshot = std::move(Snapshot), Index = FIndex,
                 Query = FQuery, Within = std::move(Within)]() mutable {
        TAnswer Answer{
            Index ? Index : std::make_shared<const TSearchIndex>(std::move(*Snapshot)), Query, {}};
        Answer.Hits = Answer.Index->Find(Query, Within ? &*Within : nullptr);
        QMetaObject::invokeMethod(
            this,
            [this, Generation, Answer = std::move(Answer)] {
                FBusy = false;
                // A generation bumped by SetSnapshot or Reset since the launch marks the answer
                // stale; Start still runs to pick up pending work.
                if (Generation == FGeneration)
                    Finished(Answer);
                Start();
            },
            Qt::QueuedConnection);
    });
}

void TSearchRunner::Finished(const TAnswer &Answer) {
    FIndex = Answer.Index;
    FLast = Answer;
    if (!FPending)
        emit Found(Answer.Index, Answer.Query, Answer.Hits);
}
