#include "shell/single_instance.h"
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
// "wake-up", then "open " and the file's UTF-8 path in Base64 when a file goes with it.
const QByteArray WakeUpLine = QByteArrayLiteral("wake-up");
const QByteArray OpenPrefix = QByteArrayLiteral("open ");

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

bool TSingleInstance::Start(const QString &File) {
    FLock = std::make_unique<QLockFile>(LockPath());
    FLock->setStaleLockTime(0); // a lock left by a process that died is taken over
    if (!FLock->tryLock(0)) {
        // Another instance runs, unless the lock cannot be made at all: then go on alone.
        if (FLock->error() == QLockFile::LockFailedError) {
            SendWakeUp(File);
            return false;
        }
    }
    QLocalServer::removeServer(SocketPath()); // left behind by an instance that died
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *Socket = FServer->nextPendingConnection()) {
            // The message is whole once the sender hangs up.
            connect(Socket, &QLocalSocket::readyRead, Socket, [Socket] {
                Socket->setProperty("message",
                                    Socket->property("message").toByteArray() + Socket->readAll());
            });
            connect(Socket, &QLocalSocket::disconnected, this, [this, Socket] {
                Socket->deleteLater();
                Received(Socket->property("message").toByteArray() + Socket->readAll());
            });
        }
    });
    FServer->listen(SocketPath());
    return true;
}

void TSingleInstance::Received(const QByteArray &Message) {
    const QList<QByteArray> Lines = Message.split('\n');
    if (!Lines.contains(WakeUpLine))
        return;
    QString File;
    for (const QByteArray &Line : Lines)
        if (Line.startsWith(OpenPrefix))
            File = QString::fromUtf8(QByteArray::fromBase64(Line.mid(OpenPrefix.size())));
    emit WakeUp(File);
}

void TSingleInstance::SendWakeUp(const QString &File) {
    QLocalSocket Socket;
    Socket.connectToServer(SocketPath());
    if (!Socket.waitForConnected(1000))
        return; // the running instance is still starting: nothing to wake
    QByteArray Message = WakeUpLine + '\n';
    if (!File.isEmpty())
        Message += OpenPrefix + File.toUtf8().toBase64() + '\n';
    Socket.write(Message);
    Socket.waitForBytesWritten(1000);
    Socket.disconnectFromServer();
    if (Socket.state() != QLocalSocket::UnconnectedState)
        Socket.waitForDisconnected(1000);
}
