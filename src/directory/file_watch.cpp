/*
 * Keeps a QFileSystemWatcher on the followed file and on its folder, or on the nearest folder
 * above it that exists, and turns each burst of watcher events into one Changed signal. Each event
 * first re-follows the file, so a file or folder made anew gets watched, and then restarts the
 * single-shot settle timer. Watch must set a name before Follow does anything; Stop clears the
 * name.
 */
#include "directory/file_watch.h"
#include <QDir>
#include <QFileInfo>

TFileWatch::TFileWatch(QObject *Parent) : QObject(Parent) {
    FSettle.setSingleShot(true);
    FSettle.setInterval(SettleMs);
    connect(&FSettle, &QTimer::timeout, this, &TFileWatch::Changed);
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, &TFileWatch::Event);
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, &TFileWatch::Event);
}

void TFileWatch::Watch(const QString &FileName) {
    Stop();
    FFileName = FileName;
    Follow();
}

void TFileWatch::Stop() {
    FSettle.stop();
    const QStringList Paths = Watched();
    if (!Paths.isEmpty())
        FWatcher.removePaths(Paths);
    FFileName.clear();
}

void TFileWatch::Follow() {
    if (FFileName.isEmpty())
        return;
    QStringList Wanted;
    if (QFileInfo(FFileName).isFile())
        Wanted << FFileName;
    // The folder, or while it is gone the nearest folder above it that exists.
    QString Folder = QFileInfo(FFileName).absolutePath();
    // Climbs one level at a time; absolutePath of a root returns the root itself, which ends the
    // climb even when the root is not a directory.
    while (!QFileInfo(Folder).isDir()) {
        const QString Above = QFileInfo(Folder).absolutePath();
        if (Above == Folder)
            break;
        Folder = Above;
    }
    Wanted << Folder;
    QStringList Gone;
    for (const QString &Path : Watched())
        if (!Wanted.contains(Path))
            Gone << Path;
    if (!Gone.isEmpty())
        FWatcher.removePaths(Gone);
    // A path already watched is kept: the watcher drops a deleted one by itself.
    const QStringList Current = Watched();
    for (const QString &Path : Wanted)
        if (!Current.contains(Path))
            FWatcher.addPath(Path);
}

void TFileWatch::Event() {
    Follow();
    // Restarting a running timer pushes Changed back, so only the last event of a burst counts.
    FSettle.start();
}
