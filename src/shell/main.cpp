// The program entry: one running instance per user; the main window, the master-password
// prompt, the file named on the command line or else the reopen of the last file, then the
// message loop until the window closes.
#include "container/core_dumps.h"
#include "shell/kmsg.h"
#include "shell/main_window.h"
#include "shell/qt_translations.h"
#include "shell/single_instance.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

namespace {
// The file named on the command line (a path, or a file: address as some file managers
// give), made absolute here: a running instance woken with it has a working folder of its own.
QString FileArgument(const QApplication &App) {
    QCommandLineParser Parser;
    Parser.setApplicationDescription(QStringLiteral("Хранилище паролей"));
    Parser.addHelpOption();
    Parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("файл паролей (.psw)"));
    Parser.process(App);
    const QStringList Files = Parser.positionalArguments();
    if (Files.isEmpty() || Files.first().isEmpty())
        return {};
    QString File = Files.first();
    if (File.startsWith(QLatin1String("file:")))
        File = QUrl(File).toLocalFile();
    return QFileInfo(File).absoluteFilePath();
}
} // namespace

int main(int argc, char **argv) {
    DisableCoreDumps(); // the passwords never reach a core file
    QApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Keyfold"));
    InstallQtTranslations(App);                     // Qt's own dialogs and menus in Russian
    QApplication::setQuitOnLastWindowClosed(false); // the window may hide in the tray
    const QString File = FileArgument(App);

    TSingleInstance Instance;
    if (!Instance.Start(File))
        return 0;

    TQtUserDialogs Dialogs;
    TfrmKeyfold frmKeyfold(Dialogs);
    QObject::connect(&Instance, &TSingleInstance::WakeUp, &frmKeyfold, &TfrmKeyfold::WakeUp);
    QObject::connect(&frmKeyfold, &TfrmKeyfold::Closed, &App, &QApplication::quit,
                     Qt::QueuedConnection);

    frmKeyfold.SetStartFile(File);
    RunGuarded([&] { frmKeyfold.FormShow(); });
    frmKeyfold.CentreOnScreen();
    frmKeyfold.show();
    App.exec();
    return 0;
}
