#include "cli/cli_session.h"
#include "cli/cli_error.h"
#include "directory/master_password.h"
#include "directory/messages.h"

TCliSession::TCliSession(const QString &FileName, const QString &Prompt)
    : FFileName(FileName), FPassword(FInput.Ask(Prompt)) {
    Load();
}

void TCliSession::Load() {
    // Taken before the read: a write that lands in between is seen as a change, never missed.
    FIdentity = TFileIdentity::Of(FFileName);
    const TLoadResult Result = LoadDirectory(FFileName, FPassword, FModel);
    if (Result.Outcome != TLoadOutcome::Loaded)
        throw Failure(LoadOutcomeMessages(Result.Outcome, FFileName).join(QLatin1Char('\n')));
    FGeometry = Result.Geometry.value_or(TWindowGeometry{});
    FKey = Result.Key;
}

void TCliSession::SetMasterPassword(const QString &Password, int Format) {
    // FPassword stays what the file was read with: a re-read under the lock still needs it.
    FKey = NewSealKey(Password, Format);
}

void TCliSession::Change(const TChange &Change) {
    const int Asked = FInput.Answered();
    Change(*this);
    TFileLock Lock(FFileName);
    LockForWrite(Lock, FFileName);
    if (TFileIdentity::Of(FFileName) != FIdentity) {
        // Another program wrote the file since it was read: the change is made again on what
        // it wrote, with the answers already given.
        FModel.Clear();
        try {
            Load();
        } catch (const TCliError &Error) {
            throw Failure(QStringLiteral("Файл %1 изменён другой программой и больше не "
                                         "открывается: %2 Файл не изменён.")
                              .arg(FFileName, Error.Message));
        }
        FInput.Replay(Asked);
        Change(*this);
    }
    SaveDirectory(FFileName, FKey, FModel, FGeometry);
}

QByteArray TCliSession::DocumentText() const {
    kXMLWriter Writer;
    Writer.Create("UTF-8"); // the text below is written in UTF-8, and so it says
    WriteDirectory(Writer, FModel, FGeometry, nullptr, TDocumentEncoding::Utf8);
    return QByteArray::fromStdString(Writer.Text);
}

int ChangeDirectory(const TArgs &Args, const TCliSession::TChange &Change, const QString &Prompt) {
    TCliSession Session(Args.Positional(0), Prompt);
    Session.Change(Change);
    return ExitSuccess;
}

QString AskNewMasterPassword(TPasswordInput &Input, const QString &FirstPrompt, int Format) {
    const QString First = Input.Ask(FirstPrompt);
    TNewPasswordFault Fault = CheckNewPassword(First, Format);
    if (Fault == TNewPasswordFault::Untypable)
        throw Failure(NewPasswordMessage(Fault) + QStringLiteral(" (--format 2)"));
    if (Fault == TNewPasswordFault::None)
        Fault = CheckConfirmation(First, Input.Ask(QStringLiteral("Подтвердите пароль:")));
    if (Fault != TNewPasswordFault::None)
        throw Failure(NewPasswordMessage(Fault));
    if (Format == 1 && CompatibleKeyCutsPassword(First))
        PrintErr(CompatibleKeyNote(QStringLiteral("ключом --format 2")) + QLatin1Char('\n'));
    return First;
}

int FormatOption(const TArgs &Args, int Default) {
    return Args.IntValue(QStringLiteral("format"), Default, 1, 2);
}
