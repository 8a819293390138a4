#pragma once
// Watches the open file for changes by other programs: the file itself (a write in place) and
// its folder (an atomic save renames a new file over it, which ends a watch on the file). After
// a burst of events, Changed is emitted once; the watch on the file is armed again each time.
// Whether anything really changed is for the receiver to tell (our own saves raise it too).
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class TFileWatch : public QObject {
    Q_OBJECT
public:
    explicit TFileWatch(QObject *Parent = nullptr);

    void Watch(const QString &FileName);
    void Stop();
    const QString &FileName() const { return FFileName; }

    // Milliseconds of quiet before Changed (a save is a burst of events).
    static constexpr int SettleMs = 150;

signals:
    void Changed();

private:
    void Event();
    void Arm();

    QFileSystemWatcher FWatcher;
    QTimer FSettle;
    QString FFileName;
};
