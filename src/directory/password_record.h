#pragma once
#include <QString>

// The five texts of one record, in the order of the document's attributes.
struct TPasswordRecord {
    QString Title = QStringLiteral("Новая запись");
    QString Link = QStringLiteral("http://");
    QString Login;
    QString Password;
    QString Comment;
};
