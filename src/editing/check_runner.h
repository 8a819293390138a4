#pragma once
// Runs the password health check on a worker thread, so that the window stays responsive:
// progress comes back as signals, Cancel stops the check at its next step, and a check
// started again replaces the one before (whose answers are dropped).
#include "editing/password_check.h"
#include <QObject>
#include <QThreadPool>
#include <memory>

class TCheckRunner : public QObject {
    Q_OBJECT
public:
    explicit TCheckRunner(QObject *Parent = nullptr);
    ~TCheckRunner() override; // cancels a check still running and waits for it

    void Start(TCheckSnapshot Snapshot);
    void Cancel();
    bool Running() const { return FControl != nullptr; }

signals:
    void Progress(int Done, int Total);
    void Finished(const std::shared_ptr<const TCheckSnapshot> &Snapshot,
                  const TCheckReport &Report);
    void Cancelled();

private:
    std::shared_ptr<TCheckControl> FControl; // of the check running now
    unsigned FGeneration = 0;
    QThreadPool FPool;
};
