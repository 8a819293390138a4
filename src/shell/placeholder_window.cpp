/*
 * Builds an empty top-level window with the program's caption and size; the caller owns it.
 */
#include "shell/placeholder_window.h"

QWidget *CreatePlaceholderWindow() {
    auto *w = new QWidget;
    w->setWindowTitle(QString::fromUtf8("Хранилище паролей"));
    w->resize(350, 438);
    return w;
}
