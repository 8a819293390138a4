/*
 * A binary search over the bytes of a sorted "HASH:COUNT" file. Open records the file size;
 * LineFrom moves from any byte offset to the start of the next line; CountHash narrows a byte
 * range by comparing the hash of the line found at each midpoint; Count first turns the password's
 * UTF-8 into upper-case hexadecimal SHA-1. Anything that is not such a line throws through
 * NotAList.
 */
#include "editing/breached_hashes.h"
#include <QCryptographicHash>
#include <stdexcept>

namespace {
constexpr int HashDigits = 40;
constexpr qint64 MaxLine = 256;

[[noreturn]] void NotAList() {
    throw std::runtime_error("The breached password list is not sorted HASH:COUNT lines");
}
} // namespace

bool TBreachedHashes::Open(const QString &FileName) {
    FFile.setFileName(FileName);
    if (!FFile.open(QIODevice::ReadOnly))
        return false;
    FSize = FFile.size();
    return true;
}

QByteArray TBreachedHashes::LineFrom(qint64 Pos, qint64 &Start) const {
    Start = Pos;
    // Seeking to Pos - 1 makes a Pos right after a newline read just "\n" and keep Start at Pos:
    // with "AB\n" at 0 to 2, Pos 3 reads the "\n" at 2 and Start becomes 3.
    if (Pos > 0) { // skip the rest of the line that Pos falls in
        if (!FFile.seek(Pos - 1))
            NotAList();
        const QByteArray Rest = FFile.readLine(MaxLine);
        // A rest without a newline is either the last line with no newline after it, so no line
        // starts past Pos, or a line longer than MaxLine.
        if (!Rest.endsWith('\n')) {
            if (!FFile.atEnd())
                NotAList(); // a line far longer than a hash and its count
            Start = FSize;
            return {};
        }
        Start = Pos - 1 + Rest.size();
    } else if (!FFile.seek(0)) {
        NotAList();
    }
    // At the end of the file this reads nothing, the empty line CountHash takes as no line.
    return FFile.readLine(MaxLine);
}

std::optional<long long> TBreachedHashes::Count(const QString &Password) const {
    return CountHash(
        QCryptographicHash::hash(Password.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

std::optional<long long> TBreachedHashes::CountHash(const QByteArray &Hash) const {
    // A line that holds the hash starts in [Low, High).
    qint64 Low = 0, High = FSize;
    while (Low < High) {
        const qint64 Mid = Low + (High - Low) / 2;
        qint64 Start = 0;
        const QByteArray Line = LineFrom(Mid, Start).trimmed();
        // A line starting at or past High lies outside the range, so the search keeps only [Low,
        // Mid).
        if (Start >= High || Line.isEmpty()) { // no line starts in [Mid, High)
            High = Mid;
            continue;
        }
        // Each line must have 40 digits and then a colon; anything else is not the list.
        if (Line.size() <= HashDigits || Line.at(HashDigits) != ':')
            NotAList();
        // Upper case on both sides lets a list in lower-case hexadecimal match; equal lengths make
        // the byte comparison below follow the sort order.
        const QByteArray LineHash = Line.left(HashDigits).toUpper();
        if (LineHash == Hash) {
            bool Ok = false;
            const long long N = Line.mid(HashDigits + 1).toLongLong(&Ok);
            if (!Ok)
                NotAList();
            return N;
        }
        if (LineHash < Hash)
            Low = FFile.pos();
        else
            High = Mid;
    }
    return std::nullopt;
}
