// The desktop session's lock over D-Bus, on a private session bus started by the test (the
// test is skipped where there is no dbus-daemon or Qt has no D-Bus).
#include "shell/desktop_lock.h"
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#if KEYFOLD_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

// A stand-in for the login manager: every process is in session 7.
class TFakeLogin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    QDBusObjectPath GetSessionByPID(uint) {
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/_7"));
    }
};
#endif

class TestDesktopLock : public QObject {
    Q_OBJECT
private:
    QProcess Daemon;
    QString Address;

#if KEYFOLD_HAVE_DBUS
    QDBusConnection Other() {
        return QDBusConnection::connectToBus(Address, QStringLiteral("other"));
    }
    // Another program on the bus announces a signal.
    void Announce(const char *Path, const char *Interface, const char *Name,
                  QVariantList Arguments = {}) {
        QDBusMessage Signal = QDBusMessage::createSignal(
            QLatin1String(Path), QLatin1String(Interface), QLatin1String(Name));
        Signal.setArguments(Arguments);
        QVERIFY(Other().send(Signal));
    }
#endif

private slots:
    void initTestCase() {
        if (!TDesktopLock::Available() || !KEYFOLD_HAVE_DBUS)
            QSKIP("Qt without D-Bus");
        Daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address")});
        if (!Daemon.waitForStarted(5000))
            QSKIP("no dbus-daemon");
        QTRY_VERIFY_WITH_TIMEOUT(Daemon.canReadLine(), 5000);
        Address = QString::fromUtf8(Daemon.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", Address.toUtf8());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", Address.toUtf8()); // the login manager's bus too
    }

    void cleanupTestCase() {
        if (Daemon.state() != QProcess::NotRunning) {
            Daemon.kill();
            Daemon.waitForFinished();
        }
    }

    // Only a screensaver that becomes active locks; without a login manager on the bus
    // its part is skipped silently.
    void ScreenSaverActiveLocks() {
#if KEYFOLD_HAVE_DBUS
        TDesktopLock Lock;
        QSignalSpy Locked(&Lock, &TDesktopLock::Locked);
        const char *FreeDesktop = "org.freedesktop.ScreenSaver";
        Announce("/org/freedesktop/ScreenSaver", FreeDesktop, "ActiveChanged", {false});
        QTest::qWait(200);
        QCOMPARE(Locked.size(), 0);
        Announce("/org/freedesktop/ScreenSaver", FreeDesktop, "ActiveChanged", {true});
        QTRY_COMPARE(Locked.size(), 1);
        Announce("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", {true});
        QTRY_COMPARE(Locked.size(), 2);
#endif
    }

    // The login manager's Lock counts for this program's own session only.
    void LoginSessionLockLocks() {
#if KEYFOLD_HAVE_DBUS
        QDBusConnection Login = Other();
        TFakeLogin Manager;
        QVERIFY(Login.registerObject(QStringLiteral("/org/freedesktop/login1"), &Manager,
                                     QDBusConnection::ExportAllSlots));
        QVERIFY(Login.registerService(QStringLiteral("org.freedesktop.login1")));
        TDesktopLock Lock;
        QSignalSpy Locked(&Lock, &TDesktopLock::Locked);
        QTest::qWait(300); // the session is asked for without blocking
        const char *Session = "org.freedesktop.login1.Session";
        Announce("/org/freedesktop/login1/session/_9", Session, "Lock");
        QTest::qWait(200);
        QCOMPARE(Locked.size(), 0);
        Announce("/org/freedesktop/login1/session/_7", Session, "Lock");
        QTRY_COMPARE(Locked.size(), 1);
        Login.unregisterService(QStringLiteral("org.freedesktop.login1"));
#endif
    }
};

QTEST_MAIN(TestDesktopLock)
#include "tst_desktop_lock.moc"
