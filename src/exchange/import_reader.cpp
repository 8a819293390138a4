/*
 * Opens import sources in two calls. OpenSourceFile reads the bytes, settles the format and, for
 * CSV, parses the table and matches its header; ReadSource then builds the tree from that result.
 * For a CSV whose header was not recognised, the caller fills Layout between the two calls.
 */
#include "exchange/import_reader.h"
#include "exchange/import_error.h"
#include "exchange/keepass_xml.h"
#include "exchange/source_file.h"

std::optional<TImportFormat> ImportFormatNamed(const QString &Name) {
    const std::pair<const char *, TImportFormat> Names[] = {
        {"auto", TImportFormat::Auto},
        {"csv", TImportFormat::Csv},
        {"keepass-xml", TImportFormat::KeePassXml},
        {"psw", TImportFormat::Psw},
    };
    for (const auto &[Word, Format] : Names)
        if (Name == QLatin1String(Word))
            return Format;
    return std::nullopt;
}

TSourceFile OpenSourceFile(const QString &FileName, TImportFormat Requested) {
    TSourceFile File;
    File.FileName = FileName;
    File.Bytes = ReadSourceFile(FileName);
    File.Format = Requested == TImportFormat::Auto ? DetectFormat(File.Bytes) : Requested;
    // The "kxml" signature is required whether the format was asked for or detected.
    if (File.Format == TImportFormat::Psw && !File.Bytes.startsWith("kxml"))
        throw EImportError(QStringLiteral("%1 — не файл паролей Keyfold").arg(FileName));
    if (File.Format != TImportFormat::Csv)
        return File;
    File.Table = ParseCsv(DecodeSourceText(File.Bytes));
    // ParseCsv drops blank rows, so a file of blank lines is refused here; below, Rows.front()
    // always exists.
    if (File.Table.Rows.empty())
        throw EImportError(QStringLiteral("Файл %1 пуст: в нём нет ни одной строки").arg(FileName));
    File.Layout = RecogniseHeader(File.Table.Rows.front().Fields);
    return File;
}

TImportSource ReadSource(const TSourceFile &File) {
    TImportSource Source;
    Source.Format = File.Format;
    if (File.Format == TImportFormat::KeePassXml) {
        Source.FormatName = QStringLiteral("KeePass 2 XML");
        ReadKeePassXml(File.Bytes, Source);
    } else {
        // A CSV source reaches here only with Layout filled; value() throws
        // std::bad_optional_access otherwise.
        const TCsvLayout &Layout = File.Layout.value();
        Source.FormatName = Layout.Name.isEmpty() ? QStringLiteral("CSV")
                                                  : QStringLiteral("CSV (%1)").arg(Layout.Name);
        BuildFromCsv(File.Table, Layout, Source);
    }
    if (Source.Records == 0 && Source.Groups == 0)
        throw EImportError(
            QStringLiteral("В файле %1 нет ни одной записи для импорта").arg(File.FileName));
    return Source;
}
