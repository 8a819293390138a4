#pragma once
// A local copy of the public list of breached passwords' SHA-1 hashes: sorted lines of
// "HASH:COUNT" (40 hexadecimal digits, a colon, a decimal count). The list is tens of
// gigabytes, so it is never read whole: each look-up is a binary search over the file's
// bytes, a few dozen short reads.
#include <QFile>
#include <QString>
#include <optional>

class TBreachedHashes {
public:
    // Opens the list; false when it cannot be read.
    bool Open(const QString &FileName);
    // How many times the password was seen in breaches; nullopt when it is not in the list.
    // Throws std::runtime_error when the file holds something other than such lines.
    std::optional<long long> Count(const QString &Password) const;
    // The same for a hash given as 40 hexadecimal digits in upper case.
    std::optional<long long> CountHash(const QByteArray &Hash) const;

private:
    // The first line starting at or after Pos (Pos itself at 0 or after a newline), with its
    // start; an empty line at the end of the file.
    QByteArray LineFrom(qint64 Pos, qint64 &Start) const;

    mutable QFile FFile; // read only through LineFrom, on one thread at a time
    qint64 FSize = 0;
};
