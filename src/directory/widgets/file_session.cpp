#include "directory/widgets/file_session.h"
#include "container/errors.h"
#include "container/file_io.h"
#include "directory/master_password.h"
#include "directory/messages.h"
#include "directory/secret_text.h"
#include "directory/tree_release.h"
#include "directory/widgets/password_questions.h"
#include "directory/write_lock.h"
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {
const QString ErrorCaption = QStringLiteral("Ошибка!");
// The caption of Change password's two error boxes, as users know it.
const QString ChangePasswordErrorCaption = QStringLiteral("Оштбка!");
const QString WrongPassword = QStringLiteral("Неверный пароль!");
// The check of a typed password.
TPasswordCheck CheckKeeping(const QString &Typed) {
    const TSecretBytes Bytes(Typed.toUtf8());
    return TPasswordCheck(Bytes.View());
}
// The same, and the typed text is wiped once the check is made.
TPasswordCheck CheckOf(QString &Typed) {
    TPasswordCheck Check = CheckKeeping(Typed);
    WipeText(Typed);
    return Check;
}
// Wipes a typed text when it goes out of scope.
struct TTextWiper {
    QString &Text;
    ~TTextWiper() { WipeText(Text); }
};

// Hides the progress bar however the save or load ends.
class TProgressGuard {
public:
    explicit TProgressGuard(IProgress *Progress) : FProgress(Progress) {}
    ~TProgressGuard() {
        if (FProgress)
            FProgress->End();
    }
    TProgressGuard(const TProgressGuard &) = delete;
    TProgressGuard &operator=(const TProgressGuard &) = delete;

private:
    IProgress *FProgress;
};
} // namespace

TFileSession::TFileSession(TDirectoryModel &Model, TCommandList &alMain, IUserDialogs &Dialogs,
                           TFileSessionHost &Host)
    : FModel(Model), FCommands(alMain), FDialogs(Dialogs), FHost(Host) {
    const std::pair<TCommandId, void (TFileSession::*)()> Handlers[] = {
        {TCommandId::aNew, &TFileSession::aNewExecute},
        {TCommandId::aOpen, &TFileSession::aOpenExecute},
        {TCommandId::aSave, &TFileSession::aSaveExecute},
        {TCommandId::aClose, &TFileSession::aCloseExecute},
        {TCommandId::aChangePassword, &TFileSession::aChangePasswordExecute},
    };
    for (const auto &[Name, Handler] : Handlers)
        if (TCommand *Command = FCommands[Name])
            Command->OnExecute = [this, Handler] { (this->*Handler)(); };
    QObject::connect(&FShared, &TSharedFile::WatchChanged, &FShared,
                     [this] { RunGuarded([this] { CheckOutsideChange(); }); });
}

void TFileSession::SetEnabled(TCommandId Command, bool Enabled) {
    if (TCommand *Action = FCommands[Command])
        Action->setEnabled(Enabled);
}

void TFileSession::ShowFileStatus() {
    FHost.SetStatusText(QStringLiteral("Файл %1, размер %2")
                            .arg(FFileName, QString::number(FHost.FileSize(FFileName))));
}

bool TFileSession::PasswordMatches(const QString &Typed) const {
    const TSecretBytes Bytes(Typed.toUtf8());
    return FileOpen() && FPassword.Matches(Bytes.View());
}

void TFileSession::OpenAtStart(const QString &LastFile) {
    const QFileInfo Info(LastFile);
    if (LastFile.isEmpty() || !Info.exists() || Info.isDir()) {
        FFileName.clear();
        return;
    }
    FFileName = LastFile;
    Load();
}

void TFileSession::BecomeOpen(const QString &FileName, TSealKey Key, TPasswordCheck Password,
                              const TFileIdentity &Identity) {
    FFileName = FileName;
    FSealKey = std::move(Key);
    FFileKey = FSealKey;
    FPassword = std::move(Password);
    FShared.BecomeOpen(FileName, Identity);
    FHost.SetDirectoryReadOnly(false);
    FHost.SetDirectoryEnabled(true);
    SetEnabled(TCommandId::aClose, true);
    SetEnabled(TCommandId::aChangePassword, true);
    FHost.EnableGroupRootAdd();
}

