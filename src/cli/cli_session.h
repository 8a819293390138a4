#pragma once
// One .psw file opened by keyfold-cli: asked for its master password, read whole, and written
// back once, atomically, with the same password and window geometry unless told otherwise.
#include "cli/cli_args.h"
#include "cli/password_input.h"
#include "directory/directory_file.h"
#include <functional>

class TCliSession {
public:
    // Asks for the master password and loads FileName; throws a failure with the program's
    // message on an unreadable file or a wrong password. Damage raises the container's errors.
    explicit TCliSession(const QString &FileName,
                         const QString &Prompt = QStringLiteral("Введите пароль:"));

    TPasswordInput &Input() { return FInput; }
    TDirectoryModel &Model() { return FModel; }
    const TDirNode &Root() const { return FModel.Root(); }
    const TWindowGeometry &Geometry() const { return FGeometry; }
    void SetMasterPassword(const QString &Password) { FPassword = Password; }

    // Writes the directory to the file it came from.
    void Save();
    // The plain document text (UTF-8) that a save would seal.
    QByteArray DocumentText() const;

private:
    TPasswordInput FInput;
    QString FFileName;
    QString FPassword;
    TDirectoryModel FModel;
    TWindowGeometry FGeometry;
};

// Opens the file named by the first argument, lets Change alter the directory, and writes the
// file once; returns the exit status of a success.
int ChangeDirectory(const TArgs &Args, const std::function<void(TCliSession &)> &Change,
                    const QString &Prompt = QStringLiteral("Введите пароль:"));

// Asks for a new master password twice with the program's rules (Windows-1251 only, at least
// four characters, both entries equal); throws a failure with the program's message.
QString AskNewMasterPassword(TPasswordInput &Input, const QString &FirstPrompt);
