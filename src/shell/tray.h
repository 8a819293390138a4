#pragma once
// Minimize to the tray and the lock: aMinimize saves, hides the window behind a
// notification-area icon and starts the 10-second lock timer; aMaximize (the icon's
// double-click, its menu, a second start) brings the window back, asking for the master
// password once the lock is due while a file is open.
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

class TfrmKeyfold;

class TTray : public QObject {
    Q_OBJECT
public:
    static constexpr int LockInterval = 10000; // ms

    explicit TTray(TfrmKeyfold &Window);

    void aMinimizeExecute();
    void aMaximizeExecute();
    void TimerTimer();
    void RestoreFromTray();
    // Locks at once, as the lock timer does after its wait: hides the window first when it
    // is not hidden yet (the idle lock and the desktop session's lock).
    void LockNow();

    QTimer *Timer() const { return FTimer; }
    QSystemTrayIcon *Icon() const { return FIcon; }

signals:
    // The lock fell due: restoring the window now asks for the master password.
    void Locked();

private:
    TfrmKeyfold &FWindow;
    QTimer *FTimer;
    QSystemTrayIcon *FIcon;
    bool FAsking = false; // the restore prompt is open
};