void TFileSession::aNewExecute() {
    if (!CreateNewFile())
        return;
    FHost.AddFirstGroup();
    try {
        Save();
    } catch (...) {
        // The first save did not make the file: nothing is left open on a file that is not
        // there (a settings write that failed after the save leaves the new file open).
        if (!QFileInfo(FFileName).isFile())
            CloseFile();
        throw;
    }
}

bool TFileSession::CreateNewFile() {
    if (!FHost.LeaveRecordEdit())
        return false;
    if (!FDialogs.ConfirmBox(QStringLiteral("Внимание!"),
                             QStringLiteral("Создать новый файл для хранения паролей?")))
        return false;
    // Everything is asked and the new file written before the open file is closed: a path
    // that cannot be written leaves the window as it was. A cancel or a refused password
    // closes the open file, as it always did.
    const auto Closed = [this] {
        CloseFile();
        return false;
    };
    const std::optional<QString> File = AskNewFileName();
    if (!File)
        return Closed();
    std::optional<QString> First = AskNewMasterPassword(
        FDialogs, QStringLiteral("Введите мастер пароль для файла:"), FNewFileFormat);
    if (!First)
        return Closed();
    TSealKey Key = NewKeyWaiting(FDialogs, *First, FNewFileFormat);
    {
        TFileLock Lock(*File);
        LockForWrite(Lock, *File, [this](const auto &TryLock) { return WaitForLock(TryLock); });
        SaveDirectory(*File, Key, TDirectoryModel(), FHost.WindowGeometry());
    }
    CloseFile();
    FStrongest = Key.Version();
    BecomeOpen(*File, std::move(Key), CheckOf(*First), TFileIdentity::Of(*File));
    FHost.SetNodeToolBarsEnabled(true);
    return true;
}

std::optional<QString> TFileSession::AskNewFileName() {
    for (;;) {
        const std::optional<QString> File = FDialogs.SaveFileName();
        if (!File)
            return std::nullopt;
        const QFileInfo Folder(QFileInfo(*File).absolutePath());
        if (Folder.isDir())
            return File;
        FDialogs.ErrorBox(ErrorCaption,
                          QStringLiteral("Папка %1 не существует. Выберите файл в существующей "
                                         "папке.")
                              .arg(Folder.filePath()));
    }
}

void TFileSession::aOpenExecute() {
    if (!FHost.LeaveRecordEdit())
        return;
    const std::optional<QString> File = FDialogs.OpenFileName();
    if (File)
        OpenChosen(*File);
}

void TFileSession::OpenFile(const QString &File) {
    if (FileOpen() && QFileInfo(File) == QFileInfo(FFileName))
        return; // open already
    if (!FHost.LeaveRecordEdit())
        return;
    if (!QFileInfo(File).isFile()) {
        FDialogs.ErrorBox(ErrorCaption, QStringLiteral("Файл %1 не найден").arg(File));
        return;
    }
    OpenChosen(File);
}

void TFileSession::OpenChosen(const QString &File) {
    CloseFile();
    FFileName = File;
    const auto EnableWhenOpen = [this] {
        if (FileOpen())
            FHost.SetNodeToolBarsEnabled(true);
    };
    try {
        Load();
    } catch (...) {
        EnableWhenOpen(); // the settings file failed after the directory opened: keep it usable
        throw;
    }
    EnableWhenOpen();
}

void TFileSession::LoadFailed(const QString &Caption, const QString &Text) {
    FDialogs.ErrorBox(Caption, Text);
    CloseFile();
}

void TFileSession::ReadFailed(TLoadOutcome Outcome) {
    const QStringList Messages = LoadOutcomeMessages(Outcome, FFileName);
    if (Messages.isEmpty())
        return;
    // An unknown version is told under its own caption first.
    if (Messages.size() > 1)
        FDialogs.ErrorBox(QStringLiteral("Ошибка"), Messages.first());
    LoadFailed(ErrorCaption, Messages.last());
}

