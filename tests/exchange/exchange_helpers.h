#pragma once
// The exchange tests' view of a tree: one line per node, a group as "A/B/", a record as
// "A/B/Title|link|login|password|comment" with line breaks shown as "\n".
#include "directory/directory_model.h"
#include "exchange/import_source.h"
#include <QByteArray>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &Text, std::ostream *Out) {
    *Out << Text.toStdString();
}
inline void PrintTo(const QStringList &List, std::ostream *Out) {
    *Out << List.join(QStringLiteral(" ;; ")).toStdString();
}

QStringList Describe(const TDirNode &Root);

// Reads Text as a CSV file would be read (its own layout recognised, or Columns).
TImportSource CsvSource(const QByteArray &Text, const QString &Columns = {});
