#pragma once
// One running instance per user: the first start holds a lock file and listens on a local
// socket in the user's runtime folder; a later start finds the lock taken, sends the running
// instance a wake-up over the socket (with the file it was asked to open, if any) and ends.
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
    // File (an absolute path, or empty) goes with the wake-up.
    bool Start(const QString &File = {});

    // The place of the lock and the socket.
    QString LockPath() const;
    QString SocketPath() const;

signals:
    // File: the file the later start was asked to open; empty when none.
    void WakeUp(const QString &File);

private:
    void SendWakeUp(const QString &File);
    void Received(const QByteArray &Message);

    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer *FServer = nullptr;
};
