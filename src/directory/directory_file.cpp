/*
 * Loads and saves the sealed directory file as single calls. A load reads the file into a
 * kXMLReader, unseals it with a password or a kept key, decompresses it, converts it from
 * Windows-1251 and reads it into the model. A save builds the Windows-1251 document, or takes it
 * from the save cache, then compresses it, seals it and writes it. Both LoadDirectory overloads
 * share one Load template and differ only in how they unseal and which key they leave in the
 * result. The key helpers read the seal header, derive keys from the password's bytes and wipe
 * those bytes once the key exists.
 */
#include "directory/directory_file.h"
#include "container/file_io.h"
#include "container/strong_seal.h"
#include "directory/document_encoding.h"
#include "directory/file_guard.h"
#include "directory/secret_text.h"
#include "directory/write_lock.h"
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <new>

namespace {

// The file name in the local 8-bit encoding, the form the container's path-based calls take.
std::string LocalPath(const QString &FileName) {
    return QFile::encodeName(FileName).toStdString();
}

// Maps the container's unseal result onto the load outcome; WrongPassword, and any value not
// listed, ends at WrongPassword.
TLoadOutcome Outcome(TUnsealResult Result) {
    switch (Result) {
    case TUnsealResult::Unsealed:
        return TLoadOutcome::Loaded;
    case TUnsealResult::NotSealed:
        return TLoadOutcome::NotSealed;
    case TUnsealResult::UnknownVersion:
        return TLoadOutcome::UnknownVersion;
    case TUnsealResult::WrongPassword:
        break;
    }
    return TLoadOutcome::WrongPassword;
}

} // namespace

namespace {

// Reads the file, unseals it with Unseal(Reader, Result) and reads the directory into Model.
template <typename TUnseal>
TLoadResult Load(const QString &FileName, TDirectoryModel &Model, IProgress *Progress,
                 const TUnseal &Unseal) {
    try {
        kXMLReader Reader;
        // A file that cannot be read is Unreadable, with no geometry and an empty key.
        if (!Reader.Create(LocalPath(FileName)))
            return {TLoadOutcome::Unreadable, std::nullopt, {}};
        TLoadResult Result;
        // The unseal callback may fill Result.Key before the outcome is known, so the key travels
        // with the result.
        Result.Outcome = Outcome(Unseal(Reader, Result));
        if (Result.Outcome != TLoadOutcome::Loaded)
            return Result;
        // Decompression runs only after a successful unseal; the data is then moved into the
        // document read rather than copied.
        Reader.Decompress();
        Result.Geometry = ReadDocumentBytes(std::move(Reader.Data), Model, Progress);
        return Result;
    } catch (const std::bad_alloc &) {
        throw ETooLargeError(); // what was read is released on the way out
    }
}

} // namespace

TLoadResult LoadDirectory(const QString &FileName, const QString &Password, TDirectoryModel &Model,
                          IProgress *Progress, const TSealKey *Known) {
    return Load(FileName, Model, Progress, [&](kXMLReader &Reader, TLoadResult &Result) {
        // The known key goes into Result.Key, which Unseal takes together with the password's
        // bytes. Those bytes are in the form the file's seal version asks for: UTF-8 for version
        // 2, Windows-1251 for any other version.
        if (Known)
            Result.Key = *Known;
        return Reader.Unseal(PasswordBytes(Password, Reader.SealVersion() == 2 ? 2 : 1),
                             Result.Key);
    });
}

TLoadResult LoadDirectory(const QString &FileName, const TSealKey &Key, TDirectoryModel &Model,
                          IProgress *Progress) {
    return Load(FileName, Model, Progress, [&](kXMLReader &Reader, TLoadResult &Result) {
        // Result.Key is set only when Key actually opens the file, so a failed load returns an
        // empty key.
        const TUnsealResult Unsealed = Reader.UnsealWithKey(Key);
        if (Unsealed == TUnsealResult::Unsealed)
            Result.Key = Key;
        return Unsealed;
    });
}

