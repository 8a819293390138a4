/*
 * Turns an exception or a load that opened nothing into the texts shown to the user.
 */
#include "directory/messages.h"

QString ExceptionMessage(const std::exception &Error) {
    QString Message = QString::fromUtf8(Error.what());
    // A text ending in '.' or in a character sorting below it, such as '!' or ')', gets no extra
    // period.
    if (!Message.isEmpty() && Message.back() > QLatin1Char('.'))
        Message += QLatin1Char('.');
    return Message;
}

QStringList LoadOutcomeMessages(TLoadOutcome Outcome, const QString &FileName) {
    const QString WrongPassword = QStringLiteral("Неверный пароль!");
    switch (Outcome) {
    case TLoadOutcome::Loaded:
        return {};
    case TLoadOutcome::Unreadable:
        return {QStringLiteral("Не удалось прочитать файл %1").arg(FileName)};
    case TLoadOutcome::UnknownVersion:
        return {QStringLiteral("Неизвестный формат файла!"), WrongPassword};
    case TLoadOutcome::NotSealed:
    case TLoadOutcome::WrongPassword:
        break;
    }
    // NotSealed and WrongPassword both fall through to the single wrong-password message.
    return {WrongPassword};
}
