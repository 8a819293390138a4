/*
 * Builds an alphabet from the ticked character classes and turns random 32-bit words into unbiased
 * indexes by rejection. Passwords are drawn one character at a time through an injected index
 * function, with an optional callback after each character.
 */
#include "editing/password_generator.h"
#include <QRandomGenerator>
#include <limits>
#include <stdexcept>

QString BuildAlphabet(const TCharClasses &Classes) {
    QString Alphabet;
    if (Classes.Lower)
        Alphabet += QLatin1String(charclass::Lower);
    if (Classes.Upper)
        Alphabet += QLatin1String(charclass::Upper);
    if (Classes.Digits)
        Alphabet += QLatin1String(charclass::Digits);
    if (Classes.Special)
        Alphabet += QLatin1String(charclass::Special);
    return Alphabet;
}

quint32 UniformBelow(quint32 Bound, const std::function<quint32()> &Word) {
    if (Bound == 0)
        throw std::invalid_argument("Random bound must be positive");
    // 2^32 mod Bound words at the top are rejected; the rest split evenly among the results.
    const quint64 Span = quint64(std::numeric_limits<quint32>::max()) + 1;
    // Span is 2^32, held in 64 bits because it does not fit in quint32. For example, with Bound
    // 90: 2^32 mod 90 = 76, so Limit = 4294967220, the top 76 words are drawn again, and each
    // result has 47721858 words behind it. For a power-of-two Bound, Limit equals Span and nothing
    // is rejected.
    const quint64 Limit = Span - Span % Bound;
    for (;;) {
        const quint32 W = Word();
        // Limit is always more than half of Span, so more than half of all words are accepted and
        // the loop averages fewer than two draws.
        if (W < Limit)
            return W % Bound;
    }
}

quint32 SystemRandomBelow(quint32 Bound) {
    // QRandomGenerator::bounded() scales a word without rejection, which leaves a small bias.
    return UniformBelow(Bound, [] { return QRandomGenerator::system()->generate(); });
}

QString GeneratePassword(const QString &Alphabet, int Size, const TRandomBelow &Random,
                         const std::function<void()> &Step) {
    // The size is checked before the alphabet, so an oversized request throws even with an empty
    // alphabet. A size of zero or less returns before the alphabet is looked at.
    if (Size > MaxPasswordSize)
        throw std::invalid_argument("Password size is too large");
    if (Size <= 0)
        return {};
    if (Alphabet.isEmpty())
        throw std::invalid_argument("No characters to make a password from");
    QString Password;
    Password.reserve(Size);
    for (int i = 0; i < Size; ++i) {
        const quint32 K = Random(quint32(Alphabet.size()));
        // This guards against an index function that returns a value outside 0 .. size - 1.
        if (K >= quint32(Alphabet.size()))
            throw std::out_of_range("Random index out of range");
        Password += Alphabet.at(qsizetype(K));
        if (Step)
            Step();
    }
    return Password;
}
