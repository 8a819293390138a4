#pragma once
// Hands a file name or an address to the desktop, which opens it with the user's program.
#include <QString>
#include <QUrl>
#include <functional>

// Applies Verb ("open") to Target through the desktop; a failure is not reported.
void ShellOpen(const QString &Target, const QString &Verb);
// Opens Url with the user's program for it; false when the desktop could not start one.
// Goes through the handler below too (as Url's text with the verb "open").
bool OpenOnDesktop(const QUrl &Url);

// What ShellOpen hands the desktop for Target: an existing file by its absolute path as a
// file address, anything else as a user would type it into a browser (an invalid address
// opens nothing).
QUrl ShellOpenUrl(const QString &Target);

// Replaces what ShellOpen does (tests capture the target this way); an empty handler
// restores the desktop.
void SetShellOpenHandler(std::function<void(const QString &Target, const QString &Verb)> Handler);
