#include "directory/file_guard.h"
#include "container/private_file.h"
#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace {
// A save takes well under this; a lock older than it whose program still runs is taken over.
constexpr int StaleLockMs = 60000;

qint64 Nanoseconds(const timespec &Time) {
    return qint64(Time.tv_sec) * 1000000000 + Time.tv_nsec;
}
} // namespace

TFileIdentity TFileIdentity::Of(const QString &FileName) {
    struct stat Info {};
    TFileIdentity Identity;
    if (::stat(QFile::encodeName(FileName).constData(), &Info) != 0) {
        Identity.Kind = errno == ENOENT || errno == ENOTDIR ? Missing : Other;
        return Identity;
    }
    Identity.Kind = S_ISREG(Info.st_mode) ? File : Other;
    Identity.Device = quint64(Info.st_dev);
    Identity.Inode = quint64(Info.st_ino);
    Identity.Size = qint64(Info.st_size);
    Identity.ModifiedNs = Nanoseconds(Info.st_mtim);
    Identity.ChangedNs = Nanoseconds(Info.st_ctim);
    return Identity;
}

QString TFileLock::LockFileName(const QString &FileName) {
    return FileName + QStringLiteral(".lock");
}

TFileLock::TFileLock(const QString &FileName) : FLock(LockFileName(FileName)) {
    FLock.setStaleLockTime(StaleLockMs);
}

TFileLock::TResult TFileLock::Lock(int TimeoutMs) {
    if (FLock.tryLock(TimeoutMs)) {
        // Made with the umask's mode; the lock file is ours alone, as the file is.
        MakePrivate(QFile::encodeName(FLock.fileName()).toStdString());
        return Locked;
    }
    return FLock.error() == QLockFile::LockFailedError ? Busy : Unavailable;
}
