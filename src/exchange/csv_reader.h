#pragma once
// CSV text as RFC 4180 reads it: fields separated by a comma, semicolon or tab (told from the
// first row), a quoted field may hold separators, doubled quotes and line breaks; rows end
// with LF, CR LF or CR. Empty rows are passed over.
#include <QChar>
#include <QStringList>
#include <vector>

struct TCsvRow {
    int Line = 0; // the source line the row starts on (1-based)
    QStringList Fields;
};

struct TCsvTable {
    QChar Delimiter = u',';
    std::vector<TCsvRow> Rows;
};

// EImportError naming the line where a quoted field starts that never ends.
TCsvTable ParseCsv(QStringView Text);

// The separator the first row uses most (outside quotes): ',', ';' or '\t'; ',' when none.
QChar DetectDelimiter(QStringView Text);
