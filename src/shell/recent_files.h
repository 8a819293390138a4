#pragma once
// The files opened or saved lately, newest first, kept in the settings file beside
// "last_file" (section "start", key "recent_files"): each once, at most MaxRecentFiles.
#include <QStringList>

inline constexpr int MaxRecentFiles = 10;

// The remembered files that are still files on disk, newest first.
QStringList RecentFiles();
// Puts FileName first; the list is written only when this changes it (files gone from disk
// drop out with the write). Raises ESettingsError when the settings cannot be written.
void RememberRecentFile(const QString &FileName);
