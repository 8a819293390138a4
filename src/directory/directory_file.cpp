#include "directory/directory_file.h"
#include "directory/document_encoding.h"
#include <QFile>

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

TLoadResult LoadDirectory(const QString &FileName, const QString &Password, TDirectoryModel &Model,
                          IProgress *Progress) {
    kXMLReader Reader;
    if (!Reader.Create(LocalPath(FileName)))
        return {TLoadOutcome::Unreadable, std::nullopt};
    const TLoadOutcome Unsealed = Outcome(Reader.Unseal(PasswordBytes(Password)));
    if (Unsealed != TLoadOutcome::Loaded)
        return {Unsealed, std::nullopt};
    Reader.Decompress();
    return {TLoadOutcome::Loaded, ReadDocumentBytes(std::move(Reader.Data), Model, Progress)};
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

void SealAndSave(const QString &FileName, const QString &Password, std::string Compressed) {
    kXMLWriter Writer;
    Writer.Text = std::move(Compressed);
    Writer.Seal(PasswordBytes(Password));
    Writer.SaveToFile(LocalPath(FileName));
}

} // namespace

void SaveDocumentBytes(const QString &FileName, const QString &Password, std::string Document) {
    SealAndSave(FileName, Password, CompressString(Document));
}

void SaveDirectory(const QString &FileName, const QString &Password, const TDirectoryModel &Model,
                   const TWindowGeometry &Geometry, IProgress *Progress, TSaveCache *Cache) {
    if (Cache)
        SealAndSave(FileName, Password, Cache->CompressedDocument(Model, Geometry, Progress));
    else
        SaveDocumentBytes(FileName, Password, DocumentBytes(Model, Geometry, Progress));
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
