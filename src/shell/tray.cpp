#include "shell/tray.h"
#include "shell/main_window.h"

TTray::TTray(TfrmKeyfold &Window)
    : QObject(&Window), FWindow(Window), FTimer(new QTimer(this)),
      FIcon(new QSystemTrayIcon(ApplicationIcon(), this)) {
    FTimer->setObjectName(QStringLiteral("Timer"));
    FTimer->setInterval(LockInterval);
    connect(FTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { TimerTimer(); }); });
    FIcon->setToolTip(QStringLiteral("Keyfold"));
    FIcon->setContextMenu(Window.TrayMenu());
    connect(FIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason Why) {
                if (Why == QSystemTrayIcon::DoubleClick)
                    RunGuarded([this] { aMaximizeExecute(); });
            });
    connect(&Window, &TfrmKeyfold::Closed, FIcon, &QSystemTrayIcon::hide);
    Window.Command(QStringLiteral("aMinimize"))->OnExecute = [this] { aMinimizeExecute(); };
    Window.Command(QStringLiteral("aMaximize"))->OnExecute = [this] { aMaximizeExecute(); };
}

void TTray::aMinimizeExecute() {
    FWindow.Commands().Execute(QStringLiteral("aSave"));
    FWindow.FLockDue = false;
    FTimer->start();
    FWindow.FInTray = true;
    FIcon->show(); // without a notification area the window hides all the same
    FWindow.hide();
}

void TTray::TimerTimer() {
    FWindow.FLockDue = true;
    FTimer->stop();
    emit Locked();
}

void TTray::LockNow() {
    if (!FWindow.FInTray)
        aMinimizeExecute();
    TimerTimer();
}

void TTray::aMaximizeExecute() {
    if (FAsking)
        return; // a second wake-up while the prompt is open: the prompt stays as it is
    if (!(FWindow.Session().FileOpen() && FWindow.FLockDue)) {
        RestoreFromTray();
        return;
    }
    FAsking = true;
    const std::optional<QString> Typed =
        FWindow.Dialogs().AskPassword(QStringLiteral("Введите пароль:"));
    FAsking = false;
    if (!Typed)
        return;
    if (*Typed == FWindow.Session().MasterPassword())
        RestoreFromTray();
    else
        FWindow.Dialogs().ErrorBox(QStringLiteral("Ошибка!"), QStringLiteral("Неверный пароль!"));
}

void TTray::RestoreFromTray() {
    FTimer->stop();
    FIcon->hide();
    FWindow.FInTray = false;
    FWindow.show();
    FWindow.raise();
    FWindow.activateWindow();
}
