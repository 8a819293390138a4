/*
 * Routes open requests either to one replaceable process-wide handler or to QDesktopServices;
 * ShellOpenUrl decides how a target string becomes an address.
 */
#include "shell/service.h"
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

std::function<void(const QString &, const QString &)> &Handler() {
    // A function-local static is built on first use, so the handler exists whatever the order of
    // static initialization.
    static std::function<void(const QString &, const QString &)> Current;
    return Current;
}

} // namespace

QUrl ShellOpenUrl(const QString &Target) {
    const QFileInfo File(Target);
    // Only an absolute path that exists becomes a file address; a relative name goes through
    // fromUserInput.
    if (File.isAbsolute() && File.exists())
        return QUrl::fromLocalFile(File.absoluteFilePath());
    return QUrl::fromUserInput(Target);
}

void ShellOpen(const QString &Target, const QString &Verb) {
    // While a handler is set, the desktop is never called.
    if (Handler()) {
        Handler()(Target, Verb);
        return;
    }
    const QUrl Url = ShellOpenUrl(Target);
    if (Url.isValid())
        QDesktopServices::openUrl(Url);
}

bool OpenOnDesktop(const QUrl &Url) {
    if (Handler()) {
        Handler()(Url.toString(), QStringLiteral("open"));
        return true;
    }
    return Url.isValid() && QDesktopServices::openUrl(Url);
}

void SetShellOpenHandler(std::function<void(const QString &, const QString &)> NewHandler) {
    Handler() = std::move(NewHandler);
}
