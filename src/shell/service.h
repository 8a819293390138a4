#pragma once
// Hands a file name or an address to the desktop, which opens it with the user's program.
#include <QString>
#include <functional>

// Applies Verb ("open") to Target through the desktop; a failure is not reported.
void ShellOpen(const QString &Target, const QString &Verb);

// Replaces what ShellOpen does (tests capture the target this way); an empty handler
// restores the desktop.
void SetShellOpenHandler(std::function<void(const QString &Target, const QString &Verb)> Handler);
