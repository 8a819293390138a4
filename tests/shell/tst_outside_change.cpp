// The window and another program writing one file: the window reads an outside change at
// once (keeping the selected node), asks about it during a record edit or when a save finds
// it, asks for the password when the other program changed it, and never writes over another
// program's change without the user's answer.
#include "cli/paused_cli.h"
#include "container/errors.h"
#include "directory/node_path.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_selection.h"
#include "shell_helpers.h"
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

namespace {
const QString Group = QStringLiteral("Новая группа");
const QString Password = QStringLiteral("abcd");

// Runs keyfold-cli to the end with Input on its standard input; its exit code.
int Cli(const QStringList &Args, const QByteArray &Input) {
    QProcess Process;
    Process.start(QStringLiteral(KEYFOLD_BINARY_DIR "/bin/keyfold-cli"), Args);
    Process.write(Input);
    Process.closeWriteChannel();
    Process.waitForFinished(30000);
    return Process.exitCode();
}

// The records and groups of a file below the top-level group, by name ("<unreadable>" when
// Key does not open it).
QStringList StoredNames(const QString &File, const QString &Key) {
    TDirectoryModel Model;
    if (LoadDirectory(File, Key, Model).Outcome != TLoadOutcome::Loaded)
        return {QStringLiteral("<unreadable>")};
    QStringList Names;
    for (const auto &Child : Model.Root().Children.at(0)->Children)
        Names << Child->Text;
    return Names;
}

QStringList ShownNames(TDirectoryModel &Model) {
    QStringList Names;
    const QModelIndex Top = Model.index(0, 0);
    for (int Row = 0; Row < Model.rowCount(Top); ++Row)
        Names << Model.index(Row, 0, Top).data().toString();
    return Names;
}

// A window with a new file holding the group and one record "Mine", the group selected.
// (The window sorts a level when a title is typed; keyfold-cli appends.)
struct TOpenWindow : TWindowFixture {
    QString File = Path(QStringLiteral("shared.psw"));
    TRecordPanel *Panel = nullptr;

    TOpenWindow() {
        CreateFile(File, Password);
        Panel = Window->findChild<TRecordPanel *>();
        AddRecord(QStringLiteral("Mine"));
        SelectNode(Window->Tree(), Window->Model().index(0, 0));
        Dialogs.Log.clear();
    }
    // A record added as the user does: add, type the title, confirm (which saves).
    void AddRecord(const QString &Title) {
        SelectNode(Window->Tree(), Window->Model().index(0, 0));
        Window->Command(TCommandId::aRecordAdd)->Execute();
        Panel->leTitle->setText(Title);
        Window->Command(TCommandId::aRecordEditConfirm)->Execute();
    }
    QStringList Selected() const { return NodePath(Window->Model(), SelectedNode(Window->Tree())); }
};
} // namespace

