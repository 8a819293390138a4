#pragma once
// Minimize to the tray and the lock: aMinimize saves, hides the window behind a
// notification-area icon and starts the 10-second lock timer; aMaximize (the icon's
// double-click, its menu, a second start) brings the window back, asking for the master
// password once the lock is due while a file is open; one click on the icon does the same.
// The icon's menu also locks at once ("Заблокировать"). On a desktop without a notification
// area the window is minimized instead (an icon there could never be clicked) and the same
// lock rule holds when it is brought back from the taskbar.
#include <QAction>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>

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
    QAction *LockAction() const { return FLock; } // "Заблокировать" of the icon's menu

    // Whether the desktop has a notification area, asked at each minimize (tests answer).
    std::function<bool()> TrayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;

signals:
    // The lock fell due: restoring the window now asks for the master password.
    void Locked();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void UnminimizedFromTaskbar();

    TfrmKeyfold &FWindow;
    QTimer *FTimer;
    QSystemTrayIcon *FIcon;
    QAction *FLock;
    bool FAsking = false; // the restore prompt is open
};