TLoadOutcome TFileSession::ReadFile(const TSealKey &Key, TPasswordCheck Password,
                                    TDirectoryModel &Into, bool ApplyGeometry) {
    // The save cache keeps the last directory written or read until this read succeeds.
    // Taken before the read: a write that lands in between is seen as a change, never missed.
    const TFileIdentity Identity = TFileIdentity::Of(FFileName);
    TLoadResult Result;
    {
        TProgressGuard Guard(FHost.Progress());
        Result = LoadDirectory(FFileName, Key, Into, FHost.Progress());
    }
    if (Result.Outcome != TLoadOutcome::Loaded)
        return Result.Outcome;
    if (&Into != &FModel) // read aside: it replaces the directory only now that it is whole
        ReleaseElsewhere(FModel.TakeOver(Into));
    if (ApplyGeometry && Result.Geometry)
        FHost.ApplyWindowGeometry(*Result.Geometry);
    FHost.DirectoryLoaded();
    // Open only now that the whole tree is read, so a half-read tree is never saved.
    BecomeOpen(FFileName, std::move(Result.Key), std::move(Password), Identity);
    // The first save builds on what was read, as every later one builds on the save before.
    FSaveCache.Seed(FModel, FHost.WindowGeometry());
    ShowFileStatus();
    return TLoadOutcome::Loaded;
}

std::optional<TLoadOutcome> TFileSession::AskAndRead(const QString &Prompt, TDirectoryModel &Into,
                                                     bool ApplyGeometry) {
    std::optional<QString> Typed = FDialogs.AskFilePassword(Prompt, FFileName);
    if (!Typed)
        return std::nullopt;
    const TTextWiper Wiper{*Typed}; // the typed text is wiped however the read ends
    const auto Read = [&]() -> std::optional<TLoadOutcome> {
        const std::optional<TSealKey> Key = KeyForFile(FDialogs, FFileName, *Typed);
        if (!Key)
            return std::nullopt;
        return ReadFile(*Key, CheckKeeping(*Typed), Into, ApplyGeometry);
    };
    // Only an open reads into the shown directory; a file that does not open may have a
    // complete copy of its newest content beside it, offered while the typed text is at hand.
    const bool MayRestore = &Into == &FModel;
    std::optional<TLoadOutcome> Outcome;
    try {
        Outcome = Read();
    } catch (const EKeyfoldError &) {
        if (!MayRestore || !RestoredFromCopy(*Typed))
            throw;
        Outcome = Read();
    }
    if (MayRestore && Outcome && *Outcome != TLoadOutcome::Loaded &&
        *Outcome != TLoadOutcome::Unreadable && RestoredFromCopy(*Typed))
        Outcome = Read();
    return Outcome;
}

void TFileSession::Load() {
    FSaveCache.Clear();
    const std::optional<TLoadOutcome> Outcome =
        AskAndRead(QStringLiteral("Введите пароль:"), FModel, true);
    if (!Outcome)
        return CloseFile();
    if (*Outcome != TLoadOutcome::Loaded)
        return ReadFailed(*Outcome);
    FStrongest = FSealKey.Version();
    // The settings come last: a settings file that cannot be written must not leave a
    // directory that looks open but whose changes would never be saved.
    FHost.RememberLastFile(FFileName);
}

bool TFileSession::TakeWeakerFile(int Version) {
    const TFileIdentity Seen = FShared.OnDisk();
    const std::optional<bool> Answer = AskAboutChange(
        QStringLiteral("Файл %1 заменён другой программой на копию с более слабой защитой "
                       "(совместимая защита, версия %2): это может быть старая резервная копия "
                       "или откат синхронизации.\n\nДа — загрузить эту копию; файл и дальше "
                       "будет сохраняться с совместимой защитой.\nНет — оставить каталог из "
                       "окна; следующее сохранение запишет его поверх копии с прежней, "
                       "усиленной защитой.")
            .arg(QStringLiteral("%1"), QString::number(Version)));
    if (Answer && *Answer)
        return true;
    if (Answer)
        FShared.Overwrite(Seen);
    else
        FShared.MarkChanged(); // no answer: asked again before the next save
    return false;
}

bool TFileSession::RestoredFromCopy(const QString &Password) {
    const std::optional<TRestorableCopy> Copy = FindRestorableCopy(FFileName, Password);
    if (!Copy || !FDialogs.AskYesNo(QStringLiteral("Внимание!"), RestoreQuestion(FFileName, *Copy))
                      .value_or(false))
        return false;
    FModel.Clear();
    RestoreFromCopy(FFileName, Copy->Path);
    return true;
}

