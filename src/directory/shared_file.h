#pragma once
// The open .psw file as other programs may share it: which file it is (its identity when this
// program last read or wrote it), the watch on it, the lock a write runs under, "write unless
// another program changed it", and what to do when the file on disk changes.
//
//            BecomeOpen                  watch: another program's change
//   Closed ------------> Open ---------------------------------------------+
//     ^                   ^  \  save finds it changed, or the file deleted |
//     |      Close        |   +--------------> ChangedOutside --------------+
//     +---- (any) --------+                                                  |
//                         |  the change read whole (directory replaced)     |
//                         +-------------------------------------------------+
//                         |  the change does not read: the window keeps its
//                         |  directory                                      v
//                         |  Yes: the window's directory written        Damaged
//                         +-------------------------------------------- (save asks)
//                         |  the file reads again                           | No
//                         +------------------------------------------- ReadOnly
// Asking lies over any open state while a question about the file is open: the watch waits.
// The file's own reader and writer (the session) do the reading, asking and writing; this
// class decides and remembers.
#include "directory/file_watch.h"
#include "directory/write_lock.h"
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class TSharedFile : public QObject {
    Q_OBJECT
public:
    enum class TState {
        Closed,
        Open,           // the file on disk is the one last read or written here
        ChangedOutside, // another program changed or deleted it; not read yet
        Damaged,        // another program's change does not read; the directory is the window's
        ReadOnly,       // the user kept the damaged file: nothing is written until it reads
        Asking,         // a question about the file is open
    };
    // What the owner does about the file on disk now.
    enum class TReaction {
        Nothing,       // the disk holds what this program knows of
        Read,          // read the file into the window (keeping the directory when it fails)
        AskThenRead,   // a record edit is open: ask before reading
        ReportMissing, // deleted or moved: say so; the next save asks
    };
    // What a write found.
    enum class TWrite {
        Written,
        Changed,  // another program wrote the file since: nothing written
        Missing,  // another program deleted it: nothing written
        Damaged,  // the file on disk is another program's damaged change: nothing written
        ReadOnly, // the window keeps away from the damaged file
    };
    explicit TSharedFile(QObject *Parent = nullptr);

    TState State() const { return FState; }
    bool IsOpen() const { return FState != TState::Closed; }
    const QString &FileName() const { return FFileName; }
    const TFileWatch &Watch() const { return FWatch; }
    static const char *StateName(TState State);

    // The file was read whole (Identity: what it was before the read) or written whole
    // (after the write): from now on it is the file this program knows.
    void BecomeOpen(const QString &FileName, const TFileIdentity &Identity);
    void Close();

    // What to do about the file on disk now; Editing: a record edit is open.
    TReaction React(bool Editing) const;
    // The file on disk now.
    TFileIdentity OnDisk() const { return TFileIdentity::Of(FFileName); }
    // An outside change, read whole, replaced the directory (Identity: before the read).
    void Read(const TFileIdentity &Identity) { BecomeOpen(FFileName, Identity); }
    // An outside change (Seen) did not read: the window keeps its directory.
    void ReadFailed(const TFileIdentity &Seen);
    // The user chose to write over what the disk holds (Seen, when asked).
    void Overwrite(const TFileIdentity &Seen);
    // The user kept the damaged file: nothing is written until it reads again.
    void KeepDamaged();
    // Another program's change is known but not read (a deletion, or a question unanswered).
    void MarkChanged();

    // Runs Question with the state Asking, so that the watch asks nothing meanwhile; a
    // transition made while asking stands, otherwise the state before comes back.
    std::optional<bool> Ask(const std::function<std::optional<bool>()> &Question);

    // Under the file's lock (awaited through Wait), runs Write when the file on disk is the
    // one this program knows. A write that fails leaves the file as this program's (its own
    // half-write is never taken for another program's change) and rethrows. Raises
    // EInOutError when the lock stays busy or the wait is stopped.
    TWrite WriteUnlessChanged(const std::function<void()> &Write, const TLockWait &Wait);

private:
    TState FState = TState::Closed;
    QString FFileName;
    TFileIdentity FIdentity; // as last read or written here
    TFileIdentity FSeen;     // the damaged change last tried
    TFileWatch FWatch;

signals:
    // The watch saw the file change (it may be this program's own write).
    void WatchChanged();
};
