// Every way out of record edit mode other than confirm and cancel (Exit, the close box,
// Close, New, Open) first asks about typed changes: Yes keeps them (saved), No drops them, a
// box closed without an answer stops the command and leaves the edit as it was.
#include "editing/widgets/record_panel.h"
#include "shell_helpers.h"
#include <QLineEdit>
#include <QTest>

namespace {
const QString Question = QStringLiteral("Confirm|Внимание!|Сохранить изменения записи?");

enum class TTyped { Nothing, Yes, No, NoAnswer };

// The login of the file's only record, as stored on disk.
QString StoredLogin(const QString &File) {
    TDirectoryModel Model;
    if (LoadDirectory(File, QStringLiteral("abcd"), Model).Outcome != TLoadOutcome::Loaded)
        return QStringLiteral("<unreadable>");
    const TDirNode &Group = *Model.Root().Children.at(0);
    return Group.Children.empty() ? QStringLiteral("<none>") : Group.Children[0]->Record->Login;
}
} // namespace
Q_DECLARE_METATYPE(TTyped)

class TestRecordEditExit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    void WaysOut_data() {
        QTest::addColumn<QString>("Way");
        QTest::addColumn<TTyped>("Typed");
        for (const char *Way : {"Exit", "close box", "Close", "New", "Open"})
            for (const auto &[Name, Typed] : {std::pair{"nothing typed", TTyped::Nothing},
                                              {"typed, Yes", TTyped::Yes},
                                              {"typed, No", TTyped::No},
                                              {"typed, no answer", TTyped::NoAnswer}})
                QTest::addRow("%s, %s", Way, Name) << QString::fromLatin1(Way) << Typed;
    }

    void WaysOut() {
        QFETCH(QString, Way);
        QFETCH(TTyped, Typed);
        TWindowFixture F;
        F.Window->show();
        const QString File = F.Path(QStringLiteral("edit.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        TRecordPanel &Panel = *F.Window->findChild<TRecordPanel *>();
        F.Window->Command(TCommandId::aRecordAdd)->Execute();
        QVERIFY(Panel.EditMode());
        F.Window->Command(TCommandId::aRecordEditConfirm)->Execute();
        F.Window->Command(TCommandId::aRecordEdit)->Execute();
        QVERIFY(Panel.EditMode());
        if (Typed != TTyped::Nothing)
            Panel.leLogin->setText(QStringLiteral("typed"));
        QCOMPARE(Panel.HasChanges(), Typed != TTyped::Nothing);
        if (Typed == TTyped::Yes || Typed == TTyped::No)
            F.Dialogs.Confirms.push_back(Typed == TTyped::Yes);
        F.Dialogs.Dismissed = Typed == TTyped::NoAnswer ? 1 : 0;
        F.Dialogs.Log.clear();

        // After no answer the command stops before its own questions.
        const bool GoesOn = Typed != TTyped::NoAnswer;
        if (Way == "Exit") {
            F.Window->Command(TCommandId::aExit)->Execute();
        } else if (Way == "close box") {
            F.Window->close();
        } else if (Way == "Close") {
            F.Window->Command(TCommandId::aClose)->Execute();
        } else if (Way == "New") {
            if (GoesOn)
                F.Dialogs.Confirms.push_back(false); // and then not a new file after all
            F.Window->Command(TCommandId::aNew)->Execute();
        } else {
            if (GoesOn)
                F.Dialogs.OpenNames.push_back(std::nullopt); // and then no file chosen
            F.Window->Command(TCommandId::aOpen)->Execute();
        }

        QCOMPARE(F.Dialogs.Log.count(Question), Typed == TTyped::Nothing ? 0 : 1);
        if (!F.Dialogs.Log.isEmpty() && Typed != TTyped::Nothing)
            QCOMPARE(F.Dialogs.Log.first(), Question); // asked before anything else
        QVERIFY(F.Dialogs.AllAnswered());
        QCOMPARE(StoredLogin(File), Typed == TTyped::Yes ? QStringLiteral("typed") : QString());
        if (Typed == TTyped::NoAnswer) {
            // The command stopped: the edit goes on, the file is open, the window shown.
            QVERIFY(Panel.EditMode());
            QCOMPARE(Panel.leLogin->text(), QStringLiteral("typed"));
            QVERIFY(F.Session().FileOpen());
            QVERIFY(F.Window->isVisible());
            return;
        }
        QVERIFY(!Panel.EditMode());
        const bool Ends = Way == "Exit" || Way == "close box";
        QCOMPARE(F.Window->isVisible(), !Ends);
        QCOMPARE(F.Session().FileOpen(), Way != "Close");
    }
};

QTEST_MAIN(TestRecordEditExit)
#include "tst_record_edit_exit.moc"
