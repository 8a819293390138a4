// Start-up: the reopen of the last file at the first show, the wake-up of a running
// instance, and one running instance per user across processes.
#include "core_limit.h"
#include "shell/settings.h"
#include "shell/single_instance.h"
#include "shell_helpers.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

class TestStartUp : public QObject {
    Q_OBJECT
private:
    static void VerifyNothingOpen(TWindowFixture &F) {
        QVERIFY(!F.Window->FStartPending);
        QVERIFY(!F.Session().FileOpen());
        QCOMPARE(F.Session().FileName(), QString());
        QVERIFY(!F.Window->Tree()->isEnabled());
        QCOMPARE(F.Window->StatusText(), QStringLiteral("Откройте файл или создайте новый"));
    }

private slots:
    void initTestCase() { IsolateSettings(); }

    void NoSettingsFile() {
        QFile::remove(SettingsFileName());
        TWindowFixture F(true);
        F.Window->FormShow();
        QCOMPARE(F.Dialogs.Log, QStringList());
        VerifyNothingOpen(F);
    }

    void RememberedFileGone_data() {
        QTest::addColumn<QString>("Name");
        QTest::newRow("deleted") << "deleted.psw";
        QTest::newRow("a folder now") << "folder.psw";
    }

    // No prompt and no message; the settings keep the name.
    void RememberedFileGone() {
        QFETCH(QString, Name);
        TWindowFixture F(true);
        QVERIFY(QDir(F.Folder.path()).mkdir(QStringLiteral("folder.psw")));
        SetLastFile(F.Path(Name));
        F.Window->FormShow();
        QCOMPARE(F.Dialogs.Log, QStringList());
        VerifyNothingOpen(F);
        QCOMPARE(LastFile(), F.Path(Name));
    }

    // The prompt comes before the first show; the window takes the file's size and is
    // centred with it; later shows reopen nothing.
    void RememberedFileReopened() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("last.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        F.Window->resize(480, 560);
        F.Window->Command(TCommandId::aSave)->Execute();

        TWindowFixture G(true);
        G.Dialogs.Passwords.push_back(QStringLiteral("abcd"));
        G.Window->FormShow();
        G.Window->CentreOnScreen();
        G.Window->show();
        QCOMPARE(G.Dialogs.Log, QStringList({"Password|Введите пароль:"}));
        QVERIFY(G.Session().FileOpen());
        QCOMPARE(G.TopLevel(), QStringList({"Новая группа"}));
        QCOMPARE(G.Window->size(), QSize(480, 560));
        const QPoint Centre = G.Window->screen()->availableGeometry().center();
        // Centred before the first show, so up to the frame's few pixels off.
        QVERIFY((G.Window->frameGeometry().center() - Centre).manhattanLength() <= 8);
        G.Window->hide();
        G.Window->show();
        QCOMPARE(G.Dialogs.Log.size(), 1);
    }

    // A load at start that fails: its message, nothing open, the next start asks again, and
    // what a damaged read left never reaches the next file.
    void LoadFailsAtStart_data() {
        QTest::addColumn<bool>("Damaged");
        QTest::addColumn<QString>("Shown");
        QTest::newRow("wrong password") << false << "Error|Ошибка!|Неверный пароль!";
        QTest::newRow("damaged file") << true << "Exception|'x' is not a valid boolean value.";
    }

