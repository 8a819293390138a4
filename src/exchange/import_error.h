#pragma once
// A source that cannot be imported: the message says why in the user's words and names the
// line where one applies. Nothing has been changed when it is raised.
#include "container/errors.h"
#include <QString>

class EImportError : public EKeyfoldError {
public:
    explicit EImportError(const QString &Message)
        : EKeyfoldError(Message.toStdString()), Message(Message) {}
    // "Строка N: <Text>".
    static EImportError AtLine(int Line, const QString &Text) {
        return EImportError(QStringLiteral("Строка %1: %2").arg(Line).arg(Text));
    }
    QString Message;
};
