#include "editing/passphrase.h"
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

TEST(Passphrase, TheShippedListHas7776DistinctWords) {
    const QStringList &Words = PassphraseWords();
    ASSERT_EQ(Words.size(), 7776);
    EXPECT_EQ(QSet<QString>(Words.begin(), Words.end()).size(), 7776);
    EXPECT_EQ(Words.first(), QStringLiteral("abacus"));
    EXPECT_EQ(Words.last(), QStringLiteral("zoom"));
    for (const QString &Word : Words)
        ASSERT_FALSE(Word.contains(QLatin1Char('\t')) || Word.trimmed() != Word)
            << qPrintable(Word);
    EXPECT_NEAR(ChoiceBits(6, Words.size()), 77.5, 0.1);
}

TEST(Passphrase, WordCountSeparatorAndCapitals) {
    const QStringList &Words = PassphraseWords();
    const QSet<QString> Known(Words.begin(), Words.end());
    const struct {
        int Count;
        const char *Separator;
        bool Capitalize;
    } Cases[] = {{6, "-", false}, {1, "-", false}, {4, " ", true}, {8, "::", false}, {3, "", true}};
    for (const auto &C : Cases) {
        const QString Separator = QString::fromUtf8(C.Separator);
        const QString Phrase = GeneratePassphrase({C.Count, Separator, C.Capitalize});
        if (Separator.isEmpty()) {
            EXPECT_TRUE(Phrase.at(0).isUpper());
            continue;
        }
        // "drop-down" and the like hold a hyphen of their own: count words by a fixed source.
        int Drawn = 0;
        const QString Fixed = GeneratePassphrase({C.Count, Separator, C.Capitalize},
                                                 [&Drawn](quint32) { return quint32(Drawn++); });
        QStringList Expected = Words.mid(0, C.Count);
        if (C.Capitalize)
            for (QString &W : Expected)
                W[0] = W[0].toUpper();
        EXPECT_EQ(Fixed, Expected.join(Separator));
        const QStringList Parts = Phrase.split(Separator);
        if (Separator != QLatin1String("-")) {
            ASSERT_EQ(Parts.size(), C.Count) << qPrintable(Phrase);
            for (const QString &Part : Parts) {
                EXPECT_TRUE(Known.contains(Part.toLower())) << qPrintable(Part);
                EXPECT_EQ(Part.at(0).isUpper(), C.Capitalize) << qPrintable(Part);
            }
        }
    }
    EXPECT_THROW(GeneratePassphrase({0, "-", false}), std::invalid_argument);
    EXPECT_THROW(GeneratePassphrase({MaxPassphraseWords + 1, "-", false}), std::invalid_argument);
    EXPECT_THROW(GeneratePassphrase({6, "-", false}, SystemRandomBelow, {}), std::invalid_argument);
    EXPECT_THROW(GeneratePassphrase({1, "-", false}, [](quint32 Bound) { return Bound; }),
                 std::out_of_range);
}

namespace {
// Pearson's chi-square of the words of 40 000 passphrases of 6 words (240 000 draws, about
// 31 a word) against the uniform expectation over the list.
double ChiSquare(const TRandomBelow &Random) {
    const QStringList &Words = PassphraseWords();
    QHash<QString, int> Index;
    for (int I = 0; I < Words.size(); ++I)
        Index.insert(Words[I], I);
    std::vector<int> Counts(std::size_t(Words.size()), 0);
    // A separator no word holds, so the phrase splits back into its words.
    for (int I = 0; I < 40000; ++I)
        for (const QString &Word : GeneratePassphrase({6, " ", false}, Random).split(' '))
            ++Counts[std::size_t(Index.value(Word))];
    const double Expected = 240000.0 / double(Words.size());
    double Sum = 0;
    for (int C : Counts)
        Sum += (C - Expected) * (C - Expected) / Expected;
    return Sum;
}
// 7775 degrees of freedom: mean 7775, standard deviation about 125; six deviations above.
constexpr double ChiSquareThreshold = 7775 + 6 * 125;
} // namespace

TEST(Passphrase, WordsAreChosenUniformly) {
    EXPECT_LT(ChiSquare(SystemRandomBelow), ChiSquareThreshold);
    std::mt19937 Words(20261213);
    EXPECT_LT(ChiSquare([&](quint32 Bound) { return UniformBelow(Bound, std::ref(Words)); }),
              ChiSquareThreshold);
    // A source that never reaches the last tenth of the list fails the same statistic.
    EXPECT_GT(
        ChiSquare([&](quint32 Bound) { return UniformBelow(Bound - Bound / 10, std::ref(Words)); }),
        ChiSquareThreshold);
}
