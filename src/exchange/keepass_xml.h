#pragma once
// KeePass 2 XML, as KeePass and KeePassXC export it, both ways. Reading: the database's root
// group is not repeated as a level, its groups become groups, each entry a record (Title,
// UserName, Password, URL, Notes; any other string field is appended to the comment as
// "Name: value"); the recycle bin and the entries' histories are left out. Writing: every
// group and record, well-formed, for KeePassXC's own importer.
#include "exchange/import_source.h"
#include <QByteArray>

// EImportError naming the line for text that is not XML, XML that is not KeePass XML, or
// values KeePass left encrypted.
void ReadKeePassXml(const QByteArray &Bytes, TImportSource &Source);

// The document of the directory under Root (its top-level groups under a root group named
// DatabaseName). EImportError (naming the record) for a text that XML cannot carry: a control
// character other than TAB, LF and CR.
QByteArray WriteKeePassXml(const TDirNode &Root, const QString &DatabaseName);
