#include "directory/file_guard.h"
#include "container/errors.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Between two tries of a held lock.
constexpr int RetryMs = 15;

qint64 Nanoseconds(const timespec &Time) {
    return qint64(Time.tv_sec) * 1000000000 + Time.tv_nsec;
}

std::string LocalPath(const QString &FileName) {
    return QFile::encodeName(FileName).toStdString();
}

// The path FileName leads to, symbolic links resolved; for a file not there yet, its resolved
// folder and its name; as given when not even the folder resolves.
std::string ResolvedPath(const std::string &FileName) {
    char Resolved[PATH_MAX];
    if (realpath(FileName.c_str(), Resolved))
        return Resolved;
    const auto Slash = FileName.rfind('/');
    const std::string Folder =
        Slash == std::string::npos ? "." : (Slash == 0 ? "/" : FileName.substr(0, Slash));
    const std::string Name = Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
    if (Name.empty() || Name == "." || Name == ".." || !realpath(Folder.c_str(), Resolved))
        return FileName;
    const std::string_view Base(Resolved);
    return std::string(Base) + (Base == "/" ? "" : "/") + Name;
}

bool SameInode(const struct stat &A, const struct stat &B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Whether Path still names the file open as Fd.
bool StillNamed(const std::string &Path, int Fd) {
    struct stat Open {
    }, Named{};
    return fstat(Fd, &Open) == 0 && lstat(Path.c_str(), &Named) == 0 && SameInode(Open, Named);
}

// Takes flock on Fd, trying until Deadline (a QDeadlineTimer's milliseconds); false when the
// other holder kept it all that time.
bool FlockUntil(int Fd, qint64 Deadline) {
    for (;;) {
        if (flock(Fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (QDeadlineTimer::current().deadline() >= Deadline)
            return false;
        QThread::msleep(RetryMs);
    }
}

[[noreturn]] void Blocked(const QString &FileName, const std::string &LockPath, bool Folder) {
    const QString Lock = QFile::decodeName(LockPath.c_str());
    throw EInOutError(
        (Folder ? QStringLiteral("Файл %1 нельзя записать: на месте его файла блокировки "
                                 "находится папка %2. Удалите эту папку и повторите.")
                : QStringLiteral("Файл %1 нельзя записать: его файл блокировки %2 — не обычный "
                                 "файл. Удалите %2 и повторите."))
            .arg(FileName, Lock)
            .toStdString());
}

// The lock file's text: whose lock it is (for a person who looks; nothing reads it back).
std::string OwnerText() {
    char Host[256] = {};
    gethostname(Host, sizeof Host - 1);
    return std::to_string(getpid()) + "\nkeyfold\n" + Host + "\n";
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
    return QFile::decodeName(ResolvedPath(LocalPath(FileName)).c_str()) + QStringLiteral(".lock");
}

TFileLock::TFileLock(const QString &FileName) : FFileName(FileName) {}

TFileLock::~TFileLock() {
    Release();
}

void TFileLock::Release() {
    if (FInodeFd >= 0)
        close(FInodeFd);
    FInodeFd = -1;
    if (FLockFd >= 0) {
        // Removed while still held: a writer that opened it meanwhile sees it gone and
        // makes a new one.
        if (StillNamed(FLockPath, FLockFd))
            unlink(FLockPath.c_str());
        close(FLockFd);
    }
    FLockFd = -1;
}

TFileLock::TResult TFileLock::LockFileOf(const std::string &LockPath, qint64 Deadline) {
    for (;;) {
        bool Writable = true;
        int Fd =
            open(LockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (Fd < 0 && errno == EACCES) { // another user's lock file: locking needs no write
            Writable = false;
            Fd = open(LockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }
        if (Fd < 0) {
            if (errno == EISDIR || errno == ELOOP)
                Blocked(FFileName, LockPath, errno == EISDIR);
            return Unavailable; // the write itself will say why
        }
        struct stat Info {};
        if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
            close(Fd);
            Blocked(FFileName, LockPath, S_ISDIR(Info.st_mode));
        }
        if (!FlockUntil(Fd, Deadline)) {
            close(Fd);
            return Busy;
        }
        if (!StillNamed(LockPath, Fd)) { // its holder removed it as it finished
            close(Fd);
            continue;
        }
        if (Writable && ftruncate(Fd, 0) == 0) { // the text is only a courtesy
            const std::string Owner = OwnerText();
            [[maybe_unused]] const ssize_t Written = pwrite(Fd, Owner.data(), Owner.size(), 0);
        }
        FLockPath = LockPath;
        FLockFd = Fd;
        return Locked;
    }
}

bool TFileLock::LockInode(const std::string &Path, qint64 Deadline) {
    for (;;) {
        const int Fd = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (Fd < 0)
            return true; // no file yet (or none to read): the lock file alone guards it
        struct stat Info {};
        if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
            close(Fd);
            return true; // not a file: the write refuses it
        }
        if (!FlockUntil(Fd, Deadline)) {
            close(Fd);
            return false;
        }
        if (StillNamed(Path, Fd)) {
            FInodeFd = Fd;
            return true;
        }
        close(Fd); // another writer put a new file in its place meanwhile: lock that one
    }
}

TFileLock::TResult TFileLock::Lock(int TimeoutMs) {
    Release();
    const qint64 Deadline = QDeadlineTimer(TimeoutMs).deadline();
    const std::string Path = ResolvedPath(LocalPath(FFileName));
    if (const TResult Result = LockFileOf(Path + ".lock", Deadline); Result != Locked)
        return Result;
    if (!LockInode(Path, Deadline)) {
        Release();
        return Busy;
    }
    return Locked;
}
