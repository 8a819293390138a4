#pragma once
// Watches the open file for changes by other programs: the file itself (a write in place) and
// its folder (an atomic save renames a new file over it, which ends a watch on the file). When
// the folder is gone, its nearest existing ancestor is watched, so a folder made anew (and the
// file written in it) is seen too. After a burst of events, Changed is emitted once; the
// watch follows the file each time. Whether anything really changed is for the receiver to
// tell (this program's own saves raise it too).
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class TFileWatch : public QObject {
    Q_OBJECT
public:
    explicit TFileWatch(QObject *Parent = nullptr);

    void Watch(const QString &FileName);
    void Stop();
    // Watches the file and its folder as they are now (after a write that may have made
    // either anew).
    void Follow();
    const QString &FileName() const { return FFileName; }
    QStringList Watched() const { return FWatcher.files() + FWatcher.directories(); }

    // Milliseconds of quiet before Changed (a save is a burst of events).
    static constexpr int SettleMs = 150;

signals:
    void Changed();

private:
    void Event();

    QFileSystemWatcher FWatcher;
    QTimer FSettle;
    QString FFileName;
};
