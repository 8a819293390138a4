/*
 * Loads an import source into memory within a size bound, tells its format from its first bytes
 * and decodes it to text. ReadSourceFile comes first, and DetectFormat and DecodeSourceText both
 * take the bytes it returns. Each failure is an EImportError, either with a message naming the
 * file or with a line number counted from the start of the data.
 */
#include "exchange/source_file.h"
#include "exchange/import_error.h"
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

QByteArray ReadSourceFile(const QString &FileName) {
    const QFileInfo Info(FileName);
    if (Info.isDir())
        throw EImportError(QStringLiteral("%1 — это папка, а не файл").arg(FileName));
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EImportError(QStringLiteral("Не удалось прочитать файл %1").arg(FileName));
    if (File.size() > MaxImportBytes)
        throw EImportError(QStringLiteral("Файл %1 слишком велик для импорта: %2 МБ, "
                                          "а можно не больше %3 МБ")
                               .arg(FileName)
                               .arg(File.size() >> 20)
                               .arg(MaxImportBytes >> 20));
    // Asking for one byte past the limit lets the next check see a larger file; a read of exactly
    // MaxImportBytes would hide the excess.
    QByteArray Bytes = File.read(MaxImportBytes + 1);
    if (File.error() != QFileDevice::NoError)
        throw EImportError(QStringLiteral("Не удалось прочитать файл %1").arg(FileName));
    if (Bytes.size() > MaxImportBytes) // a file that grew while it was read
        throw EImportError(QStringLiteral("Файл %1 слишком велик для импорта").arg(FileName));
    return Bytes;
}

TImportFormat DetectFormat(const QByteArray &Bytes) {
    // The sealed format's marker is checked on the raw bytes, before any byte-order mark is
    // skipped.
    if (Bytes.startsWith("kxml"))
        return TImportFormat::Psw;
    QByteArrayView Rest(Bytes);
    if (Rest.startsWith("\xEF\xBB\xBF"))
        Rest = Rest.sliced(3);
    qsizetype I = 0;
    while (I < Rest.size() &&
           (Rest[I] == ' ' || Rest[I] == '\t' || Rest[I] == '\r' || Rest[I] == '\n'))
        ++I;
    // An empty file, or one holding only blanks, is taken as CSV.
    return I < Rest.size() && Rest[I] == '<' ? TImportFormat::KeePassXml : TImportFormat::Csv;
}

namespace {
int LineOf(QByteArrayView Bytes, qsizetype At) {
    return int(Bytes.first(At).count('\n')) + 1;
}
} // namespace

QString DecodeSourceText(const QByteArray &Bytes) {
    // Only UTF-16 is told by its mark; the two mark bytes are dropped before decoding.
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder Decoder(Bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        QString Text = Decoder.decode(QByteArrayView(Bytes).sliced(2));
        // A decoded U+0000 counts as binary data, as a raw NUL byte does in the 8-bit path; its
        // line is counted in the decoded text.
        const qsizetype Nul = Text.indexOf(QChar(0));
        if (Decoder.hasError() || Nul >= 0)
            throw EImportError::AtLine(Nul >= 0 ? int(QStringView(Text).first(Nul).count(u'\n')) + 1
                                                : 1,
                                       QStringLiteral("файл не похож на текст (двоичные данные)"));
        return Text;
    }
    // UTF-16 text is full of zero bytes, so this check comes only after the UTF-16 branch has
    // returned.
    if (const qsizetype Nul = Bytes.indexOf('\0'); Nul >= 0)
        throw EImportError::AtLine(LineOf(Bytes, Nul),
                                   QStringLiteral("файл не похож на текст (двоичные данные)"));
    QByteArrayView Body(Bytes);
    if (Body.startsWith("\xEF\xBB\xBF"))
        Body = Body.sliced(3);
    // Stateless, so a sequence cut off at the end counts as an error here instead of being held
    // for a later call, and any such error sends the text to Windows-1251.
    QStringDecoder Utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString Text = Utf8.decode(Body);
    if (!Utf8.hasError())
        return Text;
    // The fallback's result is returned without checking for decoding errors.
    QStringDecoder Cp1251("windows-1251");
    return Cp1251.decode(Body);
}
