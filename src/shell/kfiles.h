#pragma once
// The program's own file and folder, and the size of a file.
#include <QString>

// Full path of the running program's executable.
QString ExeFileName();
// The executable's folder, ending in the separator.
QString ExeDirectory();
// Path up to and including its last '/'; the path itself when it has none.
QString DirectoryPart(const QString &Path);
// Size of the file in bytes; -1 when there is no such file.
qint64 FileSizeOf(const QString &FileName);
