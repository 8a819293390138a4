#pragma once
// The directory written for other programs: the program's own document text (UTF-8), CSV in
// KeePassXC's column layout, or KeePass 2 XML. Every password stands in plain text; files
// are written owner-only.
#include "directory/directory_document.h"
#include <QByteArray>
#include <optional>

enum class TExportFormat { Text, Csv, KeePassXml };

// "text", "csv", "keepass-xml"; nullopt for another word.
std::optional<TExportFormat> ExportFormatNamed(const QString &Name);

// The document text as a save would build it, in UTF-8 and saying so.
QByteArray DocumentTextUtf8(const TDirectoryModel &Model, const TWindowGeometry &Geometry);

// "Group","Title","Username","Password","URL","Notes": every field quoted, quotes doubled;
// the group path from the database's root group "Root" down, names joined by "/".
QByteArray WriteKeePassCsv(const TDirNode &Root);

// The bytes of Model in Format; DatabaseName names the KeePass database.
QByteArray ExportBytes(const TDirectoryModel &Model, const TWindowGeometry &Geometry,
                       TExportFormat Format, const QString &DatabaseName);

// Whether an export to FileName would write over the password file Sealed itself (the same
// file under any name).
bool SameFile(const QString &FileName, const QString &Sealed);

// Writes Bytes to FileName through a temporary file renamed over it, readable and writable by
// the owner only (0600) whatever the umask or the mode of a file it replaces. EInOutError
// naming the file when it cannot.
void WriteExportFile(const QString &FileName, const QByteArray &Bytes);
