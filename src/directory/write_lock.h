#pragma once
// Taking a file's lock for a write, for the window and keyfold-cli alike, and the one message
// they give when another program holds it for the whole wait.
#include "container/errors.h"
#include "directory/file_guard.h"
#include <QString>
#include <functional>

// "Файл … занят другой программой …": the lock stayed busy for TFileLock::WaitMs.
QString LockBusyMessage(const QString &FileName);

// The lock stayed busy: nothing was written. Its message is LockBusyMessage.
class EFileBusy : public EInOutError {
public:
    explicit EFileBusy(const QString &FileName);
};

// Waits for another writer without blocking the caller's event loop: TryLock tells whether the
// lock is taken now; returns true once it is, false when the wait ends without it (the time is
// up, or the user stopped waiting).
using TLockWait = std::function<bool(const std::function<bool()> &TryLock)>;

// Takes Lock for a write of FileName: at once when it is free, else through Wait, or, without
// one, by blocking for up to TFileLock::WaitMs. Raises EFileBusy when the lock is not taken. A
// folder where no lock file can be made is left to the write to report.
void LockForWrite(TFileLock &Lock, const QString &FileName, const TLockWait &Wait = {});