    void LoadFailsAtStart() {
        QFETCH(bool, Damaged);
        QFETCH(QString, Shown);
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("start.psw"));
        if (Damaged) {
            WriteSealedFile(
                File, QStringLiteral("abcd"),
                "<Keyfold>\r\n\t<PasswordGroup Name=\"Read\" Expanded=\"0\">\r\n"
                "\t</PasswordGroup>\r\n\t<PasswordGroup Name=\"Bad\" Expanded=\"x\">\r\n");
            SetLastFile(File);
        } else {
            F.CreateFile(File, QStringLiteral("abcd"));
        }
        TWindowFixture G(true);
        G.Dialogs.Passwords.push_back(Damaged ? QStringLiteral("abcd") : QStringLiteral("nope"));
        G.Window->show();
        QCOMPARE(G.Dialogs.Log, QStringList({"Password|Введите пароль:", Shown}));
        QVERIFY(!G.Window->FStartPending);
        QVERIFY(!G.Session().FileOpen());
        QVERIFY(!G.Window->Tree()->isEnabled());
        if (!Damaged)
            VerifyNothingOpen(G); // a damaged read leaves its nodes until Close or New
        QCOMPARE(LastFile(), File);
        G.CreateFile(G.Path(QStringLiteral("next.psw")), QStringLiteral("abcd"));
        QCOMPARE(G.TopLevel(), QStringList({"Новая группа"}));
    }

    void WakeUp() {
        TWindowFixture F;
        int Restores = 0;
        F.Window->Command(TCommandId::aMaximize)->OnExecute = [&] { ++Restores; };
        F.Window->show();
        QWidget Other; // the window the user works in
        Other.show();
        Other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Other));
        QVERIFY(!F.Window->isActiveWindow());
        F.Window->WakeUp();
        QTRY_VERIFY(F.Window->isActiveWindow()); // raised and given the keyboard
        QCOMPARE(QApplication::activeWindow(), F.Window.get());
        QCOMPARE(Restores, 0);
        F.Window->FInTray = true;
        F.Window->WakeUp();
        QCOMPARE(Restores, 1);
    }

    // A second start of the program wakes this instance and ends with status 0.
    void SecondStartWakesTheFirst() {
        TSingleInstance First;
        QVERIFY(First.Start());
        QSignalSpy Woken(&First, &TSingleInstance::WakeUp);
        QProcess Second;
        Second.start(QStringLiteral(KEYFOLD_BINARY_DIR "/bin/keyfold"), {});
        QVERIFY(Second.waitForFinished(20000));
        QCOMPARE(Second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Second.exitCode(), 0);
        QVERIFY(Woken.size() == 1 || Woken.wait(5000));
    }

    // What a crash leaves behind (a lock whose process is gone, a socket file nobody
    // listens on) is taken over; a lock that cannot be made at all lets the program run
    // alone; a running instance that cannot be reached still keeps a second one out.
    void LockAndSocketLeftOrUnusable() {
        QTemporaryDir Folder;
        QProcess Gone; // a process that has ended: its number names no running instance
        Gone.start(QStringLiteral("true"), {});
        QVERIFY(Gone.waitForStarted());
        const qint64 GonePid = Gone.processId();
        QVERIFY(Gone.waitForFinished());
        QFile Lock(Folder.filePath(QStringLiteral("keyfold.lock")));
        QVERIFY(Lock.open(QIODevice::WriteOnly));
        Lock.write(QByteArray::number(GonePid) + "\nkeyfold\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        Lock.close();
        QFile Socket(Folder.filePath(QStringLiteral("keyfold.socket")));
        QVERIFY(Socket.open(QIODevice::WriteOnly));
        Socket.close();

        TSingleInstance First(nullptr, Folder.path());
        QVERIFY(First.Start());
        QSignalSpy Woken(&First, &TSingleInstance::WakeUp);
        TSingleInstance Second(nullptr, Folder.path());
        QVERIFY(!Second.Start());
        QVERIFY(Woken.size() == 1 || Woken.wait(5000));

        // The lock is held, but no instance listens: the second start still ends.
        QTemporaryDir Mute;
        QLockFile Held(Mute.filePath(QStringLiteral("keyfold.lock")));
        QVERIFY(Held.tryLock(0));
        TSingleInstance Unreached(nullptr, Mute.path());
        QVERIFY(!Unreached.Start());
        QVERIFY(!QFileInfo::exists(Mute.filePath(QStringLiteral("keyfold.socket"))));

        // No lock can be made where the folder should be: the program runs alone.
        TSingleInstance Alone(nullptr, Folder.filePath(QStringLiteral("keyfold.lock/none")));
        QVERIFY(Alone.Start());
    }

    // Two runs of the program itself: the second ends at once and the first keeps running
    // (with core dumps off).
    void TwoProgramRuns() {
        QTemporaryDir Runtime;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
        Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Runtime.filePath(QStringLiteral("config")));
        Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString Program = QStringLiteral(KEYFOLD_BINARY_DIR "/bin/keyfold");
        QProcess First;
        First.setProcessEnvironment(Env);
        First.start(Program, {});
        QVERIFY(First.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(Runtime.filePath(QStringLiteral("keyfold.socket"))), 20000);
        QVERIFY(CoreDumpsOff(First.processId())); // the program holds no secret in a core file
        QProcess Second;
        Second.setProcessEnvironment(Env);
        Second.start(Program, {});
        QVERIFY(Second.waitForFinished(20000));
        QCOMPARE(Second.exitCode(), 0);
        QCOMPARE(First.state(), QProcess::Running);
        First.kill();
        First.waitForFinished();
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
