#pragma once
// The file session: the life of one open .psw file — New, Open, Load, Save, Close and
// Change password — with the session fields FFileName, FMasterPassword and FFileOpen.
// It asks the user only through IUserDialogs, runs other commands through alMain, and
// reaches the window through TFileSessionHost.
// Another program may write the file too: each save runs under the file's lock and writes
// only over the file this session last read or wrote (else it asks), and a change on disk
// is read at once (the session has saved everything it had), or asked about during a
// record edit.
#include "directory/directory_file.h"
#include "directory/file_guard.h"
#include "directory/file_watch.h"
#include "directory/widgets/command.h"
#include "directory/widgets/command_ids.h"
#include "directory/widgets/user_dialogs.h"

// What the session needs from the main window.
class TFileSessionHost {
public:
    virtual ~TFileSessionHost() = default;
    virtual TWindowGeometry WindowGeometry() const = 0;
    virtual void ApplyWindowGeometry(const TWindowGeometry &Geometry) = 0;
    // The directory tree (tvMain) on or off; after a load the view shows the saved
    // expanded groups.
    virtual void SetDirectoryEnabled(bool Enabled) = 0;
    virtual void DirectoryLoaded() = 0;
    // tbGroup and tbRecord.
    virtual void SetNodeToolBarsEnabled(bool Enabled) = 0;
    virtual void SetStatusText(const QString &Text) = 0;
    virtual IProgress *Progress() = 0;
    // The settings key of the last file; may throw when the settings cannot be written.
    virtual void RememberLastFile(const QString &FileName) = 0;
    virtual qint64 FileSize(const QString &FileName) const = 0;
    // Record edit mode: whether it is on; ending it before New, Open or Close (asks about
    // typed changes; false when the user gave no answer and the command must stop).
    virtual bool RecordEditing() const = 0;
    virtual bool LeaveRecordEdit() = 0;
    // The selected node as a path of names, and selecting such a path again.
    virtual QStringList SelectedPath() const = 0;
    virtual void SelectPath(const QStringList &Path) = 0;
};

class TFileSession {
public:
    TFileSession(TDirectoryModel &Model, TCommandList &alMain, IUserDialogs &Dialogs,
                 TFileSessionHost &Host);

    const QString &FileName() const { return FFileName; }
    const QString &MasterPassword() const { return FMasterPassword; }
    bool FileOpen() const { return FFileOpen; }
    // The version of the open file's seal (1 compatible, 2 strong); 0 when no file is open.
    int FileFormat() const { return FFileOpen ? FSealKey.Version() : 0; }
    // The version New and Change password write (1 or 2); opening reads either.
    void SetNewFileFormat(int Format) { FNewFileFormat = Format == 2 ? 2 : 1; }
    // What the last save of the open file built (plain text of the directory).
    const TSaveCache &SaveCache() const { return FSaveCache; }

    // The reopen at start-up: loads LastFile when it names an existing file, otherwise
    // clears the file name and asks nothing.
    void OpenAtStart(const QString &LastFile);

    void aNewExecute();
    void aOpenExecute();
    void aLoadExecute();
    void aSaveExecute();
    void aCloseExecute();
    void aChangePasswordExecute();

    // The watch saw the file change: reads it again when another program changed it (asks
    // first during a record edit). Runs by itself; tests call it to skip the wait.
    void CheckOutsideChange();
    const TFileWatch &Watch() const { return FWatch; }

private:
    // Reads FFileName with Password into the empty model and opens it; reports nothing.
    TLoadOutcome ReadFile(const QString &Password, bool ApplyGeometry);
    // The error boxes of a failed read; the file is closed.
    void ReadFailed(TLoadOutcome Outcome);
    // Reads the file again after another program changed it, keeping the selected node.
    void Reload();
    // Under the file's lock, writes the directory when the file on disk is the one this
    // session last read or wrote; false, writing nothing, when another program changed it.
    bool WriteUnlessChanged();
    // Another program changed or deleted the file before a save: true to write over it;
    // false when the file was read again instead; throws when nothing is to be written.
    bool AskOverwrite();
    // The Yes/No question about another program's change, with the file's name for %1.
    std::optional<bool> AskAboutChange(const QString &Text);
    static void LockForSave(TFileLock &Lock, const QString &FileName);
    // The save dialog until it names a file in an existing folder; nullopt on Cancel.
    std::optional<QString> AskNewFileName();
    // Ends record editing, then empties the tree and forgets the file whenever a file name
    // is set, open or half-loaded.
    void CloseFile();
    void LoadFailed(const QString &Caption, const QString &Text);
    void ShowFileStatus();
    // Version 1 only: a password with characters outside Windows-1251 is refused.
    bool RefuseUntypable(const QString &Password, const QString &Caption);
    void SetEnabled(TCommandId Command, bool Enabled);

    TDirectoryModel &FModel;
    TCommandList &FCommands;
    IUserDialogs &FDialogs;
    TFileSessionHost &FHost;

    QString FFileName;
    QString FMasterPassword;
    // The key every save seals with: derived once at New, Load or Change password.
    TSealKey FSealKey;
    int FNewFileFormat = 1;
    bool FFileOpen = false;
    // The file on disk as this session last read or wrote it, and its password then.
    TFileIdentity FIdentity;
    QString FFilePassword;
    TFileWatch FWatch;
    bool FAsking = false;    // a question about an outside change is open
    bool FReadAgain = false; // reading another program's change failed half-way
    // What the last save of the open file built; emptied whenever the file closes or loads.
    TSaveCache FSaveCache;
};
