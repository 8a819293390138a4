/*
 * Turns the directory into bytes for other programs and stores them on disk. ExportBytes picks the
 * encoder by format, with Text falling through to the program's own document text; WriteExportFile
 * then writes those bytes through QSaveFile. SameFile lets a caller refuse a target that resolves
 * to the open password file.
 */
#include "exchange/export.h"
#include "exchange/keepass_xml.h"
#include <QFileInfo>
#include <QSaveFile>

std::optional<TExportFormat> ExportFormatNamed(const QString &Name) {
    if (Name == QLatin1String("text"))
        return TExportFormat::Text;
    if (Name == QLatin1String("csv"))
        return TExportFormat::Csv;
    if (Name == QLatin1String("keepass-xml"))
        return TExportFormat::KeePassXml;
    return std::nullopt;
}

QByteArray DocumentTextUtf8(const TDirectoryModel &Model, const TWindowGeometry &Geometry) {
    kXMLWriter Writer;
    Writer.Create("UTF-8"); // the text below is written in UTF-8, and so it says
    WriteDirectory(Writer, Model, Geometry, nullptr, TDocumentEncoding::Utf8);
    return QByteArray::fromStdString(Writer.Text);
}

namespace {
// Doubling each quote keeps a value with commas, quotes or line breaks as one field: a"b becomes
// "a""b".
void AppendField(QString &Out, QStringView Value) {
    Out += u'"';
    for (const QChar C : Value) {
        if (C == u'"')
            Out += u'"';
        Out += C;
    }
    Out += u'"';
}
} // namespace

QByteArray WriteKeePassCsv(const TDirNode &Root) {
    QString Out =
        QStringLiteral("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n");
    // The first visitor pushes a group's name and the second pops it, so each record row gets the
    // path of the groups above it, e.g. Root/Mail/Work.
    QStringList Path{QStringLiteral("Root")};
    VisitSubtree(
        Root,
        [&](const TDirNode &Node) {
            if (!Node.IsRecord()) {
                Path << Node.Text;
                return;
            }
            const TPasswordRecord &R = *Node.Record;
            AppendField(Out, Path.join(u'/'));
            // The field order matches the header: Title, Username, Password, URL and Notes come
            // from Title, Login, Password, Link and Comment.
            for (const QString *Field : {&R.Title, &R.Login, &R.Password, &R.Link, &R.Comment}) {
                Out += u',';
                AppendField(Out, *Field);
            }
            Out += u'\n';
        },
        [&](const TDirNode &Node) {
            if (!Node.IsRecord())
                Path.removeLast();
        });
    return Out.toUtf8();
}

QByteArray ExportBytes(const TDirectoryModel &Model, const TWindowGeometry &Geometry,
                       TExportFormat Format, const QString &DatabaseName) {
    switch (Format) {
    case TExportFormat::Csv:
        return WriteKeePassCsv(Model.Root());
    case TExportFormat::KeePassXml:
        return WriteKeePassXml(Model.Root(), DatabaseName);
    case TExportFormat::Text:
        break;
    }
    return DocumentTextUtf8(Model, Geometry);
}

void WriteExportFile(const QString &FileName, const QByteArray &Bytes) {
    QSaveFile File(FileName);
    // The error is built only when thrown, so errorString describes the step that failed.
    const auto Failed = [&] {
        return EInOutError(QStringLiteral("Не удалось записать файл %1: %2")
                               .arg(FileName, File.errorString())
                               .toStdString());
    };
    if (!File.open(QIODevice::WriteOnly))
        throw Failed();
    // The temporary copy takes the old file's mode when it opens: owner-only before any byte.
    if (!File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw Failed();
    // A short write and a failed commit both throw; commit is the step that puts the file in
    // place.
    if (File.write(Bytes) != Bytes.size() || !File.commit())
        throw Failed();
}

bool SameFile(const QString &FileName, const QString &Sealed) {
    const QFileInfo A(FileName), B(Sealed);
    // canonicalFilePath resolves links and relative parts but is empty for a missing file, so both
    // files must exist or two missing names would match.
    return A.exists() && B.exists() && A.canonicalFilePath() == B.canonicalFilePath();
}
