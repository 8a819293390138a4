/*
 * Emits Locked when the desktop session is locked, listening on D-Bus: screen-saver activation on
 * the session bus, and the login manager's Lock signal for this process's session on the system
 * bus. Without D-Bus support nothing is emitted and Available reports false.
 */
#include "shell/desktop_lock.h"
#include <QCoreApplication>
#if KEYFOLD_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace {
#if KEYFOLD_HAVE_DBUS
const QString Login1 = QStringLiteral("org.freedesktop.login1");
#endif
} // namespace

TDesktopLock::TDesktopLock(QObject *Parent) : QObject(Parent) {
#if KEYFOLD_HAVE_DBUS
    QDBusConnection Session = QDBusConnection::sessionBus();
    // Listens to every sender and path on both screen-saver interfaces; nothing is subscribed when
    // the session bus is not connected.
    if (Session.isConnected())
        for (const char *Interface : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
            Session.connect({}, {}, QLatin1String(Interface), QStringLiteral("ActiveChanged"), this,
                            SLOT(ScreenSaverActiveChanged(bool)));
    WatchLoginSession();
#endif
}

bool TDesktopLock::Available() {
    // Decided at build time by KEYFOLD_HAVE_DBUS.
    return KEYFOLD_HAVE_DBUS;
}

// The login manager signals Lock on the object of the session; which one is ours it tells
// without blocking the program.
void TDesktopLock::WatchLoginSession() {
#if KEYFOLD_HAVE_DBUS
    QDBusConnection System = QDBusConnection::systemBus();
    if (!System.isConnected())
        return;
    QDBusMessage Call = QDBusMessage::createMethodCall(
        Login1, QStringLiteral("/org/freedesktop/login1"), Login1 + QStringLiteral(".Manager"),
        QStringLiteral("GetSessionByPID"));
    Call << quint32(QCoreApplication::applicationPid());
    // The watcher is a child of this object, so it is freed with it even if no reply ever comes.
    auto *Watcher = new QDBusPendingCallWatcher(System.asyncCall(Call), this);
    connect(Watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *Finished) {
                // On an error, such as a process outside any login session, no Lock subscription
                // is made and only the screen-saver signals remain.
                const QDBusPendingReply<QDBusObjectPath> Reply = *Finished;
                if (!Reply.isError())
                    QDBusConnection::systemBus().connect(
                        Login1, Reply.value().path(), Login1 + QStringLiteral(".Session"),
                        QStringLiteral("Lock"), this, SLOT(SessionLock()));
                Finished->deleteLater();
            });
#endif
}

void TDesktopLock::SessionLock() {
    emit Locked();
}

// Only activation counts; the screen saver switching off emits nothing.
void TDesktopLock::ScreenSaverActiveChanged(bool Active) {
    if (Active)
        emit Locked();
}
