#include "editing/widgets/secret_clipboard.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void CopySecret(const QString &Text) {
    auto *Data = new QMimeData;
    Data->setText(Text);
    Data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(Data);
}
