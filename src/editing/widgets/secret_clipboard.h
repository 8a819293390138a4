#pragma once
// Copies of logins and passwords on the clipboard, and their clearing after a delay.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QMimeData;

// Puts Text on the clipboard as plain text, marked as a secret so that clipboard managers
// neither keep nor show it (MIME x-kde-passwordManagerHint = "secret"), and as Keyfold's own
// copy for TSecretClipboard.
void CopySecret(const QString &Text);

// Watches the clipboard for the secrets CopySecret puts there. With a delay set, it counts the
// seconds down on the status line and then clears the clipboard (and the X11 selection when
// Keyfold owns it and it holds the same text) if it still holds exactly that copy. Whatever
// was copied since, here or in another program, is never cleared.
class TSecretClipboard : public QObject {
    Q_OBJECT
public:
    explicit TSecretClipboard(QObject *Parent = nullptr);

    // 0 never clears; a change applies to the next copy, and 0 also stops a countdown.
    void SetClearSeconds(int Seconds);
    int ClearSeconds() const { return FClearSeconds; }
    // Clears a copied secret still on the clipboard at once (exit, Close, lock) when
    // clearing is on.
    void ClearNow();
    // Whether the clipboard still holds the last secret Keyfold copied.
    bool HoldsSecret() const;

    // The one-second countdown; tests drive it with Tick().
    QTimer *Timer() const { return FTimer; }
    int SecondsLeft() const { return FSecondsLeft; }
    void Tick();

signals:
    // What the status line should say: the countdown, the clearing, or "" once the copy is
    // no longer on the clipboard.
    void Status(const QString &Text);

private:
    void ClipboardChanged();
    void Clear();
    void Stop();

    QTimer *FTimer;
    QPointer<const QMimeData> FCopy; // the clipboard's data while it is Keyfold's secret
    int FClearSeconds = 0;
    int FSecondsLeft = 0;
};
