/*
 * Reads the shipped word list into a static list on first use and draws passphrases from it. Each
 * word is picked independently through the injected index function, optionally given a capital
 * first letter, and the words are joined with the separator. ChoiceBits gives the entropy of such
 * a series of uniform picks.
 */
#include "editing/passphrase.h"
#include <QFile>
#include <cmath>
#include <stdexcept>

const QStringList &PassphraseWords() {
    // The lambda runs only once, on the first call, because it initialises a function-local
    // static. If the resource cannot be opened the list stays empty for the rest of the run, and
    // GeneratePassphrase then throws when it is given that default list.
    static const QStringList Words = [] {
        // Lines of "11111<TAB>abacus": the dice numbers, then the word.
        QFile File(QStringLiteral(":/wordlists/eff_large_wordlist.txt"));
        QStringList List;
        if (!File.open(QIODevice::ReadOnly))
            return List;
        for (const QByteArray &Line : File.readAll().split('\n')) {
            // When a line has no tab, indexOf returns -1 and mid(0) keeps the whole line.
            // trimmed() removes the '\r' of CRLF line ends, and blank lines, such as the one after
            // the final newline, are dropped.
            const QByteArray Word = Line.mid(Line.indexOf('\t') + 1).trimmed();
            if (!Word.isEmpty())
                List << QString::fromLatin1(Word);
        }
        return List;
    }();
    return Words;
}

QString GeneratePassphrase(const TPassphraseOptions &Options, const TRandomBelow &Random,
                           const QStringList &List) {
    if (Options.Words < 1 || Options.Words > MaxPassphraseWords)
        throw std::invalid_argument("Passphrase word count out of range");
    if (List.isEmpty())
        throw std::invalid_argument("No words to make a passphrase from");
    QStringList Chosen;
    for (int I = 0; I < Options.Words; ++I) {
        const quint32 K = Random(quint32(List.size()));
        // This rejects an index function that breaks its contract, so List.at is never given an
        // index past the end.
        if (K >= quint32(List.size()))
            throw std::out_of_range("Random index out of range");
        QString Word = List.at(qsizetype(K));
        if (Options.Capitalize && !Word.isEmpty())
            Word[0] = Word[0].toUpper();
        Chosen << Word;
    }
    return Chosen.join(Options.Separator);
}

double ChoiceBits(int Count, qsizetype Choices) {
    // For example, 6 words from 7776 give 6 × log2(7776) ≈ 6 × 12.925 ≈ 77.5 bits. A zero or
    // negative count, or no choices, gives 0.
    return Count > 0 && Choices > 0 ? Count * std::log2(double(Choices)) : 0.0;
}
