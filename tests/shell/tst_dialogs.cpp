// The real modal questions: the master-password prompt and the message boxes, answered by
// driving the dialogs themselves inside their modal loops.
#include "shell/kmsg.h"
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// Runs Answer once on the first modal widget of type T that comes up while Ask runs.
template <typename T>
void Answering(const std::function<void(T *)> &Answer, const std::function<void()> &Ask) {
    QTimer Poll;
    bool Done = false;
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        auto *Dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!Dialog || Done)
            return;
        if (!Dialog->isActiveWindow()) {
            // Answer once the dialog has the focus, as a person would; on a busy machine the
            // activation that came with the show may have been lost, so ask for it again.
            Dialog->activateWindow();
            return;
        }
        Done = true;
        Answer(Dialog);
        if (QTest::currentTestFailed())
            Dialog->done(QDialog::Rejected); // a failed check must not leave it waiting
    });
    Poll.start(10);
    Ask();
    QVERIFY(Done);
}
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // The prompt: its prompt line, "#" for every character, an empty focused field on
    // every show; OK gives the text, Escape gives nothing; either way the field is wiped.
    void PasswordPrompt() {
        TQtUserDialogs Dialogs;
        TPasswordDlg &Dlg = Dialogs.PasswordDlg();
        QCOMPARE(Dlg.windowTitle(), QStringLiteral("Keyfold"));
        QCOMPARE(Dlg.height(), 93);
        QVERIFY(Dlg.width() >= 233);
        QCOMPARE(Dlg.minimumSize(), Dlg.maximumSize());
        for (const char *Name : {"Label1", "Password", "OKBtn", "CancelBtn"})
            QVERIFY2(Dlg.findChild<QWidget *>(QLatin1String(Name)), Name);

        std::optional<QString> Typed;
        Answering<TPasswordDlg>(
            [](TPasswordDlg *D) {
                QCOMPARE(D->Label1->text(), QStringLiteral("Введите пароль:"));
                QVERIFY(D->Password->hasFocus());
                QTest::keyClicks(D->Password, QStringLiteral("se cr3t"));
                QCOMPARE(D->Password->displayText(), QStringLiteral("#######"));
                QTest::keyClick(D->Password, Qt::Key_Return);
            },
            [&] { Typed = Dialogs.AskPassword(QStringLiteral("Введите пароль:")); });
        QCOMPARE(Typed, std::optional<QString>(QStringLiteral("se cr3t")));
        QCOMPARE(Dlg.Password->text(), QString()); // nothing typed stays behind
        QVERIFY(!Dlg.Password->isUndoAvailable());

        Answering<TPasswordDlg>(
            [](TPasswordDlg *D) {
                QCOMPARE(D->Label1->text(), QStringLiteral("Подтвердите пароль:"));
                QCOMPARE(D->Password->text(), QString()); // emptied on show
                QTest::keyClicks(D->Password, QStringLiteral("x"));
                QTest::keyClick(D, Qt::Key_Escape);
            },
            [&] { Typed = Dialogs.AskPassword(QStringLiteral("Подтвердите пароль:")); });
        QCOMPARE(Typed, std::nullopt);
        QCOMPARE(Dlg.Password->text(), QString()); // also after Cancel
        QVERIFY(!Dlg.Password->isUndoAvailable());
    }

    // Yes and No only: Escape does nothing, the box stays until a button is pressed.
    void ConfirmBoxAnswers() {
        TQtUserDialogs Dialogs;
        bool Answer = true;
        Answering<QMessageBox>(
            [](QMessageBox *Box) {
                QCOMPARE(Box->windowTitle(), QStringLiteral("Внимание!"));
                QCOMPARE(Box->text(), QStringLiteral("Создать?"));
                QCOMPARE(Box->icon(), QMessageBox::Question);
                QCOMPARE(Box->buttons().size(), 2);
                QVERIFY(Box->parent() == nullptr);
                QTest::keyClick(Box, Qt::Key_Escape);
                Box->close();
                QVERIFY(Box->isVisible());
                Box->button(QMessageBox::No)->click();
            },
            [&] {
                Answer =
                    Dialogs.ConfirmBox(QStringLiteral("Внимание!"), QStringLiteral("Создать?"));
            });
        QVERIFY(!Answer);
        Answering<QMessageBox>([](QMessageBox *Box) { Box->button(QMessageBox::Yes)->click(); },
                               [&] { Answer = Dialogs.ConfirmBox(QString(), QString()); });
        QVERIFY(Answer);
    }

    // The same box for questions whose No throws something away: a box rejected from
    // outside (the idle lock) is no answer at all.
    void YesNoTellsNoAnswerApart() {
        TQtUserDialogs Dialogs;
        std::optional<bool> Answer;
        const std::pair<std::function<void(QMessageBox *)>, std::optional<bool>> Cases[] = {
            {[](QMessageBox *Box) { Box->button(QMessageBox::Yes)->click(); }, true},
            {[](QMessageBox *Box) { Box->button(QMessageBox::No)->click(); }, false},
            {[](QMessageBox *Box) { Box->reject(); }, std::nullopt},
        };
        for (const auto &[Click, Expected] : Cases) {
            Answering<QMessageBox>(Click, [&] {
                Answer = Dialogs.AskYesNo(QStringLiteral("Внимание!"),
                                          QStringLiteral("Сохранить изменения записи?"));
            });
            QCOMPARE(Answer, Expected);
        }
    }

    void ErrorAndExceptionBoxes() {
        TQtUserDialogs Dialogs;
        QStringList Seen;
        const auto Read = [&](QMessageBox *Box) {
            Seen << Box->windowTitle() << Box->text();
            QCOMPARE(Box->icon(), QMessageBox::Critical);
            QCOMPARE(Box->buttons().size(), 1);
            QTest::keyClick(Box, Qt::Key_Return);
        };
        Answering<QMessageBox>(Read, [&] {
            Dialogs.ErrorBox(QStringLiteral("Ошибка!"), QStringLiteral("Неверный пароль!"));
        });
        Answering<QMessageBox>(Read,
                               [&] { Dialogs.ExceptionBox(QStringLiteral("Stream read error.")); });
        QCOMPARE(Seen,
                 QStringList({"Ошибка!", "Неверный пароль!", "Keyfold", "Stream read error."}));
    }

    // The wait for a busy file: a modal box naming the file with "Не ждать", which ends the
    // wait; otherwise it ends once the lock is taken.
    void BusyWaitBox() {
        TQtUserDialogs Dialogs;
        const QString Text = QStringLiteral("Файл f.psw занят другой программой, ждём…");
        bool Waited = true;
        QString Shown;
        Answering<QProgressDialog>(
            [&](QProgressDialog *Box) {
                Shown = Box->labelText();
                QTest::keyClick(Box, Qt::Key_Escape);
            },
            [&] {
                Waited = Dialogs.WaitWhileBusy(
                    Text, [] { return false; }, 60000);
            });
        QVERIFY(!Waited);
        QCOMPARE(Shown, Text);
        int Tries = 0;
        QVERIFY(Dialogs.WaitWhileBusy(
            Text, [&] { return ++Tries == 3; }, 60000));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The file dialogs start in the program's folder, or at home when it cannot be written.
    void FileDialogFolder() {
        QTemporaryDir Writable;
        QCOMPARE(::FileDialogFolder(Writable.path() + QLatin1Char('/')),
                 Writable.path() + QLatin1Char('/'));
        QCOMPARE(::FileDialogFolder(Writable.filePath(QStringLiteral("missing/"))),
                 QDir::homePath());
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
