#include "editing/password_generator.h"
#include <array>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

TEST(PasswordGenerator, ClassStringsAndAlphabetOrder) {
    EXPECT_EQ(QString(charclass::Lower), "qwertyuiopasdfghjklzxcvbnm");
    EXPECT_EQ(QString(charclass::Upper), "QWERTYUIOPASDFGHJKLZXCVBNM");
    EXPECT_EQ(QString(charclass::Digits), "0123456789");
    const std::array<char, 28> Special = {
        0x7E, 0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28, 0x29, 0x5F, 0x2B, 0x7C,
        0x60, 0x2D, 0x3D, 0x5C, 0x2F, 0x3F, 0x27, 0x22, 0x3B, 0x3A, 0x5B, 0x5D, 0x7B, 0x7D};
    EXPECT_EQ(std::string(charclass::Special), std::string(Special.begin(), Special.end()));

    const QString L = charclass::Lower, U = charclass::Upper, D = charclass::Digits,
                  S = charclass::Special;
    struct Case {
        TCharClasses Classes;
        QString Expected;
    } Cases[] = {
        {{true, true, true, true}, L + U + D + S}, {{true, true, true, false}, L + U + D},
        {{false, false, true, true}, D + S},       {{true, false, true, false}, L + D},
        {{false, false, false, true}, S},          {{}, QString()},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(BuildAlphabet(C.Classes), C.Expected) << C.Expected.toStdString();
    const QString All = BuildAlphabet({true, true, true, true});
    EXPECT_EQ(All.size(), 90);
    for (QChar Ch : All)
        EXPECT_EQ(All.count(Ch), 1) << Ch.toLatin1();
}

TEST(PasswordGenerator, UniformBelowRejectsTheIncompleteTopBlock) {
    // 2^32 = 47721858 * 90 + 76: the top 76 words would favour the results 0 .. 75.
    const quint32 Limit = 4294967220u;
    std::deque<quint32> Words = {0xFFFFFFFFu, Limit, Limit - 1, 7};
    auto Next = [&] {
        const quint32 W = Words.front();
        Words.pop_front();
        return W;
    };
    EXPECT_EQ(UniformBelow(90, Next), 89u); // the last full block still maps onto every result
    EXPECT_EQ(Words.size(), 1u);
    EXPECT_EQ(UniformBelow(90, Next), 7u);
    EXPECT_EQ(UniformBelow(1, [] { return 0xFFFFFFFFu; }), 0u); // 2^32 is a multiple of 1
    EXPECT_THROW(UniformBelow(0, [] { return 0u; }), std::invalid_argument);
    for (int i = 0; i < 1000; ++i)
        ASSERT_LT(SystemRandomBelow(3), 3u);
}

TEST(PasswordGenerator, PasswordsTakeTheDrawnCharacters) {
    int Draws = 0, Steps = 0;
    auto Counting = [&](quint32 Bound) { return quint32(Draws++) % Bound; };
    auto Step = [&] { ++Steps; };

    EXPECT_EQ(GeneratePassword("abc", 5, Counting, Step), "abcab");
    EXPECT_EQ(Steps, 5);
    // Nothing to draw: empty results, the source is never asked.
    Draws = 0;
    EXPECT_EQ(GeneratePassword("abc", 0, Counting), "");
    EXPECT_EQ(GeneratePassword("abc", -3, Counting), "");
    EXPECT_EQ(GeneratePassword("", 0, Counting), "");
    EXPECT_THROW(GeneratePassword("", 4, Counting), std::invalid_argument);
    EXPECT_EQ(Draws, 0);
    // The size is bounded.
    EXPECT_EQ(GeneratePassword("x", MaxPasswordSize).size(), MaxPasswordSize);
    EXPECT_THROW(GeneratePassword("x", MaxPasswordSize + 1), std::invalid_argument);
    // A source that strays out of range is refused rather than indexed with.
    EXPECT_THROW(GeneratePassword("abc", 1, [](quint32 Bound) { return Bound; }),
                 std::out_of_range);
}

namespace {
// Pearson's chi-square of the characters of 10 000 passwords of 10 characters (100 000
// draws) against the uniform expectation over Alphabet.
double ChiSquare(const QString &Alphabet, const TRandomBelow &Random) {
    std::vector<int> Counts(size_t(Alphabet.size()), 0);
    for (int i = 0; i < 10000; ++i)
        for (QChar Ch : GeneratePassword(Alphabet, 10, Random))
            ++Counts[size_t(Alphabet.indexOf(Ch))];
    const double Expected = 100000.0 / double(Alphabet.size());
    double Sum = 0;
    for (int C : Counts)
        Sum += (C - Expected) * (C - Expected) / Expected;
    return Sum;
}

// 90 cells, 89 degrees of freedom. For a uniform source P(chi-square > 170) is about 5e-7,
// so the check fails by chance about once in two million runs. A byte taken modulo 90
// (76 results with three bytes behind them, 14 with two) averages about 1700.
constexpr double ChiSquareThreshold = 170.0;
} // namespace

TEST(PasswordGenerator, ChiSquareOverTheFullAlphabet) {
    const QString All = BuildAlphabet({true, true, true, true});
    ASSERT_EQ(All.size(), 90);
    EXPECT_LT(ChiSquare(All, SystemRandomBelow), ChiSquareThreshold);

    // The same statistic on fixed sources: rejection over good words passes, a byte taken
    // modulo the alphabet length (the classic biased draw) fails.
    std::mt19937 Words(20261212);
    EXPECT_LT(ChiSquare(All, [&](quint32 Bound) { return UniformBelow(Bound, std::ref(Words)); }),
              ChiSquareThreshold);
    auto ByteModulo = [&](quint32 Bound) { return quint32(Words() & 0xFF) % Bound; };
    EXPECT_GT(ChiSquare(All, ByteModulo), ChiSquareThreshold);
}
