/*
 * Finds the running executable's path and folder, and reports file sizes, with -1 meaning there is
 * no such file.
 */
#include "shell/kfiles.h"
#include <QCoreApplication>
#include <QFileInfo>

QString ExeFileName() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before the application object exists, the /proc/self/exe link is resolved instead.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ExeDirectory() {
    return DirectoryPart(ExeFileName());
}

QString DirectoryPart(const QString &Path) {
    const qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));
    // Example: "/a/b.psw" gives "/a/"; "b.psw" gives itself.
    return Slash < 0 ? Path : Path.left(Slash + 1);
}

qint64 FileSizeOf(const QString &FileName) {
    const QFileInfo Info(FileName);
    return Info.exists() ? Info.size() : -1;
}
