#pragma once
// Typing as a user would, one key event per character: QTest::keyClicks aborts on Cyrillic.
#include <QtTest>

inline void TypeText(QWidget *Target, const QString &Text) {
    for (const QChar Ch : Text)
        QTest::sendKeyEvent(QTest::Click, Target, Qt::Key(Ch.toUpper().unicode()), QString(Ch),
                            Qt::NoModifier);
}

// Replaces the whole text of the focused line edit Target by typing.
inline void RetypeText(QWidget *Target, const QString &Text) {
    QTest::keyClick(Target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Target, Qt::Key_Backspace);
    TypeText(Target, Text);
}

// Accepts (Return) or cancels (Escape) an in-place editor; the view commits a moment later.
inline void EndEdit(QWidget *Editor, Qt::Key Key) {
    QPointer<QWidget> Open(Editor);
    QTest::keyClick(Editor, Key);
    QTRY_VERIFY(!Open);
}
