#include "shell/tray.h"
#include "directory/secret_text.h"
#include "shell/main_window.h"
#include <QEvent>
#include <QMenu>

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
                // One click restores; the second click of a double click finds the window
                // back already (or its prompt open) and does nothing more.
                if ((Why == QSystemTrayIcon::Trigger || Why == QSystemTrayIcon::DoubleClick) &&
                    FWindow.FInTray)
                    RunGuarded([this] { aMaximizeExecute(); });
            });
    // "Заблокировать": the lock at once, before Exit in the icon's menu.
    FLock = new QAction(QStringLiteral("Заблокировать"), this);
    FLock->setObjectName(QStringLiteral("aLockNow"));
    connect(FLock, &QAction::triggered, this, [this] { RunGuarded([this] { LockNow(); }); });
    QMenu *Menu = Window.TrayMenu();
    QAction *Exit = Window.Command(TCommandId::aExit);
    Menu->insertAction(Menu->actions().contains(Exit) ? Exit : nullptr, FLock);
    connect(Menu, &QMenu::aboutToShow, FLock,
            [this] { FLock->setEnabled(FWindow.Session().FileOpen() && !FWindow.FLockDue); });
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
    std::optional<QString> Typed = FWindow.Dialogs().AskFilePassword(
        QStringLiteral("Введите пароль:"), FWindow.Session().FileName());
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
