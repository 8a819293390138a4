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
    TLoadResult Result;
    try {
        Result = LoadDirectory(FFileName, FPassword, FModel, nullptr, &FFileKey);
    } catch (const EKeyfoldError &) {
        OfferCopy();
        throw;
    }
    if (Result.Outcome != TLoadOutcome::Loaded) {
        if (Result.Outcome != TLoadOutcome::Unreadable)
            OfferCopy();
        throw Failure(LoadOutcomeMessages(Result.Outcome, FFileName).join(QLatin1Char('\n')));
    }
    FGeometry = Result.Geometry.value_or(TWindowGeometry{});
    FFileKey = Result.Key;
    FKey = std::move(Result.Key);
}

void TCliSession::OfferCopy() const {
    if (const auto Copy = FindRestorableCopy(FFileName, FPassword))
        throw Failure(RestoreNote(FFileName, *Copy));
}

void TCliSession::SetMasterPassword(const QString &Password, int Format) {
    // FPassword stays what the file was read with: a re-read under the lock still needs it.
    // A change made again after another program's write asks the same answers: the key
    // derived for them the first time is kept.
    if (FNewKey.Version() != Format || FNewPassword != Password) {
        FNewKey = NewSealKey(Password, Format);
        FNewPassword = Password;
    }
    FKey = FNewKey;
}

void TCliSession::Change(const TChange &Change) {
    const int Asked = FInput.Answered();
    Change(*this);
    for (;;) {
        {
            TFileLock Lock(FFileName);
            LockForWrite(Lock, FFileName);
            const bool Changed = TFileIdentity::Of(FFileName) != FIdentity;
            // Another program wrote the file since it was read: the change is made again on
            // what it wrote, with the answers already given, at once when the key in hand
            // opens it.
            if (!Changed || !NeedsNewKey(FFileName, FFileKey)) {
                if (Changed)
                    ReadAgain(Asked, Change);
                SaveDirectory(FFileName, FKey, FModel, FGeometry);
                return;
            }
        }
        // Its password changed: the new key is derived (half a second for strong protection)
        // with the lock free for other writers, then the file is checked again under it.
        ReadAgain(Asked, Change);
    }
}

void TCliSession::ReadAgain(int Asked, const TChange &Change) {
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
