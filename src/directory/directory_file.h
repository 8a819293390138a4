#pragma once
// Load and save of a .psw file as one call each, without any dialog. Outcomes that the
// program turns into messages are returned; damage raises the container's exceptions.
#include "directory/directory_document.h"
#include "directory/save_cache.h"
#include <QDateTime>
#include <QString>

enum class TLoadOutcome {
    Loaded,
    Unreadable,     // "Не удалось прочитать файл <name>"
    NotSealed,      // reported as a wrong password
    UnknownVersion, // "Неизвестный формат файла!", then a wrong password
    WrongPassword,
};

struct TLoadResult {
    TLoadOutcome Outcome = TLoadOutcome::Unreadable;
    std::optional<TWindowGeometry> Geometry; // when the document carried one
    // When loaded, the key that seals the file again in its own version (for version 2 the
    // derived key with the file's salt and cost): saves use it and never derive again.
    TSealKey Key;
};

// file -> unseal -> decompress -> from Windows-1251 -> read into the empty Model.
// On an exception the nodes read so far stay in Model. A file declaring a text longer than
// MaxTextLength, or memory running out on the way, raises ETooLargeError. Besides the
// model, the load holds at most about 4 times the text at once.

// Known: a key the file may have been sealed with (the one read before); a version-2 file of
// its salt and cost opens with it without a new derivation.
TLoadResult LoadDirectory(const QString &FileName, const QString &Password, TDirectoryModel &Model,
                          IProgress *Progress = nullptr, const TSealKey *Known = nullptr);
// The same with a key made beforehand (FileKey below, or the open file's own key): no
// derivation happens here. A file not sealed with Key is a wrong password.
TLoadResult LoadDirectory(const QString &FileName, const TSealKey &Key, TDirectoryModel &Model,
                          IProgress *Progress = nullptr);

// What opening a file will ask of a password: the version of its seal (0 when it is not a
// sealed file or cannot be read, 3 or more when unknown) and, for version 2, the cost and salt
// of its key. Reads only the header; a version-2 header out of bounds raises EProtectionError.
struct TSealInfo {
    int Version = 0;
    TKdfCost Cost;
    TKdfSalt Salt{};
};
TSealInfo ReadSealInfo(const QString &FileName);
// The key Password makes for a file of Info: for version 2 the Argon2id derivation at the
// file's cost (the slow part of an open: run it off the user-interface thread), for version 1
// its first 16 bytes. A version other than 1 or 2 gives no key.
TSealKey FileKey(const QString &Password, const TSealInfo &Info);
// The work of deriving a key at Cost against that of new keys (memory times passes).
double KdfWorkFactor(const TKdfCost &Cost);
// Whether opening FileName with Password would derive a key anew rather than use Key: a
// version-2 file whose salt or cost differ from Key's (the password was changed).
bool NeedsNewKey(const QString &FileName, const TSealKey &Key);

// Model and geometry -> document -> to Windows-1251 -> compress -> seal -> atomic save.
// Raises EInOutError when the file cannot be written (the old file is then untouched).
// With the Cache of the open file, what did not change since its last save is not built or
// compressed again; the file holds the same document (in a stream of smaller chunks).
void SaveDirectory(const QString &FileName, const QString &Password, const TDirectoryModel &Model,
                   const TWindowGeometry &Geometry, IProgress *Progress = nullptr,
                   TSaveCache *Cache = nullptr);
// The same sealed with a kept key, in its version (1 or 2).
void SaveDirectory(const QString &FileName, const TSealKey &Key, const TDirectoryModel &Model,
                   const TWindowGeometry &Geometry, IProgress *Progress = nullptr,
                   TSaveCache *Cache = nullptr);

// The read after the file is opened: the document as the file stores it (Windows-1251,
// references "&#N;" included) into the empty Model; returns the stored geometry. Raises as
// ReadDirectory does.
std::optional<TWindowGeometry> ReadDocumentBytes(std::string Document, TDirectoryModel &Model,
                                                 IProgress *Progress = nullptr);

// The two halves of a save: the document as the file stores it (Windows-1251), and that
// document compressed, sealed and written over FileName atomically.
std::string DocumentBytes(const TDirectoryModel &Model, const TWindowGeometry &Geometry,
                          IProgress *Progress = nullptr);
void SaveDocumentBytes(const QString &FileName, const QString &Password, std::string Document);

// A master password's key bytes: its Windows-1251 form. IsWindows1251 tells whether every
// character has one (a password that does not could never be typed back); the bytes of a
// character without one are its reference "&#N;", as in the document.
bool IsWindows1251(const QString &Text);
std::string PasswordBytes(const QString &Password);
// The password's bytes in a file of Format: as above for version 1, UTF-8 for version 2.
std::string PasswordBytes(const QString &Password, int Format);

// The key of a new file, or of a new password, in Format 1 or 2. Version 2 derives it with a
// fresh salt at the default cost (about half a second); EProtectionError when it cannot.
TSealKey NewSealKey(const QString &Password, int Format);

// A complete copy of a file's newest content that a write in place left beside it when it
// could not finish (file_io.h), and that opens with the password: what the window offers and
// keyfold-cli names when the file itself does not open.
struct TRestorableCopy {
    QString Path;
    QDateTime Saved; // when the copy was written
};
// The newest such copy of FileName that opens with Password, if any.
std::optional<TRestorableCopy> FindRestorableCopy(const QString &FileName, const QString &Password);
// Under the file's lock, puts the copy's content in place of FileName and removes the copy.
// Raises EFileBusy when the lock stays busy, EInOutError when the write fails.
void RestoreFromCopy(const QString &FileName, const QString &CopyPath);
// The question (window) or the note (keyfold-cli, which names the command that restores).
QString RestoreQuestion(const QString &FileName, const TRestorableCopy &Copy);
QString RestoreNote(const QString &FileName, const TRestorableCopy &Copy);
