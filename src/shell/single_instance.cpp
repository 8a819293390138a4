#include "shell/single_instance.h"
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
const QByteArray WakeUpMessage = QByteArrayLiteral("wake-up\n");

QString RuntimeFolder() {
    QString Folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (Folder.isEmpty())
        Folder = QDir::tempPath();
    return Folder;
}
} // namespace

TSingleInstance::TSingleInstance(QObject *Parent, const QString &Folder)
    : QObject(Parent), FFolder(Folder.isEmpty() ? RuntimeFolder() : Folder) {}
TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::LockPath() const {
    return FFolder + QStringLiteral("/keyfold.lock");
}
QString TSingleInstance::SocketPath() const {
    return FFolder + QStringLiteral("/keyfold.socket");
}

bool TSingleInstance::Start() {
    FLock = std::make_unique<QLockFile>(LockPath());
    FLock->setStaleLockTime(0); // a lock left by a process that died is taken over
    if (!FLock->tryLock(0)) {
        // Another instance runs, unless the lock cannot be made at all: then go on alone.
        if (FLock->error() == QLockFile::LockFailedError) {
            SendWakeUp();
            return false;
        }
    }
    QLocalServer::removeServer(SocketPath()); // left behind by an instance that died
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *Socket = FServer->nextPendingConnection()) {
            connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
            connect(Socket, &QLocalSocket::readyRead, this, [this, Socket] {
                if (Socket->readAll().contains(WakeUpMessage.trimmed()))
                    emit WakeUp();
            });
        }
    });
    FServer->listen(SocketPath());
    return true;
}

void TSingleInstance::SendWakeUp() {
    QLocalSocket Socket;
    Socket.connectToServer(SocketPath());
    if (!Socket.waitForConnected(1000))
        return; // the running instance is still starting: nothing to wake
    Socket.write(WakeUpMessage);
    Socket.waitForBytesWritten(1000);
    Socket.disconnectFromServer();
    if (Socket.state() != QLocalSocket::UnconnectedState)
        Socket.waitForDisconnected(1000);
}
