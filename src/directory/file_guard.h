#pragma once
// One writer at a time on a .psw file, and the means to tell that another program changed it.
// TFileIdentity is what the file system says of the file (device, inode, size, times): an
// atomic save makes a new inode, a write in place a new modification time.
// TFileLock is one lock per file, whatever name reaches it: "<real path>.lock" beside the file
// the name leads to (symbolic links resolved), and the file's own inode (so that its other hard
// links share it), both held with flock while a read-modify-write runs. The system drops a
// crashed holder's locks, so a lock file left behind, empty or not, never blocks anyone.
#include <QString>
#include <string>

struct TFileIdentity {
    enum TKind { Missing, File, Other }; // Other: a folder, or not to be looked at
    TKind Kind = Missing;
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    qint64 ChangedNs = 0;

    static TFileIdentity Of(const QString &FileName);
    friend bool operator==(const TFileIdentity &, const TFileIdentity &) = default;
};

class TFileLock {
public:
    enum TResult {
        Locked,
        Busy,        // another program held it for the whole wait
        Unavailable, // the lock file cannot be made (a folder that cannot be written)
    };
    // How long a writer waits for another one.
    static constexpr int WaitMs = 10000;

    explicit TFileLock(const QString &FileName);
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;
    ~TFileLock(); // releases the lock
    // Raises EInOutError, naming it and the way out, when the lock file's place holds
    // something no writer can lock (a folder, a symbolic link).
    TResult Lock(int TimeoutMs = WaitMs);

    // The lock file of FileName: beside the file its name leads to.
    static QString LockFileName(const QString &FileName);

private:
    TResult LockFileOf(const std::string &LockPath, qint64 Deadline);
    // The file's inode, when there is a file; false when the wait ran out.
    bool LockInode(const std::string &Path, qint64 Deadline);
    void Release();

    QString FFileName;
    std::string FLockPath;
    int FLockFd = -1;
    int FInodeFd = -1;
};
