#include "shell/tray.h"
#include "directory/secret_text.h"
#include "shell/main_window.h"
#include <QEvent>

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
    Window.Command(TCommandId::aMinimize)->OnExecute = [this] { aMinimizeExecute(); };
    Window.Command(TCommandId::aMaximize)->OnExecute = [this] { aMaximizeExecute(); };
    Window.installEventFilter(this);
}

void TTray::aMinimizeExecute() {
    FWindow.Session().SaveBeforeLeaving();
    FWindow.FLockDue = false;
    FTimer->start();
    FWindow.FInTray = true;
    if (!TrayAvailable()) {
        FWindow.showMinimized(); // its taskbar button is the way back
        return;
    }
    FIcon->show();
    FWindow.hide();
}

bool TTray::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == &FWindow && Event->type() == QEvent::WindowStateChange && FWindow.FInTray &&
        FWindow.isVisible() && !FWindow.isMinimized())
        RunGuarded([this] { UnminimizedFromTaskbar(); });
    return false;
}

// The user brought the minimized window back without the tray: as aMaximize, but the window
// stays minimized while the lock asks for the master password.
void TTray::UnminimizedFromTaskbar() {
    if (!(FWindow.Session().FileOpen() && FWindow.FLockDue)) {
        RestoreFromTray();
        return;
    }
    FWindow.showMinimized();
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { aMaximizeExecute(); }); });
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
    std::optional<QString> Typed = FWindow.Dialogs().AskPassword(QStringLiteral("Введите пароль:"));
    FAsking = false;
    if (!Typed)
        return;
    const bool Right = FWindow.Session().PasswordMatches(*Typed);
    WipeText(*Typed);
    if (Right)
        RestoreFromTray();
    else
        FWindow.Dialogs().ErrorBox(QStringLiteral("Ошибка!"), QStringLiteral("Неверный пароль!"));
}

void TTray::RestoreFromTray() {
    FTimer->stop();
    FIcon->hide();
    FWindow.FInTray = false;
    FWindow.setWindowState(FWindow.windowState() & ~Qt::WindowMinimized);
    FWindow.show();
    FWindow.raise();
    FWindow.activateWindow();
}
