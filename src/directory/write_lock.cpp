/*
 * Takes a file's lock for a write: with a Wait callback it tries once without blocking and then
 * polls through Wait; without one, Lock itself blocks for up to TFileLock::WaitMs. A lock still
 * busy raises EFileBusy, whose message is LockBusyMessage.
 */
#include "directory/write_lock.h"

QString LockBusyMessage(const QString &FileName) {
    // The seconds are WaitMs divided by 1000 in whole numbers, so a WaitMs of 2500 would show 2.
    return QStringLiteral("Файл %1 занят другой программой: она не закончила запись за %2 с. "
                          "Файл не изменён, повторите позже.")
        .arg(FileName, QString::number(TFileLock::WaitMs / 1000));
}

EFileBusy::EFileBusy(const QString &FileName)
    : EInOutError(LockBusyMessage(FileName).toStdString()) {}

void LockForWrite(TFileLock &Lock, const QString &FileName, const TLockWait &Wait) {
    // With Wait the first try does not block, so the caller's event loop is only held up inside
    // Wait.
    TFileLock::TResult Result = Lock.Lock(Wait ? 0 : TFileLock::WaitMs);
    // Inside Wait any result but Busy ends the wait as taken and becomes Locked; a false from Wait
    // leaves Busy.
    if (Result == TFileLock::Busy && Wait)
        Result = Wait([&Lock] { return Lock.Lock(0) != TFileLock::Busy; }) ? TFileLock::Locked
                                                                           : TFileLock::Busy;
    // Only Busy raises; other results pass to the write to report.
    if (Result == TFileLock::Busy)
        throw EFileBusy(FileName);
}
