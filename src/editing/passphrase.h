#pragma once
// Passphrases: words drawn uniformly and independently from a word list shipped with the
// program (the EFF's large list of 7776 English words), with the generator's cryptographic
// source, joined by a separator.
#include "editing/password_generator.h"

inline constexpr int DefaultPassphraseWords = 6;
inline constexpr int MaxPassphraseWords = 64;

struct TPassphraseOptions {
    int Words = DefaultPassphraseWords;
    QString Separator = QStringLiteral("-");
    bool Capitalize = false; // every word starts with a capital letter
};

// The shipped word list, read once.
const QStringList &PassphraseWords();

// A passphrase of Options.Words words of List. Throws std::invalid_argument for a count
// outside 1 .. MaxPassphraseWords or an empty list.
QString GeneratePassphrase(const TPassphraseOptions &Options,
                           const TRandomBelow &Random = SystemRandomBelow,
                           const QStringList &List = PassphraseWords());

// The entropy in bits of a choice made Count times, each uniform among Choices.
double ChoiceBits(int Count, qsizetype Choices);
