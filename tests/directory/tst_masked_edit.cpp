// The "#"-masked edit: what it shows, what it gives away, and the switch to clear text.
#include "directory/widgets/masked_edit.h"
#include <QApplication>
#include <QClipboard>
#include <QtTest>

class TestMaskedEdit : public QObject {
    Q_OBJECT
private slots:
    // Typed keys reach text() unchanged while displayText() shows one '#' for each; the six-letter
    // Cyrillic word shows that the count goes by characters and not bytes, giving six hashes.
    void ShowsOneHashPerCharacter() {
        TMaskedEdit Edit;
        Edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Edit));
        QTest::keyClicks(&Edit, "ab1");
        QCOMPARE(Edit.text(), QString("ab1"));
        QCOMPARE(Edit.displayText(), QString("###"));
        Edit.setText(QString::fromUtf8("пароль"));
        QCOMPARE(Edit.displayText(), QString(6, QLatin1Char('#')));
    }

    // No show() is needed here, since only the text and the mask state are checked. A new edit
    // starts masked, and clear text appears only between SetMasked(false) and SetMasked(true).
    void ClearTextOnlyWhileUnmasked() {
        TMaskedEdit Edit;
        Edit.setText("secret");
        QVERIFY(Edit.IsMasked());
        Edit.SetMasked(false);
        QCOMPARE(Edit.displayText(), QString("secret"));
        Edit.SetMasked(true);
        QCOMPARE(Edit.displayText(), QString("######"));
    }

    // Nothing typed can be brought back after a wipe, not even by undo.
    void WipeLeavesNothingToUndo() {
        // The Backspace puts an edit on the undo stack, so finding no undo or redo after Wipe
        // shows that Wipe cleared the history as well as the text.
        TMaskedEdit Edit;
        Edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Edit));
        QTest::keyClicks(&Edit, "secret");
        QTest::keyClick(&Edit, Qt::Key_Backspace);
        Edit.Wipe();
        QCOMPARE(Edit.text(), QString());
        QVERIFY(!Edit.isUndoAvailable() && !Edit.isRedoAvailable());
        Edit.undo();
        QCOMPARE(Edit.text(), QString());
    }

    // The clipboard is seeded with "before", so finding it unchanged after copy() shows that the
    // masked selection was not copied.
    void MaskedTextIsNotCopied() {
        QApplication::clipboard()->setText("before");
        TMaskedEdit Edit;
        Edit.setText("secret");
        Edit.selectAll();
        Edit.copy();
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    }
};

QTEST_MAIN(TestMaskedEdit)
#include "tst_masked_edit.moc"
