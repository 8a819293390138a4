/*
 * Master-password questions put through IUserDialogs. AskNewMasterPassword asks for a password,
 * checks it, asks for a confirmation and for format 1 warns about a cut key, wiping every copy it
 * turns down. KeyForFile reads a file's seal header, asks first when a version 2 derivation costs
 * far more than usual, and derives under a wait; NewKeyWaiting derives a new key, with the wait
 * only for format 2.
 */
#include "directory/widgets/password_questions.h"
#include "directory/master_password.h"
#include "directory/secret_text.h"
#include <cmath>

namespace {
const QString WaitText = QStringLiteral("Проверка пароля…");
// What a derivation at the cost of new keys takes here (the Unlock benchmark).
constexpr double DefaultKdfSeconds = 0.5;
} // namespace

std::optional<QString> AskNewMasterPassword(IUserDialogs &Dialogs, const QString &FirstPrompt,
                                            int Format) {
    std::optional<QString> First = Dialogs.AskNewPassword(FirstPrompt);
    if (!First)
        return std::nullopt;
    const auto Drop = [&First] { // what was typed is wiped on every way out but the success
        WipeText(*First);
        return std::nullopt;
    };
    // The confirmation is asked only when the first password passes; a fault goes straight to the
    // error box below.
    TNewPasswordFault Fault = CheckNewPassword(*First, Format);
    if (Fault == TNewPasswordFault::None) {
        std::optional<QString> Second = Dialogs.AskPassword(QStringLiteral("Подтвердите пароль:"));
        if (!Second)
            return Drop();
        Fault = CheckConfirmation(*First, *Second);
        // The confirmation is wiped whether it matched or not.
        WipeText(*Second);
    }
    if (Fault != TNewPasswordFault::None) {
        Dialogs.ErrorBox(QStringLiteral("Ошибка!"), NewPasswordMessage(Fault));
        return Drop();
    }
    // A box closed without an answer counts as No through value_or(false) and drops the password.
    if (Format == 1 && CompatibleKeyCutsPassword(*First) &&
        !Dialogs
             .AskYesNo(QStringLiteral("Внимание!"),
                       CompatibleKeyNote(QStringLiteral("в настройках")) +
                           QStringLiteral("\n\nПродолжить с этим паролем?"))
             .value_or(false))
        return Drop();
    return First;
}

bool KdfCostAsksFirst(const TKdfCost &Cost) {
    // Either bound alone asks: memory five times that of new keys asks even at a work factor of 4.
    return KdfWorkFactor(Cost) > 4 || Cost.MemLimit > 4 * DefaultKdfCost.MemLimit;
}

std::optional<TSealKey> KeyForFile(IUserDialogs &Dialogs, const QString &FileName,
                                   const QString &Password) {
    const TSealInfo Info = ReadSealInfo(FileName);
    // Any version but 2 goes straight to FileKey on this thread, with no question and no wait.
    if (Info.Version != 2)
        return FileKey(Password, Info);
    if (KdfCostAsksFirst(Info.Cost)) {
        const double Factor = KdfWorkFactor(Info.Cost);
        // The box shows memory in MiB (MemLimit shifted by 20), seconds as the factor times 0.5
        // rounded up, and the factor rounded: a factor of 9.3 shows about 5 s and 9 times.
        const std::optional<bool> Go = Dialogs.AskYesNo(
            QStringLiteral("Внимание!"),
            QStringLiteral("Чтобы проверить пароль файла %1, нужно %2 МиБ памяти и около %3 с "
                           "работы — в %4 раз больше обычного. Так может быть защищён файл, "
                           "присланный, чтобы надолго занять компьютер.\n\nПроверить пароль?")
                .arg(FileName, QString::number(Info.Cost.MemLimit >> 20),
                     QString::number(std::ceil(Factor * DefaultKdfSeconds)),
                     QString::number(std::round(Factor))));
        // Declined, or closed without an answer: no derivation runs.
        if (!Go.value_or(false))
            return std::nullopt;
    }
    TSealKey Key;
    // Work fills Key; Wait returns only when it is done and rethrows what FileKey raised.
    Dialogs.Wait(WaitText, [&] { Key = FileKey(Password, Info); });
    return Key;
}

TSealKey NewKeyWaiting(IUserDialogs &Dialogs, const QString &Password, int Format) {
    // Formats other than 2 are derived on the calling thread without a wait.
    if (Format != 2)
        return NewSealKey(Password, Format);
    TSealKey Key;
    Dialogs.Wait(QStringLiteral("Подготовка ключа…"), [&] { Key = NewSealKey(Password, Format); });
    return Key;
}