// Reads no more than StrongHeaderSize bytes. A file that cannot be opened gives Version 0, and
// only for version 2 are the cost and salt taken from the strong header.
TSealInfo ReadSealInfo(const QString &FileName) {
    QFile File(FileName);
    TSealInfo Info;
    if (!File.open(QIODevice::ReadOnly))
        return Info;
    const QByteArray Head = File.read(StrongHeaderSize);
    kXMLReader Reader;
    Reader.CreateFromData(Head.toStdString());
    Info.Version = Reader.SealVersion();
    if (Info.Version == 2) {
        const TStrongHeader Header = ReadStrongHeader(Reader.Data);
        Info.Cost = Header.Cost;
        Info.Salt = Header.Salt;
    }
    return Info;
}

TSealKey FileKey(const QString &Password, const TSealInfo &Info) {
    // Any version other than 1 or 2 gives a default key; for the others the password bytes are
    // wiped as soon as the key is made.
    if (Info.Version != 1 && Info.Version != 2)
        return {};
    std::string Bytes = PasswordBytes(Password, Info.Version);
    TSealKey Key = Info.Version == 2 ? TSealKey::Strong(Bytes, Info.Cost, Info.Salt)
                                     : TSealKey::Compatible(Bytes);
    WipeBytes(Bytes);
    return Key;
}

// Example: twice the default memory at the default number of passes gives 2.0, and the default
// cost gives 1.0.
double KdfWorkFactor(const TKdfCost &Cost) {
    return double(Cost.MemLimit) * Cost.OpsLimit /
           (double(DefaultKdfCost.MemLimit) * DefaultKdfCost.OpsLimit);
}

bool NeedsNewKey(const QString &FileName, const TSealKey &Key) {
    try {
        const TSealInfo Info = ReadSealInfo(FileName);
        // True only for a version-2 file when Key is of another version, or its cost or salt
        // differs from the header's.
        return Info.Version == 2 &&
               (Key.Version() != 2 || !(Key.Cost() == Info.Cost) || Key.Salt() != Info.Salt);
    } catch (const EKeyfoldError &) {
        return false; // refused by the load itself, at once
    }
}

std::optional<TWindowGeometry> ReadDocumentBytes(std::string Document, TDirectoryModel &Model,
                                                 IProgress *Progress) {
    kXMLReader Reader;
    Document = FromWindows1251(Document); // the stored form is freed before the read
    Reader.CreateFromData(std::move(Document));
    return ReadDirectory(Reader, Model, Progress);
}

std::string DocumentBytes(const TDirectoryModel &Model, const TWindowGeometry &Geometry,
                          IProgress *Progress) {
    kXMLWriter Writer;
    // The header declares windows-1251 and the writer builds that encoding directly, so no UTF-8
    // text is converted afterwards.
    Writer.Create("windows-1251");
    WriteDirectory(Writer, Model, Geometry, Progress, TDocumentEncoding::Windows1251);
    return std::move(Writer.Text);
}

namespace {

void SealAndSave(const QString &FileName, const TSealKey &Key, std::string Compressed) {
    kXMLWriter Writer;
    Writer.Text = std::move(Compressed);
    Writer.Seal(Key);
    Writer.SaveToFile(LocalPath(FileName));
}

} // namespace

void SaveDocumentBytes(const QString &FileName, const QString &Password, std::string Document) {
    // The document is always sealed with a new version-1 key made from Password.
    SealAndSave(FileName, NewSealKey(Password, 1), CompressString(Document));
}

void SaveDirectory(const QString &FileName, const QString &Password, const TDirectoryModel &Model,
                   const TWindowGeometry &Geometry, IProgress *Progress, TSaveCache *Cache) {
    SaveDirectory(FileName, NewSealKey(Password, 1), Model, Geometry, Progress, Cache);
}

void SaveDirectory(const QString &FileName, const TSealKey &Key, const TDirectoryModel &Model,
                   const TWindowGeometry &Geometry, IProgress *Progress, TSaveCache *Cache) {
    // With a cache, parts unchanged since its last save are reused; without one, the whole
    // document is built and compressed again.
    if (Cache)
        SealAndSave(FileName, Key, Cache->CompressedDocument(Model, Geometry, Progress));
    else
        SealAndSave(FileName, Key, CompressString(DocumentBytes(Model, Geometry, Progress)));
}

