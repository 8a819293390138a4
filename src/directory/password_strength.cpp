/*
 * Scores a password with zxcvbn and renders the score and the estimated offline guessing time as
 * Russian text. EstimateStrength caps the input length and passes UTF-8 to ZxcvbnMatch, whose
 * result in bits feeds both ScoreForBits and GuessTimeText; StrengthText joins the word and the
 * time.
 */
#include "directory/password_strength.h"
#include <cmath>
#include <zxcvbn.h>

namespace {
// The estimator's thresholds, in guesses, between scores 0-1, 1-2, 2-3 and 3-4.
constexpr double ScoreGuesses[] = {1e3, 1e6, 1e8, 1e10};

// "1 год", "2 года", "5 лет": the Russian plural of a count.
QString Counted(long long N, const char *One, const char *Few, const char *Many) {
    // Numbers ending in 11-14 always take the Many form; otherwise the last digit picks: 1 gives
    // One, 2-4 Few, the rest Many. For example 21 gives "21 год", 12 gives "12 лет", 3 gives "3
    // года".
    const long long Tens = N % 100, Units = N % 10;
    const char *Word = Many;
    if (Tens < 11 || Tens > 14) {
        if (Units == 1)
            Word = One;
        else if (Units >= 2 && Units <= 4)
            Word = Few;
    }
    return QStringLiteral("%1 %2").arg(N).arg(QString::fromUtf8(Word));
}
} // namespace

int ScoreForBits(double Bits) {
    int Score = 0;
    for (double Guesses : ScoreGuesses)
        if (Bits >= std::log2(Guesses))
            ++Score;
    return Score;
}

TStrength EstimateStrength(const QString &Password) {
    if (Password.isEmpty())
        return {};
    qsizetype Length = qMin<qsizetype>(Password.size(), MaxEstimatedLength);
    // When the cut falls inside a surrogate pair, its high half is dropped too: Length - 1 is the
    // last unit kept.
    if (Length < Password.size() && Password.at(Length - 1).isHighSurrogate())
        --Length; // never half a character
    const QByteArray Utf8 = Password.left(Length).toUtf8();
    // The estimator reads a C string: a NUL inside the password ends it there.
    const double Bits = ZxcvbnMatch(Utf8.constData(), nullptr, nullptr);
    return {ScoreForBits(Bits), Bits};
}

QString StrengthWord(int Score) {
    static const char *const Words[] = {"Очень слабый", "Слабый", "Средний", "Сильный",
                                        "Очень сильный"};
    // Scores outside 0..4 are clamped, so a negative one shows the weakest word.
    return QString::fromUtf8(Words[qBound(0, Score, 4)]);
}

QString GuessTimeText(double Bits) {
    // 2^Bits guesses at 1e10 per second: 40 bits is about 110 seconds, which the minute band shows
    // as "1 минута".
    const double Seconds = std::exp2(Bits) / OfflineGuessesPerSecond;
    constexpr double Minute = 60, Hour = 60 * Minute, Day = 24 * Hour, Month = 30.44 * Day,
                     Year = 365.25 * Day;
    const auto In = [Seconds](double Unit) { return static_cast<long long>(Seconds / Unit); };
    if (Seconds < 1)
        return QStringLiteral("менее секунды");
    if (Seconds < Minute)
        return Counted(In(1), "секунда", "секунды", "секунд");
    if (Seconds < Hour)
        return Counted(In(Minute), "минута", "минуты", "минут");
    if (Seconds < Day)
        return Counted(In(Hour), "час", "часа", "часов");
    if (Seconds < Month)
        return Counted(In(Day), "день", "дня", "дней");
    if (Seconds < Year)
        return Counted(In(Month), "месяц", "месяца", "месяцев");
    if (Seconds < 100 * Year)
        return Counted(In(Year), "год", "года", "лет");
    return QStringLiteral("более века");
}

QString StrengthText(const TStrength &Strength) {
    return StrengthWord(Strength.Score) + QStringLiteral(", подбор офлайн: ") +
           GuessTimeText(Strength.Bits);
}