void TFileSession::Reload() {
    FHost.CancelRecordEdit();
    const QStringList Selected = FHost.SelectedPath();
    const TFileIdentity Seen = FShared.OnDisk();
    TDirectoryModel Aside;
    TLoadOutcome Outcome;
    try {
        const int Version = ReadSealInfo(FFileName).Version;
        if (Version >= 1 && Version < FStrongest) {
            if (!TakeWeakerFile(Version))
                return;
            const std::optional<TLoadOutcome> Read =
                AskAndRead(QStringLiteral("Введите пароль этой копии файла:"), Aside, false);
            if (!Read)
                return CloseFile();
            Outcome = *Read;
            if (Outcome == TLoadOutcome::Loaded)
                FStrongest = Version; // the user took the weaker file
        } else {
            Outcome = ReadFile(FFileKey, FPassword, Aside, false);
        }
        if (Outcome == TLoadOutcome::WrongPassword || Outcome == TLoadOutcome::NotSealed) {
            // The key the file was opened with does not open it: replaced (perhaps sealed
            // anew, with another password) or damaged.
            Aside.Clear();
            const std::optional<TLoadOutcome> Read =
                AskAndRead(QStringLiteral("Файл заменён или повреждён: прежний ключ к нему не "
                                          "подходит. Введите пароль:"),
                           Aside, false);
            if (!Read)
                return CloseFile();
            Outcome = *Read;
        }
    } catch (const std::exception &Error) {
        // Damaged, perhaps half written: the window keeps the directory it has, and the next
        // change the watch sees is read again.
        FShared.ReadFailed(Seen);
        const QString Text =
            QStringLiteral("Файл %1 изменён другой программой и не читается: %2\n\nВ окне "
                           "остаётся прежний каталог. Перед следующим сохранением программа "
                           "спросит, записать ли его в файл.")
                .arg(FFileName, ExceptionMessage(Error));
        FHost.SetStatusText(
            QStringLiteral("Файл %1 изменён другой программой и не читается").arg(FFileName));
        FDialogs.ErrorBox(ErrorCaption, Text);
        return;
    }
    if (Outcome != TLoadOutcome::Loaded)
        return ReadFailed(Outcome);
    FHost.SelectPath(Selected);
    FHost.SetStatusText(
        QStringLiteral("Файл %1 изменён другой программой и загружен заново; отменить прежние "
                       "изменения больше нельзя")
            .arg(FFileName));
}

void TFileSession::CheckOutsideChange() {
    switch (FShared.React(FHost.RecordEditing())) {
    case TSharedFile::TReaction::Nothing:
        return;
    case TSharedFile::TReaction::ReportMissing:
        // Nothing to read; the next save asks what to do.
        FShared.MarkChanged();
        FHost.SetStatusText(
            QStringLiteral("Файл %1 удалён или перемещён другой программой").arg(FFileName));
        return;
    case TSharedFile::TReaction::AskThenRead: {
        const TFileIdentity Seen = FShared.OnDisk();
        const std::optional<bool> Answer = AskAboutChange(QStringLiteral(
            "Файл %1 изменён другой программой.\n\nДа — загрузить его заново; правка записи "
            "будет отменена.\nНет — продолжить правку; при сохранении каталог из окна будет "
            "записан поверх изменений другой программы."));
        if (!Answer) {
            FShared.MarkChanged(); // no answer: the next save asks again
            return;
        }
        if (!*Answer) {
            FShared.Overwrite(Seen);
            return;
        }
        break;
    }
    case TSharedFile::TReaction::Read:
        break;
    }
    Reload();
}

std::optional<bool> TFileSession::AskAboutChange(const QString &Text) {
    return FShared.Ask(
        [&] { return FDialogs.AskYesNo(QStringLiteral("Внимание!"), Text.arg(FFileName)); });
}

bool TFileSession::WaitForLock(const std::function<bool()> &TryLock) {
    FHost.SetStatusText(QStringLiteral("Файл занят другой программой, ждём…"));
    // While waiting the watch asks nothing: the file is this session's to write.
    const std::optional<bool> Taken = FShared.Ask([&]() -> std::optional<bool> {
        return FDialogs.WaitWhileBusy(
            QStringLiteral("Файл %1 занят другой программой, ждём…").arg(FFileName), TryLock,
            TFileLock::WaitMs);
    });
    return Taken.value_or(false);
}

