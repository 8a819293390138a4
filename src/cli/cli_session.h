#pragma once
// One .psw file opened by keyfold-cli: asked for its master password, read whole, and written
// back once, atomically, with the same password and window geometry unless told otherwise.
#include "cli/password_input.h"
#include "directory/directory_file.h"

class TCliSession {
public:
    // Asks for the master password and loads FileName; throws a failure with the program's
    // message on an unreadable file or a wrong password. Damage raises the container's errors.
    TCliSession(const QString &FileName, TPasswordInput &Input,
                const QString &Prompt = QStringLiteral("Введите пароль:"));

    TDirectoryModel &Model() { return FModel; }
    const TDirNode &Root() const { return FModel.Root(); }
    const TWindowGeometry &Geometry() const { return FGeometry; }
    void SetMasterPassword(const QString &Password) { FPassword = Password; }

    // Writes the directory to the file it came from.
    void Save();
    // The plain document text (UTF-8) that a save would seal.
    QByteArray DocumentText() const;

private:
    QString FFileName;
    QString FPassword;
    TDirectoryModel FModel;
    TWindowGeometry FGeometry;
};

// Asks for a new master password twice with the program's rules (Windows-1251 only, at least
// four characters, both entries equal); throws a failure with the program's message.
QString AskNewMasterPassword(TPasswordInput &Input, const QString &FirstPrompt);
