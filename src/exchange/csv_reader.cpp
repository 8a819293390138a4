#include "exchange/csv_reader.h"
#include "exchange/import_error.h"

QChar DetectDelimiter(QStringView Text) {
    int Comma = 0, Semicolon = 0, Tab = 0;
    bool Quoted = false;
    for (const QChar C : Text) {
        if (C == u'"')
            Quoted = !Quoted;
        else if (!Quoted && (C == u'\n' || C == u'\r'))
            break;
        else if (!Quoted)
            Comma += C == u',', Semicolon += C == u';', Tab += C == u'\t';
    }
    if (Tab > Comma && Tab >= Semicolon)
        return u'\t';
    return Semicolon > Comma ? u';' : u',';
}

TCsvTable ParseCsv(QStringView Text) {
    TCsvTable Table;
    Table.Delimiter = DetectDelimiter(Text);
    const QChar Delimiter = Table.Delimiter;
    int Line = 1;
    TCsvRow Row{1, {}};
    QString Field;
    bool RowHasText = false; // anything but an empty line
    const auto EndField = [&] {
        Row.Fields.push_back(Field);
        Field.clear();
    };
    const auto EndRow = [&] {
        if (RowHasText) {
            EndField();
            Table.Rows.push_back(std::move(Row));
        }
        Row = TCsvRow{Line, {}};
        Field.clear();
        RowHasText = false;
    };
    const qsizetype Size = Text.size();
    qsizetype I = 0;
    while (I < Size) {
        const QChar C = Text[I];
        if (C == u'"' && Field.isEmpty()) {
            // A quoted field: up to the quote that is not doubled.
            const int Started = Line;
            RowHasText = true;
            ++I;
            for (;;) {
                if (I >= Size)
                    throw EImportError::AtLine(
                        Started, QStringLiteral("кавычка открыта и не закрыта до конца файла"));
                const QChar Q = Text[I];
                if (Q == u'"') {
                    if (I + 1 < Size && Text[I + 1] == u'"') {
                        Field += u'"';
                        I += 2;
                        continue;
                    }
                    ++I;
                    break;
                }
                if (Q == u'\n' || (Q == u'\r' && !(I + 1 < Size && Text[I + 1] == u'\n')))
                    ++Line;
                Field += Q;
                ++I;
            }
            continue;
        }
        if (C == Delimiter) {
            RowHasText = true;
            EndField();
            ++I;
            continue;
        }
        if (C == u'\r' || C == u'\n') {
            I += C == u'\r' && I + 1 < Size && Text[I + 1] == u'\n' ? 2 : 1;
            ++Line;
            EndRow();
            continue;
        }
        RowHasText = true;
        Field += C;
        ++I;
    }
    EndRow();
    return Table;
}
