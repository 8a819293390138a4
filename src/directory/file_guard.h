#pragma once
// One writer at a time on a .psw file, and the means to tell that another program changed it.
// TFileIdentity is what the file system says of the file (device, inode, size, times): an
// atomic save makes a new inode, a write in place a new modification time. TFileLock is
// "<file>.lock" beside the file, held only while a read-modify-write runs; QLockFile clears a
// lock that a crashed program left behind.
#include <QLockFile>
#include <QString>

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
    // Released by the destructor.
    TResult Lock(int TimeoutMs = WaitMs);

    static QString LockFileName(const QString &FileName);

private:
    QLockFile FLock;
};
