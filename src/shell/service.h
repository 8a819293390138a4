#pragma once
// Hands a file name or an address to the desktop, which opens it with the user's program.
#include <QString>
#include <QUrl>
#include <functional>

// Applies Verb ("open") to Target through the desktop; a failure is not reported.
void ShellOpen(const QString &Target, const QString &Verb);

// What ShellOpen hands the desktop for Target: an existing file by its absolute path as a
// file address, anything else as a user would type it into a browser (an invalid address
// opens nothing).
QUrl ShellOpenUrl(const QString &Target);

// Replaces what ShellOpen does (tests capture the target this way); an empty handler
// restores the desktop.
void SetShellOpenHandler(std::function<void(const QString &Target, const QString &Verb)> Handler);
