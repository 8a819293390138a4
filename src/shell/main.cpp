#include "shell/placeholder_window.h"
#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Keyfold");
    QWidget *w = CreatePlaceholderWindow();
    w->show();
    const int rc = app.exec();
    delete w;
    return rc;
}
