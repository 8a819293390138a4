/*
 * CopySecret puts marked data on the clipboard, and the clipboard's dataChanged signal reaches
 * ClipboardChanged. There the mark is recognised, the data object is remembered in FCopy, and the
 * one-second timer starts when a delay is set. Each Tick counts down and stops quietly once the
 * clipboard no longer holds that object; at zero, Clear empties the clipboard and the matching
 * selection. FSecondsLeft above zero is what marks a running countdown.
 */
#include "editing/widgets/secret_clipboard.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// The mark of Keyfold's own copy: a property of the data object in this process, which the
// platform clipboard hands back only while Keyfold owns the clipboard.
const char *const SecretMark = "keyfoldSecret";

QString CountdownText(int Seconds) {
    return QStringLiteral("Буфер обмена будет очищен через %1 с").arg(Seconds);
}
} // namespace

void CopySecret(const QString &Text) {
    auto *Data = new QMimeData;
    Data->setText(Text);
    Data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    Data->setProperty(SecretMark, true);
    QGuiApplication::clipboard()->setMimeData(Data);
}

TSecretClipboard::TSecretClipboard(QObject *Parent) : QObject(Parent), FTimer(new QTimer(this)) {
    FTimer->setInterval(1000);
    connect(FTimer, &QTimer::timeout, this, &TSecretClipboard::Tick);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &TSecretClipboard::ClipboardChanged);
}

void TSecretClipboard::SetClearSeconds(int Seconds) {
    FClearSeconds = qMax(0, Seconds);
    // Only a running countdown is stopped here, and the status line is blanked with it; a secret
    // copied earlier stays until the next copy.
    if (FClearSeconds == 0 && FTimer->isActive()) {
        Stop();
        emit Status(QString());
    }
}

bool TSecretClipboard::HoldsSecret() const {
    // Compares the data object itself, not its text: the same password copied again by another
    // program is a different object and does not count.
    return FCopy && QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard) == FCopy;
}

void TSecretClipboard::ClipboardChanged() {
    const QMimeData *Data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (Data && Data->property(SecretMark).toBool()) {
        FCopy = Data;
        if (FClearSeconds > 0) {
            FSecondsLeft = FClearSeconds;
            FTimer->start();
            emit Status(CountdownText(FSecondsLeft));
        }
        return;
    }
    FCopy = nullptr; // something else was copied: it is the user's, and stays
    if (FTimer->isActive()) {
        Stop();
        emit Status(QString());
    }
}

void TSecretClipboard::Tick() {
    // Stop sets FSecondsLeft to 0, so a timeout that arrives after a stop does nothing.
    if (FSecondsLeft <= 0)
        return; // no countdown runs
    if (!HoldsSecret()) {
        Stop();
        emit Status(QString());
        return;
    }
    // With 3 seconds: ClipboardChanged shows 3, the next two ticks show 2 and 1, and the third
    // tick reaches 0 and clears.
    if (--FSecondsLeft > 0) {
        emit Status(CountdownText(FSecondsLeft));
        return;
    }
    Clear();
}

void TSecretClipboard::ClearNow() {
    if (FClearSeconds > 0 && HoldsSecret())
        Clear();
}

void TSecretClipboard::Clear() {
    QClipboard *Clipboard = QGuiApplication::clipboard();
    // The text is read before FCopy is reset, because the selection is cleared only when it holds
    // this same text.
    const QString Secret = FCopy->text();
    Stop();
    FCopy = nullptr;
    Clipboard->clear(QClipboard::Clipboard);
    if (Clipboard->supportsSelection() && Clipboard->ownsSelection() &&
        Clipboard->text(QClipboard::Selection) == Secret)
        Clipboard->clear(QClipboard::Selection);
    emit Status(QStringLiteral("Буфер обмена очищен"));
}

void TSecretClipboard::Stop() {
    FTimer->stop();
    FSecondsLeft = 0;
}
