/*
 * Checks the strength estimator: the score bands over a guess count in bits, the length limit
 * beyond which characters are ignored, and the Russian words and offline guess-time texts built
 * from the bits. Each test calls the estimator's free functions directly with fixed inputs.
 */
#include "directory/password_strength.h"
#include <cmath>
#include <gtest/gtest.h>

// The bands are the estimator's: fewer than 10^3 guesses is 0, then 10^6, 10^8 and 10^10.
TEST(PasswordStrength, ScoreBandsOfKnownPasswords) {
    // Each case pairs a password with the band its estimate must land in: common words and
    // keyboard runs stay at 0, while long mixed or multi-word passwords reach 4.
    const struct {
        const char *Password;
        int Score;
    } Cases[] = {
        {"password", 0},
        {"123456", 0},
        {"qwerty", 0},
        {"abcdefgh", 0},
        {"monkey12", 1},
        {"iloveyou2020", 1},
        {"Zxcv1234!", 1},
        {"Tr0ub4dour&3", 3},
        {"kX9#mQ2$vL", 4},
        {"rQ7#uW3!zP9@", 4},
        {"correcthorsebatterystaple", 4},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(EstimateStrength(QString::fromUtf8(C.Password)).Score, C.Score) << C.Password;
    // An empty password is not rejected: it scores 0 and carries zero bits.
    EXPECT_EQ(EstimateStrength(QString()).Score, 0);
    EXPECT_EQ(EstimateStrength(QString()).Bits, 0.0);
    // The band edges, in bits of guesses.
    EXPECT_EQ(ScoreForBits(std::log2(1e3) - 0.01), 0);
    // log2(1e3) is about 9.97 bits; exactly at that edge the score rises to 1, and 0.01 below it
    // stays 0, so each band includes its lower edge.
    EXPECT_EQ(ScoreForBits(std::log2(1e3)), 1);
    EXPECT_EQ(ScoreForBits(std::log2(1e10) - 0.01), 3);
    EXPECT_EQ(ScoreForBits(std::log2(1e10)), 4);
}

TEST(PasswordStrength, OnlyTheFirst64CharactersAreJudged) {
    const QString Head = QString(MaxEstimatedLength, QLatin1Char('a'));
    const QString Long = Head + QStringLiteral("kX9#mQ2$vLrQ7#uW3!zP9@");
    // Strong characters appended after the limit leave the bits unchanged, so only the head is
    // judged.
    EXPECT_EQ(EstimateStrength(Long).Bits, EstimateStrength(Head).Bits);
    // A character outside the basic plane is never cut in half at the limit.
    const QString Emoji = QString(MaxEstimatedLength - 1, QLatin1Char('a')) +
                          QString::fromUcs4(U"\U0001F600") + QStringLiteral("b");
    // The emoji is two UTF-16 units straddling the limit; the estimate equals that of the 'a's
    // alone, so the pair is dropped whole rather than cut in half.
    EXPECT_EQ(EstimateStrength(Emoji).Bits,
              EstimateStrength(QString(MaxEstimatedLength - 1, QLatin1Char('a'))).Bits);
}

TEST(PasswordStrength, WordsAndGuessTimes) {
    EXPECT_EQ(StrengthWord(0), QStringLiteral("Очень слабый"));
    EXPECT_EQ(StrengthWord(2), QStringLiteral("Средний"));
    EXPECT_EQ(StrengthWord(4), QStringLiteral("Очень сильный"));
    // A guess time in bits is log2 of the offline rate plus log2 of the seconds, so Bits(3) is how
    // many bits are guessed through in three seconds.
    const double Rate = std::log2(OfflineGuessesPerSecond);
    const auto Bits = [Rate](double Seconds) { return Rate + std::log2(Seconds); };
    const struct {
        double Seconds;
        const char *Text;
    } Cases[] = {
        {0.5, "менее секунды"}, {1, "1 секунда"},        {3, "3 секунды"},
        {11, "11 секунд"},      {21 * 60, "21 минута"},  {5 * 3600, "5 часов"},
        {22 * 86400, "22 дня"}, {2 * 2.7e6, "2 месяца"}, {12 * 3.16e7, "12 лет"},
        {1e12, "более века"},
    };
    // The added 1e-9 keeps each case just above its boundary despite rounding in log2; the cases
    // cover each unit and its plural forms.
    for (const auto &C : Cases)
        EXPECT_EQ(GuessTimeText(Bits(C.Seconds) + 1e-9), QString::fromUtf8(C.Text)) << C.Text;
    // StrengthText joins the score's word with the guess time.
    EXPECT_EQ(StrengthText({3, Bits(3 * 3.16e7)}),
              QStringLiteral("Сильный, подбор офлайн: 3 года"));
}
