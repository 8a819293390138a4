// keyfold-cli: the directory of a .psw file from a terminal or a script.
#include "cli/cli_app.h"
#include <QCoreApplication>

int main(int argc, char **argv) {
    QCoreApplication App(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("keyfold-cli"));
    return RunCli(QCoreApplication::arguments().mid(1));
}
