#pragma once
// One running instance per user: the first start holds a lock file and listens on a local
// socket in the user's runtime folder; a later start finds the lock taken, sends the running
// instance a wake-up over the socket and ends.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // Folder holds the lock and the socket; empty: the user's runtime folder.
    explicit TSingleInstance(QObject *Parent = nullptr, const QString &Folder = {});
    ~TSingleInstance() override;

    // True when this process is now the running instance. Otherwise the running instance
    // has been sent the wake-up (when it could be reached) and this process should end.
    bool Start();

    // The place of the lock and the socket.
    QString LockPath() const;
    QString SocketPath() const;

signals:
    void WakeUp();

private:
    void SendWakeUp();

    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer *FServer = nullptr;
};
