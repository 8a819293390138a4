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
    // The new master password; the file is sealed in Format (1 or 2) from then on.
    void SetMasterPassword(const QString &Password, int Format);
    // The version of the file's seal as it was read, or as SetMasterPassword chose.
    int FileFormat() const { return FKey.Version(); }

    // Writes the directory to the file it came from.
    void Save();
    // The plain document text (UTF-8) that a save would seal.
    QByteArray DocumentText() const;

private:
    TPasswordInput FInput;
    QString FFileName;
    QString FPassword;
    TSealKey FKey; // derived once: at the load, or for a new password
    TDirectoryModel FModel;
    TWindowGeometry FGeometry;
};

// Opens the file named by the first argument, lets Change alter the directory, and writes the
// file once; returns the exit status of a success.
int ChangeDirectory(const TArgs &Args, const std::function<void(TCliSession &)> &Change,
                    const QString &Prompt = QStringLiteral("Введите пароль:"));

// Asks for a new master password twice with the program's rules (Windows-1251 only for a file
// of version 1, at least four characters, both entries equal); throws a failure with the
// program's message.
QString AskNewMasterPassword(TPasswordInput &Input, const QString &FirstPrompt, int Format);

// The value of --format: 1 (compatible protection) or 2 (strong), Default when absent.
int FormatOption(const TArgs &Args, int Default);
