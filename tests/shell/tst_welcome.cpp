// The way in for a newcomer and from the desktop: the welcome view in the tree's place while
// no file is open, the recent files (there and under the Open button), a file named on the
// command line or sent by a second start.
#include "shell/recent_files.h"
#include "shell/single_instance.h"
#include "shell/tray.h"
#include "shell/welcome_view.h"
#include "shell_helpers.h"
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>

namespace {
QStringList ShownRecent(const TWelcomeView &View) {
    QStringList Rows;
    for (int Row = 0; Row < View.lbRecent->count(); ++Row)
        Rows << View.lbRecent->item(Row)->text();
    return Rows;
}

void ClickRecent(TWelcomeView &View, int Row) {
    QListWidget *List = View.lbRecent;
    const QRect Place = List->visualItemRect(List->item(Row));
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, Place.center());
}

// Forgets the recent files between tests.
void ForgetRecent() {
    WriteSettingList(QStringLiteral("start"), QStringLiteral("recent_files"), {});
}
} // namespace

class TestWelcome : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }
    void init() { ForgetRecent(); }

    // No file open: the welcome view in the tree's place, the usual window around it. A file
    // open: the tree. Closed again: the welcome view offers the file just closed.
    void TheTreesPlace() {
        TWindowFixture F;
        F.Window->show();
        TWelcomeView &View = *F.Window->Welcome();
        QVERIFY(View.isVisible() && !F.Window->Tree()->isVisible());
        QCOMPARE(F.Window->windowTitle(), QStringLiteral("Хранилище паролей"));
        QCOMPARE(View.btnNew->text(), QStringLiteral("Создать файл"));
        QCOMPARE(View.btnOpen->text(), QStringLiteral("Открыть файл"));
        QVERIFY(View.btnImport->isVisible()); // the window has its import command
        QVERIFY(!View.lbRecent->isVisible());
        const QString File = F.Path(QStringLiteral("пароли.psw"));
        F.Dialogs.Confirms.push_back(false);
        View.btnNew->click();
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Confirm")).size(), 1); // New's own question
        F.CreateFile(File, QStringLiteral("abcd"));
        QVERIFY(F.Window->Tree()->isVisible() && !View.isVisible());
        QVERIFY(F.Window->Command(TCommandId::aClose)->Execute());
        QVERIFY(View.isVisible());
        QCOMPARE(ShownRecent(View), QStringList({"пароли.psw\n" + F.Folder.path()}));
        QCOMPARE(View.lbRecent->item(0)->toolTip(), File);
        View.btnOpen->click();
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Open")).size(), 1);
    }

    void ImportShownWhenTheCommandExists() {
        TCommandList Commands;
        // A stand-in under the import command's name.
        TCommand *Import = Commands.Add(TCommandId::aSettings, QStringLiteral("file"));
        Import->setObjectName(QStringLiteral("aImport"));
        bool Ran = false;
        Import->OnExecute = [&] { Ran = true; };
        TWelcomeView View(
            Commands, [](const QString &) {}, nullptr);
        View.show();
        QVERIFY(View.btnImport->isVisible());
        QCOMPARE(View.btnImport->text(), QStringLiteral("Импорт…"));
        View.btnImport->click();
        QVERIFY(Ran);
    }

    // Newest first, each once, at most ten, files gone from disk left out; written only when
    // the list changes.
    void RecentFilesList() {
        QTemporaryDir Dir;
        QStringList Files;
        for (int I = 0; I < 12; ++I) {
            Files << Dir.filePath(QStringLiteral("f%1.psw").arg(I));
            QFile(Files.last()).open(QIODevice::WriteOnly);
            RememberRecentFile(Files.last());
        }
        QStringList Expected;
        for (int I = 11; I >= 2; --I)
            Expected << Files[I];
        QCOMPARE(RecentFiles(), Expected);
        RememberRecentFile(Files[5]);
        Expected.move(Expected.indexOf(Files[5]), 0);
        QCOMPARE(RecentFiles(), Expected);
        QFile::remove(Files[11]);
        Expected.removeAll(Files[11]);
        QCOMPARE(RecentFiles(), Expected);
        RememberRecentFile(Files[5]); // the file gone drops out with this write...
        QVERIFY(!FileBytes(SettingsFileName()).contains("f11.psw"));
        const QByteArray Before = FileBytes(SettingsFileName());
        RememberRecentFile(Files[5]); // ...and first already: nothing to write...
        QCOMPARE(FileBytes(SettingsFileName()), Before);
        { // ...and a settings file that cannot be written is then never touched
            TBlockedSettings Blocked(Dir.filePath(QStringLiteral("blocked")));
            QVERIFY_THROWS_EXCEPTION(ESettingsError, RememberRecentFile(Files[0]));
        }
    }

    // One click on a recent file opens it, asking its password; a file gone since the list
    // was shown gets an error box and opens nothing.
    void OneClickOpens() {
        TWindowFixture F;
        const QString First = F.Path(QStringLiteral("first.psw"));
        const QString Second = F.Path(QStringLiteral("second.psw"));
        F.CreateFile(First, QStringLiteral("abcd"));
        F.CreateFile(Second, QStringLiteral("efgh"));
        F.Window->Command(TCommandId::aClose)->Execute();
        F.Window->show();
        TWelcomeView &View = *F.Window->Welcome();
        QCOMPARE(View.lbRecent->count(), 2);
        QVERIFY(View.lbRecent->item(0)->text().startsWith(QStringLiteral("second.psw\n")));
        F.Dialogs.PromptFiles.clear();
        F.Dialogs.Passwords.push_back(QStringLiteral("abcd"));
        ClickRecent(View, 1);
        QVERIFY(F.Session().FileOpen());
        QCOMPARE(F.Session().FileName(), First);
        QCOMPARE(F.Dialogs.PromptFiles, QStringList({First}));
        QVERIFY(F.Window->GroupToolBar()->isEnabled());

        F.Window->Command(TCommandId::aClose)->Execute();
        QFile::remove(Second);
        View.lbRecent->item(1)->setData(Qt::UserRole, Second); // shown before it went
        ClickRecent(View, 1);
        QVERIFY(!F.Session().FileOpen());
        QCOMPARE(F.Dialogs.Errors.last(), "Ошибка!|Файл " + Second + " не найден");
    }

    // The Open button's drop-down lists the same files and opens the one chosen.
    void OpenButtonDropDown() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("menu.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        F.Window->Command(TCommandId::aClose)->Execute();
        auto *Open = qobject_cast<QToolButton *>(
            F.Window->MainToolBar()->widgetForAction(F.Window->Command(TCommandId::aOpen)));
        QVERIFY(Open && Open->menu());
        QCOMPARE(Open->popupMode(), QToolButton::MenuButtonPopup);
        emit Open->menu()->aboutToShow();
        const QList<QAction *> Items = Open->menu()->actions();
        QCOMPARE(Items.size(), 1);
        QVERIFY(Items[0]->text().startsWith(QStringLiteral("menu.psw")));
        F.Dialogs.Passwords.push_back(QStringLiteral("abcd"));
        Items[0]->trigger();
        QCOMPARE(F.Session().FileName(), File);
        QVERIFY(F.Session().FileOpen());
        ForgetRecent();
        emit Open->menu()->aboutToShow();
        QCOMPARE(Open->menu()->actions().size(), 1);
        QVERIFY(!Open->menu()->actions()[0]->isEnabled()); // "Нет недавних файлов"
    }

    // A file named on the command line is opened at start instead of the last file; one
    // that is not there is said so, and the window opens empty.
    void FileNamedAtStart() {
        TWindowFixture Maker;
        const QString Last = Maker.Path(QStringLiteral("last.psw"));
        const QString Named = Maker.Path(QStringLiteral("named.psw"));
        Maker.CreateFile(Last, QStringLiteral("abcd"));
        Maker.CreateFile(Named, QStringLiteral("efgh"));
        SetLastFile(Last);
        for (const QString &File : {Named, Maker.Path(QStringLiteral("missing.psw"))}) {
            TWindowFixture F(true);
            F.Window->SetStartFile(File);
            F.Dialogs.Passwords.push_back(QStringLiteral("efgh"));
            F.Window->FormShow();
            const bool Exists = File == Named;
            QCOMPARE(F.Session().FileOpen(), Exists);
            QCOMPARE(F.Dialogs.PromptFiles, Exists ? QStringList({Named}) : QStringList());
            QCOMPARE(F.Dialogs.Errors.size(), Exists ? 0 : 1);
        }
    }

    // A second start with a file: the running window opens it as Open would, asking about
    // its own open file's edit first; locked in the tray, it opens only after the password.
    void WakeUpWithAFile() {
        TWindowFixture F;
        const QString First = F.Path(QStringLiteral("a.psw"));
        const QString Second = F.Path(QStringLiteral("b.psw"));
        F.CreateFile(Second, QStringLiteral("efgh"));
        F.CreateFile(First, QStringLiteral("abcd"));
        F.Window->show();
        F.Dialogs.Passwords.push_back(QStringLiteral("efgh"));
        F.Window->WakeUp(Second);
        QCOMPARE(F.Session().FileName(), Second);
        F.Window->WakeUp(Second); // open already: nothing asked
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Password")).size(), 5);

        F.Window->Command(TCommandId::aMinimize)->Execute();
        F.Window->Tray().TimerTimer();
        F.Dialogs.Passwords.push_back(std::nullopt); // the lock's prompt cancelled
        F.Window->WakeUp(First);
        QCOMPARE(F.Session().FileName(), Second);
        QVERIFY(F.Window->FInTray);
        F.Dialogs.Passwords.push_back(QStringLiteral("efgh")); // the lock's prompt
        F.Dialogs.Passwords.push_back(QStringLiteral("abcd")); // the file's
        F.Window->WakeUp(First);
        QVERIFY(!F.Window->FInTray);
        QCOMPARE(F.Session().FileName(), First);
        QCOMPARE(F.Dialogs.PromptFiles.mid(F.Dialogs.PromptFiles.size() - 3),
                 QStringList({Second, Second, First}));
    }

    // `keyfold FILE` started while an instance runs hands FILE over, as an absolute path.
    void SecondStartSendsItsFile() {
        QTemporaryDir Runtime;
        TSingleInstance First(nullptr, Runtime.path());
        QVERIFY(First.Start());
        QSignalSpy Woken(&First, &TSingleInstance::WakeUp);
        QProcess Second;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
        Second.setProcessEnvironment(Env);
        Second.setWorkingDirectory(Runtime.path());
        Second.start(QStringLiteral(KEYFOLD_BINARY_DIR "/bin/keyfold"),
                     {QStringLiteral("пароли, мои.psw")});
        QVERIFY(Second.waitForFinished(20000));
        QCOMPARE(Second.exitCode(), 0);
        QVERIFY(Woken.size() == 1 || Woken.wait(5000));
        QCOMPARE(Woken.first().first().toString(),
                 Runtime.filePath(QStringLiteral("пароли, мои.psw")));
    }
};

QTEST_MAIN(TestWelcome)
#include "tst_welcome.moc"
