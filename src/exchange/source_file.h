#pragma once
// The source file of an import as bytes and as text: its size bounded, its format told by its
// content, its text decoded as spreadsheet programs save it.
#include "exchange/import_source.h"
#include <QByteArray>
#include <QString>

// The largest source read: a bigger file is refused before it is read.
constexpr qint64 MaxImportBytes = qint64(256) << 20;

// The whole file; EImportError when it cannot be read, is a folder or exceeds MaxImportBytes.
QByteArray ReadSourceFile(const QString &FileName);

// By content: a sealed Keyfold file, XML (the first character after a byte-order mark and
// blanks is '<'), or else CSV.
TImportFormat DetectFormat(const QByteArray &Bytes);

// The text of a CSV or XML source: UTF-8 with or without a byte-order mark, UTF-16 with one,
// otherwise Windows-1251. EImportError naming the line when the bytes hold a NUL (a binary
// file, not text).
QString DecodeSourceText(const QByteArray &Bytes);
