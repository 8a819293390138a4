// Minimize to the tray and the lock. The lock timer is driven by the test, never waited for.
#include "shell/tray.h"
#include "shell_helpers.h"
#include <QSignalSpy>
#include <QTest>

class TestTray : public QObject {
    Q_OBJECT
private:
    // A window with an open file, shown, then minimized to the tray.
    struct TInTray : TWindowFixture {
        QString File = Path(QStringLiteral("tray.psw"));
        TTray &Tray = Window->Tray();
        explicit TInTray(bool WithFile = true) {
            if (WithFile)
                CreateFile(File, QStringLiteral("abcd"));
            Window->show();
            Window->Command(TCommandId::aMinimize)->Execute();
            Dialogs.Log.clear();
        }
        bool Hidden() const {
            return !Window->isVisible() && Window->FInTray && Tray.Icon()->isVisible();
        }
        bool Restored() const {
            return Window->isVisible() && !Window->FInTray && !Tray.Icon()->isVisible() &&
                   !Tray.Timer()->isActive();
        }
        void Restore() { Window->Command(TCommandId::aMaximize)->Execute(); }
    };

private slots:
    void initTestCase() { IsolateSettings(); }

    void MinimizeSavesHidesAndStartsTheLock() {
        TInTray T(false);
        T.CreateFile(T.File, QStringLiteral("abcd"));
        T.Restore();
        T.Window->Model().AddGroup({}, QStringLiteral("Saved by minimize"));
        T.Window->Command(TCommandId::aMinimize)->Execute();
        QVERIFY(T.Hidden());
        QVERIFY(T.Tray.Timer()->isActive());
        QCOMPARE(T.Tray.Timer()->interval(), 10000);
        QVERIFY(!T.Window->FLockDue);
        T.Tray.Timer()->start(0); // the timer's own tick sets the lock, once
        QTRY_VERIFY(T.Window->FLockDue);
        QVERIFY(!T.Tray.Timer()->isActive());
        QCOMPARE(T.Tray.Icon()->toolTip(), QStringLiteral("Keyfold"));
        QCOMPARE(T.Tray.Icon()->contextMenu(), T.Window->TrayMenu());
        TWindowFixture G;
        G.OpenFile(T.File, QStringLiteral("abcd"));
        QCOMPARE(G.TopLevel(), QStringList({"Новая группа", "Saved by minimize"}));
    }

    void RestoreBeforeTheLockAsksNothing() {
        TInTray T;
        T.Restore();
        QVERIFY(T.Restored());
        QCOMPARE(T.Dialogs.Log, QStringList());
    }

    void RestoreAfterTheLock_data() {
        QTest::addColumn<std::optional<QString>>("Typed");
        QTest::addColumn<QStringList>("Errors");
        QTest::addColumn<bool>("Restored");
        QTest::newRow("right") << std::optional<QString>(QStringLiteral("abcd")) << QStringList()
                               << true;
        QTest::newRow("wrong") << std::optional<QString>(QStringLiteral("ABCD"))
                               << QStringList({"Ошибка!|Неверный пароль!"}) << false;
        QTest::newRow("cancel") << std::optional<QString>() << QStringList() << false;
    }

    void RestoreAfterTheLock() {
        QFETCH(std::optional<QString>, Typed);
        QFETCH(QStringList, Errors);
        QFETCH(bool, Restored);
        TInTray T;
        T.Tray.TimerTimer();
        QVERIFY(T.Window->FLockDue);
        QVERIFY(!T.Tray.Timer()->isActive());
        T.Dialogs.Passwords.push_back(Typed);
        T.Restore();
        QCOMPARE(T.Dialogs.Asked(QStringLiteral("Password")), QStringList({"Введите пароль:"}));
        QCOMPARE(T.Dialogs.Asked(QStringLiteral("Error")), Errors);
        QCOMPARE(T.Restored(), Restored);
        QCOMPARE(T.Hidden(), !Restored);
        QVERIFY(T.Window->FLockDue); // a restore leaves it; the next minimize clears it
    }

    // With no file open the lock never asks.
    void NoFileNeverAsks() {
        TInTray T(false);
        T.Tray.TimerTimer();
        T.Restore();
        QVERIFY(T.Restored());
        QCOMPARE(T.Dialogs.Log, QStringList());
    }

    // Each minimize starts the period again; the double-click and a second start restore.
    void AgainAndOtherWaysBack() {
        TInTray T;
        T.Tray.TimerTimer();
        T.Dialogs.Passwords.push_back(QStringLiteral("abcd"));
        emit T.Tray.Icon()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(T.Restored());
        T.Window->Command(TCommandId::aMinimize)->Execute();
        QVERIFY(!T.Window->FLockDue && T.Tray.Timer()->isActive());
        emit T.Tray.Icon()->activated(QSystemTrayIcon::Trigger); // a single click does nothing
        QVERIFY(T.Hidden());
        T.Window->WakeUp();
        QVERIFY(T.Restored());
        QCOMPARE(T.Dialogs.Asked(QStringLiteral("Password")).size(), 1);
    }

    // Without a notification area the window minimizes (it never vanishes) under the same
    // lock: brought back from the taskbar once the lock is due, it stays minimized until the
    // master password is typed.
    void WithoutANotificationAreaTheWindowMinimizes() {
        TWindowFixture F;
        TTray &Tray = F.Window->Tray();
        F.CreateFile(F.Path(QStringLiteral("bare.psw")), QStringLiteral("abcd"));
        F.Window->show();
        Tray.TrayAvailable = [] { return false; };
        const auto Minimize = [&] {
            F.Window->Command(TCommandId::aMinimize)->Execute();
            QVERIFY(F.Window->isVisible() && F.Window->isMinimized());
            QVERIFY(F.Window->FInTray && !Tray.Icon()->isVisible() && Tray.Timer()->isActive());
        };
        Minimize();
        F.Dialogs.Log.clear();
        F.Window->showNormal(); // before the lock: back at once
        QVERIFY(!F.Window->isMinimized() && !F.Window->FInTray && !Tray.Timer()->isActive());
        QCOMPARE(F.Dialogs.Log, QStringList());

        Minimize();
        Tray.TimerTimer();
        F.Dialogs.Passwords.push_back(QStringLiteral("ABCD"));
        F.Window->showNormal();
        QVERIFY(F.Window->isMinimized());
        QTRY_COMPARE(F.Dialogs.Log,
                     QStringList({"Password|Введите пароль:", "Error|Ошибка!|Неверный пароль!"}));
        QVERIFY(F.Window->isMinimized() && F.Window->FInTray);
        F.Dialogs.Passwords.push_back(QStringLiteral("abcd"));
        F.Window->showNormal();
        QTRY_VERIFY(!F.Window->FInTray);
        QVERIFY(F.Window->isVisible() && !F.Window->isMinimized());
    }

    // Exit from the tray menu saves, closes and takes the icon away.
    void ExitFromTheTray() {
        TInTray T;
        T.Window->Model().AddGroup({}, QStringLiteral("Saved by exit"));
        QSignalSpy Closed(T.Window.get(), &TfrmKeyfold::Closed);
        T.Window->Command(TCommandId::aExit)->trigger();
        QCOMPARE(Closed.size(), 1);
        QVERIFY(!T.Tray.Icon()->isVisible());
        TWindowFixture G;
        G.OpenFile(T.File, QStringLiteral("abcd"));
        QCOMPARE(G.TopLevel(), QStringList({"Новая группа", "Saved by exit"}));
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