bool TFileSession::AskOverwrite(TSharedFile::TWrite Found) {
    const TFileIdentity Seen = FShared.OnDisk();
    const bool Deleted = Found == TSharedFile::TWrite::Missing;
    const std::optional<bool> Answer = AskAboutChange(
        Deleted ? QStringLiteral("Файл %1 удалён другой программой.\n\nДа — записать каталог из "
                                 "окна в этот файл заново.\nНет — не записывать; изменения "
                                 "останутся только в окне.")
                : QStringLiteral("Файл %1 изменён другой программой.\n\nДа — загрузить его "
                                 "заново; ваше последнее изменение не будет сохранено.\nНет — "
                                 "записать каталог из окна поверх него; изменения другой "
                                 "программы будут потеряны."));
    if (Answer && !Deleted && *Answer) {
        Reload();
        return false;
    }
    if (!Answer || (Deleted && !*Answer)) {
        FShared.MarkChanged();
        throw EInOutError(
            QStringLiteral("Файл %1 %2 другой программой; изменения не сохранены")
                .arg(FFileName, Deleted ? QStringLiteral("удалён") : QStringLiteral("изменён"))
                .toStdString());
    }
    FShared.Overwrite(Seen);
    return true;
}

bool TFileSession::AskOverwriteDamaged() {
    const TFileIdentity Seen = FShared.OnDisk();
    const std::optional<bool> Answer = AskAboutChange(QStringLiteral(
        "Файл %1 изменён другой программой и не читается.\n\nДа — записать в него каталог из "
        "окна (с вашим последним изменением).\nНет — оставить файл как есть; последнее "
        "изменение будет отменено, а окно будет только для чтения, пока файл не станет "
        "читаться."));
    if (!Answer)
        throw EInOutError(QStringLiteral("Файл %1 не читается; изменения не сохранены")
                              .arg(FFileName)
                              .toStdString());
    if (*Answer) {
        FShared.Overwrite(Seen);
        return true;
    }
    FShared.KeepDamaged();
    ShowLastWritten();
    FHost.SetDirectoryReadOnly(true);
    FHost.SetStatusText(QStringLiteral("Файл %1 не читается; окно только для чтения, изменения "
                                       "не сохранены")
                            .arg(FFileName));
    return false;
}

void TFileSession::ShowLastWritten() {
    const std::string Text = FSaveCache.LastText();
    if (Text.empty())
        return;
    const QStringList Selected = FHost.SelectedPath();
    TDirectoryModel Written;
    try {
        ReadDocumentBytes(Text, Written);
    } catch (const std::exception &) {
        return; // never expected of a text this program built: the window stays as it is
    }
    ReleaseElsewhere(FModel.TakeOver(Written));
    FSaveCache.Seed(FModel, FHost.WindowGeometry());
    FHost.DirectoryLoaded();
    FHost.SelectPath(Selected);
}

bool TFileSession::Save() {
    if (!FileOpen())
        return false;
    if (IsReadOnlyFile(QFile::encodeName(FFileName).toStdString()))
        throw EInOutError(QStringLiteral("Файл %1 только для чтения; изменения не сохранены")
                              .arg(FFileName)
                              .toStdString());
    const auto Write = [this] {
        TProgressGuard Guard(FHost.Progress());
        try {
            SaveDirectory(FFileName, FSealKey, FModel, FHost.WindowGeometry(), FHost.Progress(),
                          &FSaveCache);
            FFileKey = FSealKey;
        } catch (const EInOutError &Error) {
            throw EInOutError(QStringLiteral("Файл %1 не сохранён: %2\nКаталог в окне цел; "
                                             "следующее сохранение запишет его снова.")
                                  .arg(FFileName, ExceptionMessage(Error))
                                  .toStdString());
        }
    };
    const auto Wait = [this](const std::function<bool()> &TryLock) { return WaitForLock(TryLock); };
    for (;;) {
        const TSharedFile::TWrite Found = FShared.WriteUnlessChanged(Write, Wait);
        switch (Found) {
        case TSharedFile::TWrite::Written:
            FHost.RememberLastFile(FFileName);
            ShowFileStatus();
            return true;
        case TSharedFile::TWrite::ReadOnly:
            throw EInOutError(QStringLiteral("Файл %1 не читается, окно только для чтения; "
                                             "изменения не сохранены")
                                  .arg(FFileName)
                                  .toStdString());
        case TSharedFile::TWrite::Damaged:
            if (!AskOverwriteDamaged())
                return false;
            break;
        case TSharedFile::TWrite::Changed:
            if (FShared.State() == TSharedFile::TState::Damaged) {
                Reload(); // a further change: read it before anything is written
                if (FShared.State() == TSharedFile::TState::Damaged)
                    continue; // it does not read either: ask about it
                return false;
            }
            [[fallthrough]];
        case TSharedFile::TWrite::Missing:
            if (!AskOverwrite(Found))
                return false; // read again
            break;
        }
    }
}

