// keyfold-cli: the directory of a .psw file from a terminal or a script.
#include "cli/cli_app.h"
#include "container/core_dumps.h"
#include "directory/utf8_text.h"
#include <QCoreApplication>

int main(int argc, char **argv) {
    DisableCoreDumps(); // the passwords never reach a core file
    QCoreApplication App(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("keyfold-cli"));
    // The words as typed: QCoreApplication::arguments() would drop a leading U+FEFF.
    QStringList Words;
    for (int I = 1; I < argc; ++I)
        Words << Utf8Text(argv[I]);
    return RunCli(Words);
}
