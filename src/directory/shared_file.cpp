#include "directory/shared_file.h"
#include <QFileInfo>

TSharedFile::TSharedFile(QObject *Parent) : QObject(Parent) {
    connect(&FWatch, &TFileWatch::Changed, this, &TSharedFile::WatchChanged);
}

const char *TSharedFile::StateName(TState State) {
    switch (State) {
    case TState::Closed:
        return "Closed";
    case TState::Open:
        return "Open";
    case TState::ChangedOutside:
        return "ChangedOutside";
    case TState::Damaged:
        return "Damaged";
    case TState::ReadOnly:
        return "ReadOnly";
    case TState::Asking:
        break;
    }
    return "Asking";
}

void TSharedFile::BecomeOpen(const QString &FileName, const TFileIdentity &Identity) {
    const bool Moved = FileName != FFileName || FState == TState::Closed;
    FFileName = FileName;
    FIdentity = Identity;
    FSeen = {};
    FState = TState::Open;
    if (Moved)
        FWatch.Watch(FFileName);
    else
        FWatch.Follow(); // the file may be a new one, in a folder made anew
}

void TSharedFile::Close() {
    FWatch.Stop();
    FState = TState::Closed;
    FFileName.clear();
    FIdentity = FSeen = {};
}

TSharedFile::TReaction TSharedFile::React(bool Editing) const {
    switch (FState) {
    case TState::Closed:
    case TState::Asking:
        return TReaction::Nothing;
    case TState::Damaged:
    case TState::ReadOnly: {
        // Only a further change can make the file read; it is read before anything else.
        const TFileIdentity Now = OnDisk();
        return Now.Kind == TFileIdentity::File && Now != FSeen ? TReaction::Read
                                                               : TReaction::Nothing;
    }
    case TState::Open:
    case TState::ChangedOutside:
        break;
    }
    const TFileIdentity Now = OnDisk();
    if (Now == FIdentity)
        return TReaction::Nothing;
    if (Now.Kind != TFileIdentity::File)
        return TReaction::ReportMissing;
    return Editing ? TReaction::AskThenRead : TReaction::Read;
}

void TSharedFile::ReadFailed(const TFileIdentity &Seen) {
    FSeen = Seen;
    if (FState != TState::ReadOnly)
        FState = TState::Damaged;
}

void TSharedFile::Overwrite(const TFileIdentity &Seen) {
    FIdentity = Seen;
    FSeen = {};
    FState = TState::Open;
}

void TSharedFile::KeepDamaged() {
    FState = TState::ReadOnly;
}

void TSharedFile::MarkChanged() {
    if (FState == TState::Open)
        FState = TState::ChangedOutside;
}

std::optional<bool> TSharedFile::Ask(const std::function<std::optional<bool>()> &Question) {
    const TState Before = FState;
    FState = TState::Asking;
    std::optional<bool> Answer;
    try {
        Answer = Question();
    } catch (...) {
        if (FState == TState::Asking)
            FState = Before;
        throw;
    }
    if (FState == TState::Asking)
        FState = Before;
    return Answer;
}

TSharedFile::TWrite TSharedFile::WriteUnlessChanged(const std::function<void()> &Write,
                                                    const TLockWait &Wait) {
    if (FState == TState::ReadOnly)
        return TWrite::ReadOnly;
    TFileLock Lock(FFileName);
    LockForWrite(Lock, FFileName, Wait);
    const TFileIdentity Now = OnDisk();
    if (FState == TState::Damaged)
        return Now == FSeen ? TWrite::Damaged : TWrite::Changed;
    // A folder in the file's place, or the file's folder gone: the write fails and says so.
    const bool WriteFails = Now.Kind == TFileIdentity::Other ||
                            (Now.Kind == TFileIdentity::Missing &&
                             !QFileInfo(QFileInfo(FFileName).absolutePath()).isDir());
    if (Now != FIdentity && !WriteFails)
        return Now.Kind == TFileIdentity::Missing ? TWrite::Missing : TWrite::Changed;
    try {
        Write();
    } catch (...) {
        // The file there now is this program's doing (the old file, or its own half-write):
        // never to be read back as another program's change. A file that is not there (its
        // folder gone meanwhile) was not touched: when it comes back it is the one known.
        const TFileIdentity After = OnDisk();
        if (After.Kind == TFileIdentity::File)
            FIdentity = After;
        FWatch.Follow();
        throw;
    }
    FIdentity = OnDisk();
    FState = TState::Open;
    FWatch.Follow();
    return TWrite::Written;
}