void TFileSession::aSaveExecute() {
    Save();
}

void TFileSession::SaveBeforeLeaving() {
    // Nothing can have changed in a file that refuses every save: there is nothing to write.
    if (FShared.State() == TSharedFile::TState::ReadOnly ||
        IsReadOnlyFile(QFile::encodeName(FFileName).toStdString()))
        return;
    Save();
}

void TFileSession::aCloseExecute() {
    if (FHost.LeaveRecordEdit())
        CloseFile();
}

void TFileSession::CloseFile() {
    FHost.CancelRecordEdit();
    FSaveCache.Clear();
    FShared.Close();
    FFileKey.Clear();
    FPassword.Clear();
    FHost.SetDirectoryReadOnly(false);
    if (FFileName.isEmpty() && FModel.rowCount() == 0)
        return;
    FModel.Clear();
    FHost.SetDirectoryEnabled(false);
    FFileName.clear();
    FSealKey.Clear();
    FStrongest = 0;
    SetEnabled(TCommandId::aChangePassword, false);
    FHost.SetNodeToolBarsEnabled(false);
}

void TFileSession::aChangePasswordExecute() {
    ChangePassword(FSealKey.Version());
}

void TFileSession::ConvertOpenFile(int Format) {
    if (!FileOpen() || Format == FSealKey.Version())
        return;
    if (Format == 1 &&
        !FDialogs
             .AskYesNo(QStringLiteral("Внимание!"),
                       QStringLiteral("С совместимой защитой (версия 1) файл будут защищать "
                                      "только первые 16 символов пароля, и ничто не будет "
                                      "замедлять подбор пароля. Перевести файл %1 на "
                                      "совместимую защиту?")
                           .arg(FFileName))
             .value_or(false))
        return;
    ChangePassword(Format);
    if (FSealKey.Version() == Format)
        FStrongest = Format; // asked for: from now on this is the file's protection
}

// The new password keeps the open file's protection (Format), with New's rules.
void TFileSession::ChangePassword(int Format) {
    std::optional<QString> Old = FDialogs.AskPassword(QStringLiteral("Введите старый пароль:"));
    if (!Old)
        return;
    const bool Right = PasswordMatches(*Old);
    WipeText(*Old);
    if (!Right) {
        FDialogs.ErrorBox(ChangePasswordErrorCaption, WrongPassword);
        return;
    }
    std::optional<QString> New =
        AskNewMasterPassword(FDialogs, QStringLiteral("Введите новый пароль:"), Format);
    if (!New)
        return;
    // The file keeps the old password until the new one is written: a failed save leaves
    // the session sealed with the password (and key) the file really has.
    TSealKey PreviousKey = std::exchange(FSealKey, NewKeyWaiting(FDialogs, *New, Format));
    TPasswordCheck Previous = std::exchange(FPassword, CheckOf(*New));
    bool Written = false;
    try {
        Written = Save();
    } catch (...) {
        FPassword = std::move(Previous);
        FSealKey = std::move(PreviousKey);
        throw;
    }
    // Not written (the file was read again, or the user kept it from being written): the
    // session keeps the password the file has.
    if (!Written && FileOpen() && !FSealKey.SameKey(FFileKey)) {
        FPassword = std::move(Previous);
        FSealKey = std::move(PreviousKey);
    }
}
