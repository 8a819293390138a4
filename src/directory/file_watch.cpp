#include "directory/file_watch.h"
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
    const QString Folder = QFileInfo(FileName).absolutePath();
    if (QFileInfo(Folder).isDir())
        FWatcher.addPath(Folder);
    Arm();
}

void TFileWatch::Stop() {
    FSettle.stop();
    const QStringList Watched = FWatcher.files() + FWatcher.directories();
    if (!Watched.isEmpty())
        FWatcher.removePaths(Watched);
    FFileName.clear();
}

void TFileWatch::Arm() {
    if (!FFileName.isEmpty() && !FWatcher.files().contains(FFileName) &&
        QFileInfo(FFileName).isFile())
        FWatcher.addPath(FFileName);
}

void TFileWatch::Event() {
    Arm();
    FSettle.start();
}