class TestOutsideChange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    // Idle: the watch reads the other program's record at once; the selected record stays
    // selected; the window's next change is saved beside it.
    void IdleWindowReadsTheChange() {
        TOpenWindow W;
        SelectNode(W.Window->Tree(), W.Window->Model().index(0, 0, W.Window->Model().index(0, 0)));
        QCOMPARE(W.Selected(), QStringList({Group, "Mine"}));
        QCOMPARE(Cli({"add", W.File, Group + "/Theirs"}, "abcd\n"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ShownNames(W.Window->Model()), QStringList({"Mine", "Theirs"}),
                                  10000);
        QCOMPARE(W.Selected(), QStringList({Group, "Mine"}));
        QVERIFY2(W.Window->StatusText().contains("изменён другой программой и загружен заново"),
                 qPrintable(W.Window->StatusText()));
        QCOMPARE(W.Dialogs.Log, QStringList());
        W.AddRecord(QStringLiteral("Later"));
        QCOMPARE(StoredNames(W.File, Password), QStringList({"Later", "Mine", "Theirs"}));
        // The watch outlives the window's own save (a new file renamed over the old one).
        QCOMPARE(Cli({"add", W.File, Group + "/Again"}, "abcd\n"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ShownNames(W.Window->Model()).size(), 4, 10000);
    }

    // Another program changed the master password: the window asks for it; the right one
    // reads the file, Cancel closes it and leaves it as the other program wrote it.
    void PasswordChangedOutside_data() {
        QTest::addColumn<bool>("Typed");
        QTest::newRow("new password typed") << true;
        QTest::newRow("Cancel") << false;
    }
    void PasswordChangedOutside() {
        QFETCH(bool, Typed);
        TOpenWindow W;
        QCOMPARE(Cli({"passwd", W.File}, "abcd\nnewpass\nnewpass\n"), 0);
        const QByteArray Written = FileBytes(W.File);
        W.Dialogs.Passwords.push_back(Typed ? std::optional<QString>("newpass") : std::nullopt);
        W.Session().CheckOutsideChange();
        QCOMPARE(W.Dialogs.Asked("Password"),
                 QStringList({"Файл заменён или повреждён: прежний ключ к нему не подходит. "
                              "Введите пароль:"}));
        QCOMPARE(W.Session().FileOpen(), Typed);
        if (Typed) {
            QVERIFY(W.Session().PasswordMatches(QStringLiteral("newpass")));
            W.AddRecord(QStringLiteral("Later"));
            QCOMPARE(StoredNames(W.File, "newpass"), QStringList({"Later", "Mine"}));
        } else {
            QCOMPARE(FileBytes(W.File), Written);
        }
    }

    // A change arrives during a record edit: the question; Yes reads the file (the edit is
    // cancelled), No keeps editing and the confirm writes the window's directory over it.
    void ChangeDuringEdit_data() {
        QTest::addColumn<bool>("Reload");
        QTest::newRow("Yes: read it") << true;
        QTest::newRow("No: keep editing") << false;
    }
    void ChangeDuringEdit() {
        QFETCH(bool, Reload);
        TOpenWindow W;
        SelectNode(W.Window->Tree(), W.Window->Model().index(0, 0, W.Window->Model().index(0, 0)));
        W.Window->Command(TCommandId::aRecordEdit)->Execute();
        W.Panel->leLogin->setText(QStringLiteral("typed"));
        QCOMPARE(Cli({"add", W.File, Group + "/Theirs"}, "abcd\n"), 0);
        W.Dialogs.Confirms.push_back(Reload);
        W.Session().CheckOutsideChange();
        QCOMPARE(W.Dialogs.Asked("Confirm").size(), 1);
        QVERIFY(W.Dialogs.Asked("Confirm")[0].contains("изменён другой программой"));
        QCOMPARE(W.Panel->EditMode(), !Reload);
        if (Reload) {
            QCOMPARE(ShownNames(W.Window->Model()), QStringList({"Mine", "Theirs"}));
            QCOMPARE(W.Selected(), QStringList({Group, "Mine"}));
            return;
        }
        W.Window->Command(TCommandId::aRecordEditConfirm)->Execute();
        QCOMPARE(W.Dialogs.Asked("Confirm").size(), 1); // answered once
        QCOMPARE(StoredNames(W.File, Password), QStringList({"Mine"}));
    }

    // Undo never writes over another program's change: reading the change clears the
    // history (the status line says so), and an undo whose save finds the file changed asks
    // first like any change (Yes reads the file, and the history goes with the old tree).
    void UndoAfterAnotherProgramsChange_data() {
        QTest::addColumn<bool>("ReadFirst");
        QTest::newRow("change read, then Ctrl+Z") << true;
        QTest::newRow("Ctrl+Z before the watch tells") << false;
    }
    void UndoAfterAnotherProgramsChange() {
        QFETCH(bool, ReadFirst);
        TOpenWindow W;
        SelectNode(W.Window->Tree(), W.Window->Model().index(0, 0, W.Window->Model().index(0, 0)));
        W.Dialogs.Confirms.push_back(true);
        W.Window->Command(TCommandId::aRecordDelete)->Execute();
        QCOMPARE(StoredNames(W.File, Password), QStringList());
        TCommand *Undo = W.Window->Command(TCommandId::aUndo);
        QVERIFY(Undo->isEnabled());
        QCOMPARE(Cli({"add", W.File, Group + "/Theirs"}, "abcd\n"), 0);
        if (ReadFirst) {
            W.Session().CheckOutsideChange();
            QVERIFY2(W.Window->StatusText().contains("отменить прежние изменения больше нельзя"),
                     qPrintable(W.Window->StatusText()));
            QVERIFY(!Undo->isEnabled());
        } else {
            W.Dialogs.Confirms.push_back(true); // "changed by another program": read it
        }
        Undo->Execute();
        QCOMPARE(StoredNames(W.File, Password), QStringList({"Theirs"}));
        QCOMPARE(ShownNames(W.Window->Model()), QStringList({"Theirs"}));
        QVERIFY(!Undo->isEnabled());
        QVERIFY(W.Dialogs.AllAnswered());
    }

    // A save that finds the file changed before the watch has told (the window's change made
    // in between): Yes reads the file (the window's last change is dropped), No writes over.
    void SaveFindsTheFileChanged_data() {
        QTest::addColumn<bool>("Reload");
        QTest::newRow("Yes: read it") << true;
        QTest::newRow("No: write over it") << false;
    }
    void SaveFindsTheFileChanged() {
        QFETCH(bool, Reload);
        TOpenWindow W;
        QCOMPARE(Cli({"add", W.File, Group + "/Theirs"}, "abcd\n"), 0);
        W.Dialogs.Confirms.push_back(Reload);
        W.AddRecord(QStringLiteral("Later"));
        QCOMPARE(W.Dialogs.Asked("Confirm").size(), 1);
        QVERIFY(W.Dialogs.Asked("Confirm")[0].contains("Да — загрузить его заново"));
        const QStringList Expected =
            Reload ? QStringList({"Mine", "Theirs"}) : QStringList({"Later", "Mine"});
        QCOMPARE(StoredNames(W.File, Password), Expected);
        QCOMPARE(ShownNames(W.Window->Model()).size(), 2);
    }

    // The question closed without an answer (the idle lock): nothing is written, the save
    // reports it, and the next save asks again.
    void SaveQuestionWithoutAnswer() {
        TOpenWindow W;
        QCOMPARE(Cli({"add", W.File, Group + "/Theirs"}, "abcd\n"), 0);
        const QByteArray Theirs = FileBytes(W.File);
        W.Dialogs.Dismissed = 1;
        W.Window->Model().AddGroup({}, QStringLiteral("Extra"));
        QVERIFY_THROWS_EXCEPTION(EInOutError, W.Session().aSaveExecute());
        QCOMPARE(FileBytes(W.File), Theirs);
        W.Dialogs.Confirms.push_back(false);
        W.Session().aSaveExecute();
        QCOMPARE(W.Dialogs.Asked("Confirm").size(), 2);
        QCOMPARE(StoredNames(W.File, Password), QStringList({"Mine"}));
    }

    // The file deleted by another program: the save asks; No writes nothing and the error
    // route says so (the directory stays open), Yes writes the directory there again.
    void SaveFindsTheFileDeleted() {
        TOpenWindow W;
        QVERIFY(QFile::remove(W.File));
        W.Window->Model().AddGroup({}, QStringLiteral("Extra"));
        W.Dialogs.Confirms.push_back(false);
        QVERIFY_THROWS_EXCEPTION(EInOutError, W.Session().aSaveExecute());
        QVERIFY(W.Dialogs.Asked("Confirm")[0].contains("удалён другой программой"));
        QVERIFY(!QFile::exists(W.File));
        QVERIFY(W.Session().FileOpen());
        W.Dialogs.Confirms.push_back(true);
        W.Session().aSaveExecute();
        QCOMPARE(StoredNames(W.File, Password), QStringList({"Mine"}));
        QCOMPARE(W.Dialogs.Asked("Confirm").size(), 2);
    }

    // Another program leaves the file half written (its seal whole, its document breaking
    // off inside a group): the window says so and keeps the directory it had. The next edit
    // asks: Yes writes the window's directory (the edit included) over the damaged file; No
    // keeps the file as it is, undoes the edit that never reached it, and keeps the window
    // read-only (no save claims anything) until the file reads again.
    void DamagedChangeKeepsTheDirectory_data() {
        QTest::addColumn<bool>("WriteOver");
        QTest::newRow("Yes: write the window's directory") << true;
        QTest::newRow("No: keep the damaged file") << false;
    }
    void DamagedChangeKeepsTheDirectory() {
        QFETCH(bool, WriteOver);
        TOpenWindow W;
        WriteSealedFile(W.File, Password,
                        "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<Keyfold>\r\n"
                        "\t<PasswordGroup Name=\"Broken\" Expanded=\"0\">\r\n\t\t<Passw");
        const QByteArray Damaged = FileBytes(W.File);
        W.Session().CheckOutsideChange();
        QCOMPARE(W.Dialogs.Asked("Error").size(), 1);
        QVERIFY2(W.Dialogs.Asked("Error")[0].contains(W.File + " изменён другой программой и не "
                                                               "читается"),
                 qPrintable(W.Dialogs.Asked("Error")[0]));
        QCOMPARE(W.TopLevel(), QStringList({Group}));
        QCOMPARE(ShownNames(W.Window->Model()), QStringList({"Mine"}));
        QVERIFY(W.Window->Tree()->isEnabled());
        QCOMPARE(W.Session().FileState(), TSharedFile::TState::Damaged);
        W.Session().CheckOutsideChange(); // the same damaged file: nothing more
        QCOMPARE(W.Dialogs.Asked("Error").size(), 1);

        W.Dialogs.Confirms.push_back(WriteOver);
        auto Later = std::make_unique<TPasswordRecord>();
        Later->Title = QStringLiteral("Later");
        W.Window->Model().AddRecord(W.Window->Model().index(0, 0), std::move(Later));
        W.Window->Command(TCommandId::aSave)->Execute();
        QCOMPARE(W.Dialogs.Asked("Confirm").size(), 1);
        QVERIFY(W.Dialogs.Asked("Confirm")[0].contains("не читается"));
        if (WriteOver) {
            QCOMPARE(StoredNames(W.File, Password), QStringList({"Mine", "Later"}));
            QCOMPARE(W.Session().FileState(), TSharedFile::TState::Open);
            return;
        }
        QCOMPARE(FileBytes(W.File), Damaged);
        QCOMPARE(ShownNames(W.Window->Model()), QStringList({"Mine"})); // the edit undone
        QCOMPARE(W.Session().FileState(), TSharedFile::TState::ReadOnly);
        QVERIFY(!W.Window->GroupToolBar()->isEnabled());
        QVERIFY(W.Window->StatusText().contains("только для чтения"));
        QVERIFY_THROWS_EXCEPTION(EInOutError, W.Session().aSaveExecute());
        QCOMPARE(FileBytes(W.File), Damaged);
        // The file reads again: the window shows it and saves again.
        QCOMPARE(Cli({"create", W.File, "--force"}, "abcd\nabcd\n"), 0);
        W.Session().CheckOutsideChange();
        QCOMPARE(W.Session().FileState(), TSharedFile::TState::Open);
        QCOMPARE(ShownNames(W.Window->Model()), QStringList());
        QVERIFY(W.Window->GroupToolBar()->isEnabled());
        W.AddRecord(QStringLiteral("After"));
        QCOMPARE(StoredNames(W.File, Password), QStringList({"After"}));
    }

    // Another program holds the file's lock when the window saves: the window waits with its
    // event loop running (a timer fires meanwhile; the status line says so); once the lock is
    // free the save goes on. Stopping the wait writes nothing, and the error says the file is
    // busy.
    void SaveWaitsForABusyLock_data() {
        QTest::addColumn<bool>("StopWaiting");
        QTest::newRow("the other program finishes") << false;
        QTest::newRow("Не ждать") << true;
    }
    void SaveWaitsForABusyLock() {
        QFETCH(bool, StopWaiting);
        TOpenWindow W;
        const QByteArray Before = FileBytes(W.File);
        auto Held = std::make_unique<TFileLock>(W.File);
        QCOMPARE(Held->Lock(0), TFileLock::Locked);
        QString Status;
        QTimer::singleShot(0, [&] {
            Status = W.Window->StatusText();
            Held.reset(); // the other program is done
        });
        W.Dialogs.StopWaiting = StopWaiting;
        W.Window->Model().AddGroup({}, QStringLiteral("Extra"));
        if (StopWaiting) {
            QVERIFY_THROWS_EXCEPTION(EFileBusy, W.Session().aSaveExecute());
            QCOMPARE(FileBytes(W.File), Before);
            QVERIFY(Held);
        } else {
            W.Session().aSaveExecute();
            QVERIFY(!Held);
            QCOMPARE(Status, QStringLiteral("Файл занят другой программой, ждём…"));
            QCOMPARE(ReopenedTopLevel(W.File, Password), QStringList({Group, "Extra"}));
            QVERIFY(W.Window->StatusText().startsWith("Файл " + W.File + ", размер"));
        }
        QCOMPARE(W.Dialogs.Asked("Wait"),
                 QStringList({"Файл " + W.File + " занят другой программой, ждём…"}));
        QVERIFY(W.Session().FileOpen());
    }

    // Writer pairs: keyfold-cli has read the file and waits at its question while the window
    // saves a change; both changes end up in the file, and the window shows them.
    void CliHeldWhileTheWindowSaves_data() {
        QTest::addColumn<QStringList>("Args");
        QTest::addColumn<QByteArray>("Rest");
        QTest::addColumn<QString>("Key");
        QTest::addColumn<QStringList>("Names");
        QTest::newRow("add -p") << QStringList({"add", "%1", Group + "/Held", "-p"})
                                << QByteArray("heldpw\n") << Password
                                << QStringList({"Later", "Mine", "Held"});
        QTest::newRow("edit -p") << QStringList({"edit", "%1", Group + "/Mine", "-p"})
                                 << QByteArray("heldpw\n") << Password
                                 << QStringList({"Later", "Mine"});
        QTest::newRow("passwd") << QStringList({"passwd", "%1"}) << QByteArray("newpass\nnewpass\n")
                                << QStringLiteral("newpass") << QStringList({"Later", "Mine"});
    }
    void CliHeldWhileTheWindowSaves() {
        QFETCH(QStringList, Args);
        QFETCH(QByteArray, Rest);
        QFETCH(QString, Key);
        QFETCH(QStringList, Names);
        TOpenWindow W;
        Args.replaceInStrings("%1", W.File);
        TPausedCli Held(Args, "abcd\n");
        W.AddRecord(QStringLiteral("Later"));
        const auto [Code, Err] = Held.Finish(Rest);
        QVERIFY2(Code == 0, qPrintable(Err));
        QCOMPARE(StoredNames(W.File, Key), Names);
        if (Key != Password)
            W.Dialogs.Passwords.push_back(Key);
        W.Session().CheckOutsideChange();
        QCOMPARE(ShownNames(W.Window->Model()), Names);
        QVERIFY(W.Session().PasswordMatches(Key));
        QVERIFY(W.Dialogs.AllAnswered());
    }
};

QTEST_MAIN(TestOutsideChange)
#include "tst_outside_change.moc"
