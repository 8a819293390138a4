#include "directory/widgets/file_session.h"
#include <QFileInfo>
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
    const std::pair<const char *, void (TFileSession::*)()> Handlers[] = {
        {"aNew", &TFileSession::aNewExecute},
        {"aOpen", &TFileSession::aOpenExecute},
        {"aLoad", &TFileSession::aLoadExecute},
        {"aSave", &TFileSession::aSaveExecute},
        {"aClose", &TFileSession::aCloseExecute},
        {"aChangePassword", &TFileSession::aChangePasswordExecute},
    };
    for (const auto &[Name, Handler] : Handlers)
        if (TCommand *Command = FCommands[QLatin1String(Name)])
            Command->OnExecute = [this, Handler] { (this->*Handler)(); };
}

void TFileSession::SetEnabled(const char *Command, bool Enabled) {
    if (TCommand *Action = FCommands[QLatin1String(Command)])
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
    FCommands.Execute(QStringLiteral("aLoad"));
}

void TFileSession::aNewExecute() {
    if (!FDialogs.ConfirmBox(QStringLiteral("Внимание!"),
                             QStringLiteral("Создать новый файл для хранения паролей?")))
        return;
    CloseFile();
    const std::optional<QString> File = FDialogs.SaveFileName();
    if (!File)
        return;
    const std::optional<QString> First =
        FDialogs.AskPassword(QStringLiteral("Введите мастер пароль для файла:"));
    if (!First || RefuseUntypable(*First, ErrorCaption))
        return;
    if (First->toUcs4().size() < 4) {
        FDialogs.ErrorBox(ErrorCaption, QStringLiteral("Слишком короткий пароль!"));
        return;
    }
    const std::optional<QString> Second = FDialogs.AskPassword(ConfirmPrompt);
    if (!Second)
        return;
    if (*Second != *First) {
        FDialogs.ErrorBox(ErrorCaption, QStringLiteral("Введённые пароли не совпали!"));
        return;
    }
    FSealKey = NewSealKey(*First, FNewFileFormat);
    FFileOpen = true;
    SetEnabled("aGroupRootAdd", true);
    FMasterPassword = *First;
    FFileName = *File;
    FHost.SetDirectoryEnabled(true);
    SetEnabled("aClose", true);
    SetEnabled("aChangePassword", true);
    FHost.SetNodeToolBarsEnabled(true);
    FCommands.Execute(QStringLiteral("aGroupRootAdd"));
    try {
        FCommands.Execute(QStringLiteral("aSave"));
    } catch (...) {
        // The first save did not make the file: nothing is left open on a file that is not
        // there (a settings write that failed after the save leaves the new file open).
        if (!QFileInfo(FFileName).isFile())
            CloseFile();
        throw;
    }
}

void TFileSession::aOpenExecute() {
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
        FCommands.Execute(QStringLiteral("aLoad"));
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

void TFileSession::aLoadExecute() {
    FSaveCache.Clear();
    const std::optional<QString> Typed = FDialogs.AskPassword(QStringLiteral("Введите пароль:"));
    if (!Typed) {
        CloseFile();
        return;
    }
    TLoadResult Result;
    {
        TProgressGuard Guard(FHost.Progress());
        Result = LoadDirectory(FFileName, *Typed, FModel, FHost.Progress());
    }
    switch (Result.Outcome) {
    case TLoadOutcome::Loaded:
        break;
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
    FMasterPassword = *Typed;
    FSealKey = std::move(Result.Key);
    if (Result.Geometry)
        FHost.ApplyWindowGeometry(*Result.Geometry);
    FHost.DirectoryLoaded();
    FHost.SetDirectoryEnabled(true);
    SetEnabled("aClose", true);
    SetEnabled("aChangePassword", true);
    ShowFileStatus();
    // Open only now that the whole tree is read, so a half-read tree is never saved; the
    // settings come last: a settings file that cannot be written must not leave a directory
    // that looks open but whose changes would never be saved.
    FFileOpen = true;
    SetEnabled("aGroupRootAdd", true);
    FHost.RememberLastFile(FFileName);
}

void TFileSession::aSaveExecute() {
    if (!FFileOpen)
        return;
    {
        TProgressGuard Guard(FHost.Progress());
        SaveDirectory(FFileName, FSealKey, FModel, FHost.WindowGeometry(), FHost.Progress(),
                      &FSaveCache);
    }
    FHost.RememberLastFile(FFileName);
    ShowFileStatus();
}

void TFileSession::aCloseExecute() {
    CloseFile();
}

void TFileSession::CloseFile() {
    FCommands.Execute(QStringLiteral("aRecordEditCancel"));
    FSaveCache.Clear();
    if (FFileName.isEmpty() && FModel.rowCount() == 0)
        return;
    FFileOpen = false;
    FModel.Clear();
    FHost.SetDirectoryEnabled(false);
    FFileName.clear();
    FMasterPassword.clear();
    FSealKey.Clear();
    SetEnabled("aChangePassword", false);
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
        FCommands.Execute(QStringLiteral("aSave"));
    } catch (...) {
        FMasterPassword = Previous;
        FSealKey = std::move(PreviousKey);
        throw;
    }
}
