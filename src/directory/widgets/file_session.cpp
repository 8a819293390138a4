#include "directory/widgets/file_session.h"
#include "container/errors.h"
#include "directory/tree_release.h"
#include <QFileInfo>
#include <QScopedValueRollback>
#include <utility>

namespace {
const QString ErrorCaption = QStringLiteral("Ошибка!");
// The caption of Change password's two error boxes, as users know it.
const QString ChangePasswordErrorCaption = QStringLiteral("Оштбка!");
const QString WrongPassword = QStringLiteral("Неверный пароль!");
const QString ConfirmPrompt = QStringLiteral("Подтвердите пароль:");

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
        {TCommandId::aLoad, &TFileSession::aLoadExecute},
        {TCommandId::aSave, &TFileSession::aSaveExecute},
        {TCommandId::aClose, &TFileSession::aCloseExecute},
        {TCommandId::aChangePassword, &TFileSession::aChangePasswordExecute},
    };
    for (const auto &[Name, Handler] : Handlers)
        if (TCommand *Command = FCommands[Name])
            Command->OnExecute = [this, Handler] { (this->*Handler)(); };
    QObject::connect(&FWatch, &TFileWatch::Changed, &FWatch,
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

bool TFileSession::RefuseUntypable(const QString &Password, const QString &Caption) {
    if (FNewFileFormat == 2 || IsWindows1251(Password))
        return false;
    FDialogs.ErrorBox(Caption,
                      QStringLiteral("Пароль содержит символы, которых нет в кодировке "
                                     "Windows-1251, и не мог бы быть введён снова. Используйте "
                                     "русские и латинские буквы, цифры и знаки препинания."));
    return true;
}

void TFileSession::OpenAtStart(const QString &LastFile) {
    const QFileInfo Info(LastFile);
    if (LastFile.isEmpty() || !Info.exists() || Info.isDir()) {
        FFileName.clear();
        return;
    }
    FFileName = LastFile;
    FCommands.Execute(TCommandId::aLoad);
}

void TFileSession::aNewExecute() {
    if (!FHost.LeaveRecordEdit())
        return;
    if (!FDialogs.ConfirmBox(QStringLiteral("Внимание!"),
                             QStringLiteral("Создать новый файл для хранения паролей?")))
        return;
    // Everything is asked and the new file written before the open file is closed: a path
    // that cannot be written leaves the window as it was. A cancel or a refused password
    // closes the open file, as it always did.
    const std::optional<QString> File = AskNewFileName();
    if (!File)
        return CloseFile();
    const std::optional<QString> First =
        FDialogs.AskPassword(QStringLiteral("Введите мастер пароль для файла:"));
    if (!First || RefuseUntypable(*First, ErrorCaption))
        return CloseFile();
    if (First->toUcs4().size() < 4) {
        FDialogs.ErrorBox(ErrorCaption, QStringLiteral("Слишком короткий пароль!"));
        return CloseFile();
    }
    const std::optional<QString> Second = FDialogs.AskPassword(ConfirmPrompt);
    if (!Second)
        return CloseFile();
    if (*Second != *First) {
        FDialogs.ErrorBox(ErrorCaption, QStringLiteral("Введённые пароли не совпали!"));
        return CloseFile();
    }
    TSealKey Key = NewSealKey(*First, FNewFileFormat);
    {
        TFileLock Lock(*File);
        LockForSave(Lock, *File);
        SaveDirectory(*File, Key, TDirectoryModel(), FHost.WindowGeometry());
    }
    CloseFile();
    FSealKey = std::move(Key);
    FFileOpen = true;
    SetEnabled(TCommandId::aGroupRootAdd, true);
    FMasterPassword = *First;
    FFileName = *File;
    FIdentity = TFileIdentity::Of(FFileName);
    FFilePassword = FMasterPassword;
    FWatch.Watch(FFileName);
    FHost.SetDirectoryEnabled(true);
    SetEnabled(TCommandId::aClose, true);
    SetEnabled(TCommandId::aChangePassword, true);
    FHost.SetNodeToolBarsEnabled(true);
    FCommands.Execute(TCommandId::aGroupRootAdd);
    try {
        FCommands.Execute(TCommandId::aSave);
    } catch (...) {
        // The first save did not make the file: nothing is left open on a file that is not
        // there (a settings write that failed after the save leaves the new file open).
        if (!QFileInfo(FFileName).isFile())
            CloseFile();
        throw;
    }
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
    if (!File)
        return;
    CloseFile();
    FFileName = *File;
    const auto EnableWhenOpen = [this] {
        if (FFileOpen)
            FHost.SetNodeToolBarsEnabled(true);
    };
    try {
        FCommands.Execute(TCommandId::aLoad);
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
    switch (Outcome) {
    case TLoadOutcome::Loaded:
        return;
    case TLoadOutcome::Unreadable:
        return LoadFailed(ErrorCaption,
                          QStringLiteral("Не удалось прочитать файл %1").arg(FFileName));
    case TLoadOutcome::UnknownVersion:
        FDialogs.ErrorBox(QStringLiteral("Ошибка"), QStringLiteral("Неизвестный формат файла!"));
        return LoadFailed(ErrorCaption, WrongPassword);
    case TLoadOutcome::NotSealed:
    case TLoadOutcome::WrongPassword:
        return LoadFailed(ErrorCaption, WrongPassword);
    }
}

TLoadOutcome TFileSession::ReadFile(const QString &Password, bool ApplyGeometry) {
    FSaveCache.Clear();
    // Taken before the read: a write that lands in between is seen as a change, never missed.
    const TFileIdentity Identity = TFileIdentity::Of(FFileName);
    TLoadResult Result;
    {
        TProgressGuard Guard(FHost.Progress());
        Result = LoadDirectory(FFileName, Password, FModel, FHost.Progress());
    }
    if (Result.Outcome != TLoadOutcome::Loaded)
        return Result.Outcome;
    FMasterPassword = Password;
    FIdentity = Identity;
    FFilePassword = Password;
    FSealKey = std::move(Result.Key);
    if (ApplyGeometry && Result.Geometry)
        FHost.ApplyWindowGeometry(*Result.Geometry);
    FHost.DirectoryLoaded();
    FHost.SetDirectoryEnabled(true);
    SetEnabled(TCommandId::aClose, true);
    SetEnabled(TCommandId::aChangePassword, true);
    ShowFileStatus();
    // Open only now that the whole tree is read, so a half-read tree is never saved.
    FFileOpen = true;
    SetEnabled(TCommandId::aGroupRootAdd, true);
    FWatch.Watch(FFileName);
    return TLoadOutcome::Loaded;
}

void TFileSession::aLoadExecute() {
    FSaveCache.Clear();
    const std::optional<QString> Typed = FDialogs.AskPassword(QStringLiteral("Введите пароль:"));
    if (!Typed) {
        CloseFile();
        return;
    }
    const TLoadOutcome Outcome = ReadFile(*Typed, true);
    if (Outcome != TLoadOutcome::Loaded)
        return ReadFailed(Outcome);
    // The settings come last: a settings file that cannot be written must not leave a
    // directory that looks open but whose changes would never be saved.
    FHost.RememberLastFile(FFileName);
}

void TFileSession::Reload() {
    FCommands.Execute(TCommandId::aRecordEditCancel);
    const QStringList Selected = FHost.SelectedPath();
    FFileOpen = false;
    // The old tree is released once the new one is read, on another thread.
    struct TRelease {
        std::vector<std::unique_ptr<TDirNode>> Nodes;
        ~TRelease() { ReleaseElsewhere(std::move(Nodes)); }
    } Old{FModel.TakeNodes()};
    TLoadOutcome Outcome;
    try {
        Outcome = ReadFile(FFilePassword, false);
    } catch (...) {
        // Damaged, perhaps half written: nothing of it is saved, and the next change the
        // watch sees is read again.
        FReadAgain = true;
        throw;
    }
    FReadAgain = false;
    if (Outcome == TLoadOutcome::WrongPassword || Outcome == TLoadOutcome::NotSealed) {
        // Another program changed the master password.
        const std::optional<QString> Typed =
            FDialogs.AskPassword(QStringLiteral("Пароль изменён. Введите пароль:"));
        if (!Typed)
            return CloseFile();
        Outcome = ReadFile(*Typed, false);
    }
    if (Outcome != TLoadOutcome::Loaded)
        return ReadFailed(Outcome);
    FHost.SelectPath(Selected);
    FHost.SetStatusText(
        QStringLiteral("Файл %1 изменён другой программой и загружен заново").arg(FFileName));
}

void TFileSession::CheckOutsideChange() {
    if (!(FFileOpen || FReadAgain) || FAsking)
        return;
    const TFileIdentity OnDisk = TFileIdentity::Of(FFileName);
    if (OnDisk == FIdentity)
        return;
    if (OnDisk.Kind != TFileIdentity::File) {
        // Nothing to read; the next save asks what to do.
        FHost.SetStatusText(
            QStringLiteral("Файл %1 удалён или перемещён другой программой").arg(FFileName));
        return;
    }
    if (FHost.RecordEditing()) {
        const std::optional<bool> Answer = AskAboutChange(QStringLiteral(
            "Файл %1 изменён другой программой.\n\nДа — загрузить его заново; правка записи "
            "будет отменена.\nНет — продолжить правку; при сохранении каталог из окна будет "
            "записан поверх изменений другой программы."));
        if (!Answer)
            return; // no answer: the next save asks again
        if (!*Answer) {
            FIdentity = OnDisk;
            return;
        }
    }
    Reload();
}

std::optional<bool> TFileSession::AskAboutChange(const QString &Text) {
    const QScopedValueRollback<bool> Asking(FAsking, true); // no second question meanwhile
    return FDialogs.AskYesNo(QStringLiteral("Внимание!"), Text.arg(FFileName));
}

void TFileSession::LockForSave(TFileLock &Lock, const QString &FileName) {
    if (Lock.Lock() == TFileLock::Busy)
        throw EInOutError(QStringLiteral("Файл %1 занят другой программой дольше %2 с; "
                                         "изменения не сохранены")
                              .arg(FileName, QString::number(TFileLock::WaitMs / 1000))
                              .toStdString());
}

bool TFileSession::WriteUnlessChanged() {
    TFileLock Lock(FFileName);
    LockForSave(Lock, FFileName);
    const TFileIdentity OnDisk = TFileIdentity::Of(FFileName);
    // A folder in the file's place, or the file's folder gone: the write fails and says so.
    const bool WriteFails = OnDisk.Kind == TFileIdentity::Other ||
                            (OnDisk.Kind == TFileIdentity::Missing &&
                             !QFileInfo(QFileInfo(FFileName).absolutePath()).isDir());
    if (OnDisk != FIdentity && !WriteFails)
        return false;
    {
        TProgressGuard Guard(FHost.Progress());
        SaveDirectory(FFileName, FSealKey, FModel, FHost.WindowGeometry(), FHost.Progress(),
                      &FSaveCache);
    }
    FIdentity = TFileIdentity::Of(FFileName);
    FFilePassword = FMasterPassword;
    return true;
}

bool TFileSession::AskOverwrite() {
    const TFileIdentity OnDisk = TFileIdentity::Of(FFileName);
    const bool Deleted = OnDisk.Kind == TFileIdentity::Missing;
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
    if (!Answer || (Deleted && !*Answer))
        throw EInOutError(
            QStringLiteral("Файл %1 %2 другой программой; изменения не сохранены")
                .arg(FFileName, Deleted ? QStringLiteral("удалён") : QStringLiteral("изменён"))
                .toStdString());
    FIdentity = OnDisk;
    return true;
}

void TFileSession::aSaveExecute() {
    if (!FFileOpen)
        return;
    while (!WriteUnlessChanged())
        if (!AskOverwrite())
            return; // read again

    FHost.RememberLastFile(FFileName);
    ShowFileStatus();
}

void TFileSession::aCloseExecute() {
    if (FHost.LeaveRecordEdit())
        CloseFile();
}

void TFileSession::CloseFile() {
    FCommands.Execute(TCommandId::aRecordEditCancel);
    FSaveCache.Clear();
    FWatch.Stop();
    FReadAgain = false;
    FIdentity = {};
    FFilePassword.clear();
    if (FFileName.isEmpty() && FModel.rowCount() == 0)
        return;
    FFileOpen = false;
    FModel.Clear();
    FHost.SetDirectoryEnabled(false);
    FFileName.clear();
    FMasterPassword.clear();
    FSealKey.Clear();
    SetEnabled(TCommandId::aChangePassword, false);
    FHost.SetNodeToolBarsEnabled(false);
}

void TFileSession::aChangePasswordExecute() {
    const std::optional<QString> Old =
        FDialogs.AskPassword(QStringLiteral("Введите старый пароль:"));
    if (!Old)
        return;
    if (*Old != FMasterPassword) {
        FDialogs.ErrorBox(ChangePasswordErrorCaption, WrongPassword);
        return;
    }
    const std::optional<QString> New =
        FDialogs.AskPassword(QStringLiteral("Введите новый пароль:"));
    if (!New || RefuseUntypable(*New, ErrorCaption))
        return;
    const std::optional<QString> Confirmed = FDialogs.AskPassword(ConfirmPrompt);
    if (!Confirmed)
        return;
    if (*Confirmed != *New) {
        FDialogs.ErrorBox(ChangePasswordErrorCaption, QStringLiteral("Пароли не совпадают!"));
        return;
    }
    // The file keeps the old password until the new one is written: a failed save leaves
    // the session sealed with the password (and key) the file really has. The new password
    // seals in the version chosen for new files.
    TSealKey PreviousKey = std::exchange(FSealKey, NewSealKey(*New, FNewFileFormat));
    const QString Previous = std::exchange(FMasterPassword, *New);
    try {
        FCommands.Execute(TCommandId::aSave);
    } catch (...) {
        FMasterPassword = Previous;
        FSealKey = std::move(PreviousKey);
        throw;
    }
    // Not written (the file was read again, or the user kept it from being written): the
    // session keeps the password the file has.
    if (FFileOpen && FFilePassword != FMasterPassword && FIdentity.Kind == TFileIdentity::File) {
        FMasterPassword = FFilePassword;
        FSealKey = std::move(PreviousKey);
    }
}
