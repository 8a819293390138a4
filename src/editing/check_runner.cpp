/*
 * Runs RunPasswordCheck on a pool of one thread, so a new run waits behind a cancelled one still
 * finishing. Each Start raises a generation number and makes a fresh shared control; progress and
 * results come back queued to this object's thread and are dropped unless their generation is
 * current and a control is still held. Cancel and the destructor set the control's Cancelled flag,
 * and the destructor waits for the pool.
 */
#include "editing/check_runner.h"

TCheckRunner::TCheckRunner(QObject *Parent) : QObject(Parent) {
    FPool.setMaxThreadCount(1);
}

TCheckRunner::~TCheckRunner() {
    if (FControl)
        FControl->Cancelled = true;
    // The task captures this, so the object must outlive it: the wait holds destruction until the
    // cancelled run returns.
    FPool.waitForDone();
}

void TCheckRunner::Start(TCheckSnapshot Snapshot) {
    // The previous run only stops at its next check of the flag; its later result is dropped by
    // the generation test.
    if (FControl)
        FControl->Cancelled = true;
    const unsigned Generation = ++FGeneration;
    auto Control = std::make_shared<TCheckControl>();
    FControl = Control;
    // Called on the worker thread; the queued call brings the numbers to this object's thread.
    Control->Progress = [this, Generation](int Done, int Total) {
        QMetaObject::invokeMethod(
            this,
            [this, Generation, Done, Total] {
                if (Generation == FGeneration && FControl)
                    emit Progress(Done, Total);
            },
            Qt::QueuedConnection);
    };
    // The snapshot is shared so Finished hands out the same one the check read, without a copy.
    auto Shared = std::make_shared<const TCheckSnapshot>(std::move(Snapshot));
    FPool.start([this, Generation, Control, Shared] {
        std::optional<TCheckReport> Report = RunPasswordCheck(*Shared, Control.get());
        QMetaObject::invokeMethod(
            this,
            [this, Generation, Shared, Report = std::move(Report)] {
                if (Generation != FGeneration || !FControl)
                    return;
                // The run counts as over before the signal goes out, so a slot may start another.
                FControl.reset();
                if (Report)
                    emit Finished(Shared, *Report);
                else
                    emit Cancelled();
            },
            Qt::QueuedConnection);
    });
}

void TCheckRunner::Cancel() {
    if (!FControl)
        return;
    FControl->Cancelled = true;
    FControl.reset();
    // A new generation drops any queued progress and result of this run, so Cancelled is emitted
    // only here and not again when the worker stops.
    ++FGeneration;
    emit Cancelled();
}
