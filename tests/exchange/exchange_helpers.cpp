/*
 * Turns an imported tree into the one-line-per-node list the exchange tests compare, and builds an
 * import source from CSV bytes. Describe keeps the current group path as a stack that
 * VisitSubtree's enter callback pushes and its leave callback pops. CsvSource decodes, parses,
 * takes a layout from the first row and reads the source.
 */
#include "exchange_helpers.h"
#include "exchange/import_reader.h"
#include "exchange/source_file.h"

QStringList Describe(const TDirNode &Root) {
    QStringList Lines;
    QStringList Path;
    VisitSubtree(
        Root,
        [&](const TDirNode &Node) {
            const QString Prefix = Path.isEmpty() ? QString() : Path.join(u'/') + u'/';
            if (!Node.IsRecord()) {
                Lines << Prefix + Node.Text + u'/';
                Path << Node.Text;
                return;
            }
            const TPasswordRecord &R = *Node.Record;
            QStringList Fields{Prefix + Node.Text, R.Link, R.Login, R.Password, R.Comment};
            Lines << Fields.join(u'|').replace(u'\n', QStringLiteral("\\n"));
        },
        [&](const TDirNode &Node) {
            // Only groups were pushed on entry, so only groups are popped, which keeps Path
            // matching the depth.
            if (!Node.IsRecord())
                Path.removeLast();
        });
    return Lines;
}

TImportSource CsvSource(const QByteArray &Text, const QString &Columns) {
    TSourceFile File;
    File.Format = TImportFormat::Csv;
    File.Table = ParseCsv(DecodeSourceText(Text));
    // The first row is the header. It is either recognised as a known program's, or mapped by the
    // user's words.
    File.Layout = Columns.isEmpty() ? RecogniseHeader(File.Table.Rows.front().Fields)
                                    : LayoutFromWords(Columns, File.Table.Rows.front().Fields);
    return ReadSource(File);
}
