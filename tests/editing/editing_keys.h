#pragma once
// Typing as a user would, one key event per character: QTest::keyClicks aborts on Cyrillic.
#include <QLineEdit>
#include <QtTest>

inline void TypeText(QWidget *Target, const QString &Text) {
    for (const QChar Ch : Text)
        QTest::sendKeyEvent(QTest::Click, Target, Qt::Key(Ch.toUpper().unicode()), QString(Ch),
                            Qt::NoModifier);
}

// Replaces the whole text of the line edit Target by typing (selected as a mouse would: in
// the main window Ctrl+A is the About command, not select-all).
inline void RetypeText(QLineEdit *Target, const QString &Text) {
    Target->selectAll();
    QTest::keyClick(Target, Qt::Key_Backspace);
    TypeText(Target, Text);
}

// Accepts (Return) or cancels (Escape) an in-place editor; the view commits a moment later.
inline void EndEdit(QWidget *Editor, Qt::Key Key) {
    QPointer<QWidget> Open(Editor);
    QTest::keyClick(Editor, Key);
    QTRY_VERIFY(!Open);
}
