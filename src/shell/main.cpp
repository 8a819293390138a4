// The program entry: one running instance per user; the main window, the master-password
// prompt, the reopen of the last file, then the message loop until the window closes.
#include "container/core_dumps.h"
#include "shell/kmsg.h"
#include "shell/main_window.h"
#include "shell/qt_translations.h"
#include "shell/single_instance.h"
#include <QApplication>

int main(int argc, char **argv) {
    DisableCoreDumps();           // the passwords never reach a core file
    QApplication App(argc, argv); // the command line is not read
    QApplication::setApplicationName(QStringLiteral("Keyfold"));
    InstallQtTranslations(App);                     // Qt's own dialogs and menus in Russian
    QApplication::setQuitOnLastWindowClosed(false); // the window may hide in the tray

    TSingleInstance Instance;
    if (!Instance.Start())
        return 0;

    TQtUserDialogs Dialogs;
    TfrmKeyfold frmKeyfold(Dialogs);
    QObject::connect(&Instance, &TSingleInstance::WakeUp, &frmKeyfold, &TfrmKeyfold::WakeUp);
    QObject::connect(&frmKeyfold, &TfrmKeyfold::Closed, &App, &QApplication::quit,
                     Qt::QueuedConnection);

    RunGuarded([&] { frmKeyfold.FormShow(); });
    frmKeyfold.CentreOnScreen();
    frmKeyfold.show();
    App.exec();
    return 0;
}
