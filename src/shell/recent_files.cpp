/*
 * Reads the stored list, keeps only unique files still on disk, and rewrites it with a given file
 * moved to the front.
 */
#include "shell/recent_files.h"
#include "shell/settings.h"
#include <QFileInfo>

namespace {
QStringList Stored() {
    return ReadSettingList(QStringLiteral("start"), QStringLiteral("recent_files"));
}
} // namespace

QStringList RecentFiles() {
    QStringList Files;
    for (const QString &File : Stored())
        if (Files.size() < MaxRecentFiles && !File.isEmpty() && !Files.contains(File) &&
            QFileInfo(File).isFile())
            Files << File;
    return Files;
}

void RememberRecentFile(const QString &FileName) {
    QStringList Files = RecentFiles();
    Files.removeAll(FileName);
    Files.prepend(FileName);
    while (Files.size() > MaxRecentFiles)
        Files.removeLast();
    // Comparing with the raw stored list also triggers a write when filtering dropped entries.
    if (Files != Stored())
        WriteSettingList(QStringLiteral("start"), QStringLiteral("recent_files"), Files);
}
