#pragma once
// The road from a source file to its tree, shared by the window and keyfold-cli: the file read
// and its format found, a CSV file's table and its header's layout (known, or mapped by the
// user), then the tree of groups and records. A .psw source is read by the caller, which asks
// its password.
#include "exchange/csv_import.h"
#include <QByteArray>

struct TSourceFile {
    QString FileName;
    TImportFormat Format = TImportFormat::Auto;
    QByteArray Bytes;
    TCsvTable Table;                  // CSV only
    std::optional<TCsvLayout> Layout; // CSV only: a known header, else the user's mapping
};

// "auto", "csv", "keepass-xml", "psw"; nullopt for another word.
std::optional<TImportFormat> ImportFormatNamed(const QString &Name);

// Reads FileName (bounded by MaxImportBytes) and finds its format unless Requested names one;
// a CSV file is parsed and its header recognised. EImportError, naming the line where one
// applies, for a source that cannot be read.
TSourceFile OpenSourceFile(const QString &FileName, TImportFormat Requested = TImportFormat::Auto);

// The tree of a CSV file (its Layout set) or a KeePass XML file. EImportError when the file is
// not what it claims, or holds no group and no record.
TImportSource ReadSource(const TSourceFile &File);
