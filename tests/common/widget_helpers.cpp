/*
 * Qt widget test helpers that make a window active and find a view's open in-place line editor.
 */
#include "widget_helpers.h"
#include <QTest>

bool ShowActive(QWidget *Window) {
    Window->show();
    Window->activateWindow();
    return QTest::qWaitForWindowActive(Window);
}

QLineEdit *InPlaceEditor(const QAbstractItemView *View) {
    return View->viewport()->findChild<QLineEdit *>();
}
