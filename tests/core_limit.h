#pragma once
// Whether a running process of ours has switched core dumps off (its core file size limit
// reads 0, soft and hard), waiting up to Milliseconds for it to get there.
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

inline bool CoreDumpsOff(qint64 Pid, int Milliseconds = 10000) {
    const QRegularExpression Off(QStringLiteral("^Max core file size\\s+0\\s+0\\s"),
                                 QRegularExpression::MultilineOption);
    const QDeadlineTimer Deadline(Milliseconds);
    do {
        QFile Limits(QStringLiteral("/proc/%1/limits").arg(Pid));
        if (Limits.open(QIODevice::ReadOnly) &&
            Off.match(QString::fromLatin1(Limits.readAll())).hasMatch())
            return true;
        QThread::msleep(20);
    } while (!Deadline.hasExpired());
    return false;
}
