#pragma once
// The file session: the life of one open .psw file — New, Open, Load, Save, Close and
// Change password. It keeps no master password text: the file's key (guarded memory) and a
// check of the password for the unlock and the old-password question.
// It asks the user only through IUserDialogs, binds its own commands in alMain, and reaches
// the window (and the editing above it) through TFileSessionHost.
// Another program may write the file too (TSharedFile decides): each save runs under the
// file's lock and writes only over the file this session last read or wrote (else it asks),
// and a change on disk is read at once (the session has saved everything it had), or asked
// about during a record edit; a change that does not read never replaces the directory.
#include "container/password_check.h"
#include "directory/directory_file.h"
#include "directory/shared_file.h"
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
    // The directory shown but not to be changed (the file on disk is another program's
    // damaged change that the user kept); false gives the changes back.
    virtual void SetDirectoryReadOnly(bool ReadOnly) = 0;
    // Record edit mode ends without keeping what was typed (the directory is replaced or
    // closed).
    virtual void CancelRecordEdit() = 0;
    // A file is open: the command that adds a top-level group becomes usable; New then adds
    // the first group and opens its name for editing.
    virtual void EnableGroupRootAdd() = 0;
    virtual void AddFirstGroup() = 0;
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
    // Whether Typed is the master password (byte-exact), checked without keeping it.
    bool PasswordMatches(const QString &Typed) const;
    // A directory is open (also while the file on disk is another program's damaged change).
    bool FileOpen() const { return FShared.IsOpen(); }
    TSharedFile::TState FileState() const { return FShared.State(); }
    // The version of the open file's seal (1 compatible, 2 strong); 0 when no file is open.
    int FileFormat() const { return FileOpen() ? FSealKey.Version() : 0; }
    // The version New writes (1 or 2); opening reads either, and Change password keeps the
    // open file's version.
    void SetNewFileFormat(int Format) { FNewFileFormat = Format == 2 ? 2 : 1; }
    // The strongest protection this session has read or written for the open file: a save
    // never writes weaker without the user's Да.
    int StrongestFormat() const { return FileOpen() ? FStrongest : 0; }
    // What the last save of the open file built (plain text of the directory).
    const TSaveCache &SaveCache() const { return FSaveCache; }

    // The reopen at start-up: loads LastFile when it names an existing file, otherwise
    // clears the file name and asks nothing.
    void OpenAtStart(const QString &LastFile);

    // Opens File as Open does after its dialog (a recent file, a file named at start or by a
    // second start): nothing when File is the open file; an error box when it is no file.
    void OpenFile(const QString &File);

    void aNewExecute();
    // New's questions and its empty file, written and open, without its first group: true
    // when the file is open (an import fills it), false when nothing was made.
    bool CreateNewFile();
    void aOpenExecute();
    void aSaveExecute();
    // The save of Exit and Minimize to tray: as aSave, but a file that takes no writes (a
    // read-only file, or a damaged one the user kept) is left alone without a word.
    void SaveBeforeLeaving();
    void aCloseExecute();
    void aChangePasswordExecute();
    // Change password that seals the file in Format; to version 1 only after the user agreed
    // to what is lost.
    void ConvertOpenFile(int Format);
    // Asks for the password and reads FFileName into the empty tree (Open and the start-up).
    void Load();

    // The watch saw the file change: reads it again when another program changed it (asks
    // first during a record edit). Runs by itself; tests call it to skip the wait.
    void CheckOutsideChange();
    const TFileWatch &Watch() const { return FShared.Watch(); }

private:
    // Open's road after its dialog: closes the open file and loads File.
    void OpenChosen(const QString &File);
    // The one step New and Load end with: the file is open with Key and Password, as it was
    // (Identity) when it was read or written.
    void BecomeOpen(const QString &FileName, TSealKey Key, TPasswordCheck Password,
                    const TFileIdentity &Identity);
    // Reads FFileName with Key into Into; on success the file is open with Key and Password
    // (ReadAside: Into replaces the shown directory only now). Reports nothing.
    TLoadOutcome ReadFile(const TSealKey &Key, TPasswordCheck Password, TDirectoryModel &Into,
                          bool ApplyGeometry);
    // Asks for a password with Prompt and reads the file with it into Into; nullopt when the
    // user gave none or declined a costly key. Reading into the shown directory (an open), a
    // file that does not open is offered its complete copy, if one is beside it.
    std::optional<TLoadOutcome> AskAndRead(const QString &Prompt, TDirectoryModel &Into,
                                           bool ApplyGeometry);
    // The file on disk came back with weaker protection than this session had: true when the
    // user takes it (asked for its password), false when the window's directory stays.
    bool TakeWeakerFile(int Version);
    void ChangePassword(int Format);
    // The file did not open with Password: offers a complete copy of its newest content left
    // beside it, and restores the file from it when the user agrees (true; the model empty).
    bool RestoredFromCopy(const QString &Password);
    // The error boxes of a failed read; the file is closed.
    void ReadFailed(TLoadOutcome Outcome);
    // Reads the file again after another program changed it, keeping the selected node; a
    // change that does not read leaves the directory as it was (the file is Damaged).
    void Reload();
    // Writes the directory when the file on disk is the one this session knows, asking about
    // another program's change first; whether it was written.
    bool Save();
    // Another program changed or deleted the file before a save: true to write over it;
    // false when the file was read again instead; throws when nothing is to be written.
    bool AskOverwrite(TSharedFile::TWrite Found);
    // The file on disk is another program's damaged change: true to write over it; false
    // (the window turns read-only) to keep it.
    bool AskOverwriteDamaged();
    // The directory as this session last wrote or read it, in place of the shown one (whose
    // last changes did not reach the file).
    void ShowLastWritten();
    // The Yes/No question about another program's change, with the file's name for %1.
    std::optional<bool> AskAboutChange(const QString &Text);
    // Waits for another program's lock with the event loop running.
    bool WaitForLock(const std::function<bool()> &TryLock);
    // The save dialog until it names a file in an existing folder; nullopt on Cancel.
    std::optional<QString> AskNewFileName();
    // Ends record editing, then empties the tree and forgets the file whenever a file name
    // is set, open or half-loaded.
    void CloseFile();
    void LoadFailed(const QString &Caption, const QString &Text);
    void ShowFileStatus();
    void SetEnabled(TCommandId Command, bool Enabled);

    TDirectoryModel &FModel;
    TCommandList &FCommands;
    IUserDialogs &FDialogs;
    TFileSessionHost &FHost;

    QString FFileName;
    // The master password's check, and the key every save seals with: derived once at New,
    // Load or Change password.
    TPasswordCheck FPassword;
    TSealKey FSealKey;
    int FNewFileFormat = 1;
    int FStrongest = 0;
    // The file's identity, watch and lock, and what another program did to it.
    TSharedFile FShared;
    // The key the file on disk has (it differs from FSealKey only while Change password
    // writes): an outside change is read with it.
    TSealKey FFileKey;
    // What the last save of the open file built; emptied whenever the file closes or loads.
    TSaveCache FSaveCache;
};
