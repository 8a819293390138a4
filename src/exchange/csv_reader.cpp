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

namespace {

// Reads the fields of a CSV text row by row, appending whole runs of plain characters.
class TCsvParser {
public:
    TCsvParser(QStringView Text, QChar Delimiter)
        : P(Text.data()), Size(Text.size()), Delimiter(Delimiter) {}

    void Parse(std::vector<TCsvRow> &Rows) {
        while (I < Size) {
            TCsvRow Row{Line, {}};
            bool Blank = true; // an empty line: one empty field, not quoted
            for (;;) {
                bool Quoted = false;
                Row.Fields.push_back(Field(Quoted));
                Blank = Blank && !Quoted && Row.Fields.back().isEmpty();
                if (I < Size && P[I] == Delimiter) {
                    ++I;
                    Blank = false;
                    continue;
                }
                break;
            }
            if (I < Size) { // the row's line break
                I += P[I] == u'\r' && I + 1 < Size && P[I + 1] == u'\n' ? 2 : 1;
                ++Line;
            }
            if (!Blank)
                Rows.push_back(std::move(Row));
        }
    }

private:
    bool Ends(QChar C) const { return C == Delimiter || C == u'\n' || C == u'\r'; }

    // Up to the next separator or line break (not consumed).
    void AppendPlain(QString &Out) {
        const qsizetype From = I;
        while (I < Size && !Ends(P[I]))
            ++I;
        Out.append(P + From, I - From);
    }

    QString Field(bool &Quoted) {
        QString Out;
        if (I >= Size || P[I] != u'"') {
            AppendPlain(Out);
            return Out;
        }
        Quoted = true;
        const int Started = Line;
        ++I;
        for (;;) {
            const qsizetype From = I;
            while (I < Size && P[I] != u'"' && P[I] != u'\n' && P[I] != u'\r')
                ++I;
            Out.append(P + From, I - From);
            if (I >= Size)
                throw EImportError::AtLine(
                    Started, QStringLiteral("кавычка открыта и не закрыта до конца файла"));
            if (P[I] == u'"') {
                if (I + 1 < Size && P[I + 1] == u'"') {
                    Out += u'"';
                    I += 2;
                    continue;
                }
                ++I;
                break;
            }
            if (P[I] == u'\n' || !(I + 1 < Size && P[I + 1] == u'\n'))
                ++Line; // LF, or a CR alone; CR LF counts at its LF
            Out += P[I++];
        }
        AppendPlain(Out); // text after the closing quote is kept as it stands
        return Out;
    }

    const QChar *P;
    qsizetype Size;
    QChar Delimiter;
    qsizetype I = 0;
    int Line = 1;
};

} // namespace

TCsvTable ParseCsv(QStringView Text) {
    TCsvTable Table;
    Table.Delimiter = DetectDelimiter(Text);
    TCsvParser(Text, Table.Delimiter).Parse(Table.Rows);
    return Table;
}
