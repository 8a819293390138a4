#include "directory/directory_file.h"
#include "directory/document_encoding.h"
#include <QFile>
#include <new>

namespace {

std::string LocalPath(const QString &FileName) {
    return QFile::encodeName(FileName).toStdString();
}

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

TLoadResult Load(const QString &FileName, const QString &Password, TDirectoryModel &Model,
                 IProgress *Progress) {
    kXMLReader Reader;
    if (!Reader.Create(LocalPath(FileName)))
        return {TLoadOutcome::Unreadable, std::nullopt, {}};
    TLoadResult Result;
    Result.Outcome = Outcome(
        Reader.Unseal(PasswordBytes(Password, Reader.SealVersion() == 2 ? 2 : 1), Result.Key));
    if (Result.Outcome != TLoadOutcome::Loaded)
        return Result;
    Reader.Decompress();
    Result.Geometry = ReadDocumentBytes(std::move(Reader.Data), Model, Progress);
    return Result;
}

} // namespace

TLoadResult LoadDirectory(const QString &FileName, const QString &Password, TDirectoryModel &Model,
                          IProgress *Progress) {
    try {
        return Load(FileName, Password, Model, Progress);
    } catch (const std::bad_alloc &) {
        throw ETooLargeError(); // what was read is released on the way out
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
    SealAndSave(FileName, NewSealKey(Password, 1), CompressString(Document));
}

void SaveDirectory(const QString &FileName, const QString &Password, const TDirectoryModel &Model,
                   const TWindowGeometry &Geometry, IProgress *Progress, TSaveCache *Cache) {
    SaveDirectory(FileName, NewSealKey(Password, 1), Model, Geometry, Progress, Cache);
}

void SaveDirectory(const QString &FileName, const TSealKey &Key, const TDirectoryModel &Model,
                   const TWindowGeometry &Geometry, IProgress *Progress, TSaveCache *Cache) {
    if (Cache)
        SealAndSave(FileName, Key, Cache->CompressedDocument(Model, Geometry, Progress));
    else
        SealAndSave(FileName, Key, CompressString(DocumentBytes(Model, Geometry, Progress)));
}

bool IsWindows1251(const QString &Text) {
    for (char32_t C : Text.toUcs4())
        if (!IsWindows1251Char(C))
            return false;
    return true;
}

std::string PasswordBytes(const QString &Password) {
    return ToWindows1251(Password.toStdString());
}

std::string PasswordBytes(const QString &Password, int Format) {
    return Format == 2 ? Password.toStdString() : PasswordBytes(Password);
}

TSealKey NewSealKey(const QString &Password, int Format) {
    return Format == 2 ? TSealKey::Strong(PasswordBytes(Password, 2))
                       : TSealKey::Compatible(PasswordBytes(Password, 1));
}
