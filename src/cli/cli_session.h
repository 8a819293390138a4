#pragma once
// One .psw file opened by keyfold-cli: asked for its master password, read whole, and written
// back once, atomically, with the same password and window geometry unless told otherwise.
// The write runs under the file's lock; a file that another program wrote meanwhile is read
// again and the change made again on it, so no writer's change is lost.
#include "cli/cli_args.h"
#include "cli/password_input.h"
#include "directory/directory_file.h"
#include "directory/write_lock.h"
#include <functional>

class TCliSession {
public:
    using TChange = std::function<void(TCliSession &)>;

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

    // Makes Change on the directory and writes it to the file it came from. Every question
    // Change asks is asked before the lock is taken; the lock is awaited for
    // TFileLock::WaitMs, then the command fails and the file stays as it was.
    void Change(const TChange &Change);

private:
    void Load();
    // Throws the note naming a complete copy of the file's newest content, when one opens.
    void OfferCopy() const;
    // Reads the file again after another program's write and makes the change again on it.
    void ReadAgain(int Asked, const TChange &Change);

    TPasswordInput FInput;
    QString FFileName;
    QString FPassword; // what the file was read with
    TSealKey FKey;     // what the write seals with: the file's key, or FNewKey
    TSealKey FFileKey; // the key the file was read with
    TSealKey FNewKey;  // derived once for FNewPassword
    QString FNewPassword;
    TFileIdentity FIdentity; // the file as it was before it was read
    TDirectoryModel FModel;
    TWindowGeometry FGeometry;
};

// Opens the file named by the first argument, lets Change alter the directory, and writes the
// file once; returns the exit status of a success.
int ChangeDirectory(const TArgs &Args, const TCliSession::TChange &Change,
                    const QString &Prompt = QStringLiteral("Введите пароль:"));

// Asks for a new master password twice with the program's rules (Windows-1251 only for a file
// of version 1, at least four characters, both entries equal); throws a failure with the
// program's message.
QString AskNewMasterPassword(TPasswordInput &Input, const QString &FirstPrompt, int Format);

// The value of --format: 1 (compatible protection) or 2 (strong), Default when absent.
int FormatOption(const TArgs &Args, int Default);