bool IsWindows1251(const QString &Text) {
    // Checks whole code points (toUcs4), so a surrogate pair counts as one character; an empty
    // text gives true.
    for (char32_t C : Text.toUcs4())
        if (!IsWindows1251Char(C))
            return false;
    return true;
}

// The password's bytes are made in a buffer reserved whole beforehand, so that no grown and
// freed copy of them is left behind; the callers wipe them after use.
std::string PasswordBytes(const QString &Password) {
    std::string Bytes;
    Bytes.reserve(std::size_t(Password.size()) * 8); // "&#N;" at most, per UTF-16 unit
    AppendWindows1251(Bytes, Password);
    return Bytes;
}

std::string PasswordBytes(const QString &Password, int Format) {
    // Format 2 takes the UTF-8 bytes through a TSecretBytes holder; any other format, 1 included,
    // takes the Windows-1251 form.
    if (Format != 2)
        return PasswordBytes(Password);
    const TSecretBytes Utf8(Password.toUtf8());
    return std::string(Utf8.View());
}

TSealKey NewSealKey(const QString &Password, int Format) {
    std::string Bytes = PasswordBytes(Password, Format);
    // Format 2 gives a strong key and any other format a compatible one; the bytes are wiped
    // either way.
    TSealKey Key = Format == 2 ? TSealKey::Strong(Bytes) : TSealKey::Compatible(Bytes);
    WipeBytes(Bytes);
    return Key;
}

std::optional<TRestorableCopy> FindRestorableCopy(const QString &FileName,
                                                  const QString &Password) {
    // Copies are tried in the order SavedCopiesOf returns them, and the first one that loads with
    // Password into a scratch model wins. Any outcome other than Loaded, or an EKeyfoldError while
    // loading, moves on to the next copy.
    for (const std::string &Path : SavedCopiesOf(LocalPath(FileName))) {
        const QString Copy = QFile::decodeName(Path.c_str());
        TDirectoryModel Scratch;
        try {
            if (LoadDirectory(Copy, Password, Scratch).Outcome != TLoadOutcome::Loaded)
                continue;
        } catch (const EKeyfoldError &) {
            continue;
        }
        return TRestorableCopy{Copy, QFileInfo(Copy).lastModified()};
    }
    return std::nullopt;
}

void RestoreFromCopy(const QString &FileName, const QString &CopyPath) {
    // The lock is held for the whole restore so that no other write can interleave; LockForWrite
    // raises when the lock stays busy.
    TFileLock Lock(FileName);
    LockForWrite(Lock, FileName);
    RestoreFromCopy(LocalPath(FileName), LocalPath(CopyPath));
}

namespace {
// The shared first part of both messages: the file, the copy's path, and the copy's time formatted
// in the Russian locale.
QString CopyDescription(const QString &FileName, const TRestorableCopy &Copy) {
    return QStringLiteral("Файл %1 не открывается: похоже, его запись не завершилась. Рядом с "
                          "ним лежит полная копия его нового содержимого, %2, записанная %3, "
                          "и она открывается этим паролем.")
        .arg(FileName, Copy.Path,
             QLocale(QLocale::Russian).toString(Copy.Saved, "d MMMM yyyy, HH:mm:ss"));
}
} // namespace

QString RestoreQuestion(const QString &FileName, const TRestorableCopy &Copy) {
    return CopyDescription(FileName, Copy) +
           QStringLiteral("\n\nДа — восстановить файл из этой копии и открыть его.\nНет — не "
                          "трогать ни файл, ни копию.");
}

QString RestoreNote(const QString &FileName, const TRestorableCopy &Copy) {
    // The description's placeholders are already filled, so %1 and %2 here take the copy's path
    // and then the file name; the command therefore copies the copy over the file.
    return CopyDescription(FileName, Copy) +
           QStringLiteral("\nЧтобы восстановить файл, откройте его в окне Keyfold или "
                          "выполните: cp -- '%1' '%2'")
               .arg(Copy.Path, FileName);
}
