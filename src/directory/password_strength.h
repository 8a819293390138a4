#pragma once
// How hard a password is to guess, as the zxcvbn estimator judges it: a score from 0 (very
// weak) to 4 (very strong) by the estimated number of guesses, and the time an attacker who
// holds the file needs for them offline. Only the first MaxEstimatedLength characters are
// judged, so that typing never waits for the estimator.
#include <QString>

inline constexpr int MaxEstimatedLength = 64;
// Guesses per second of an offline attack on a fast hash, the estimator's usual assumption.
inline constexpr double OfflineGuessesPerSecond = 1e10;

struct TStrength {
    int Score = 0;     // 0 .. 4
    double Bits = 0.0; // log2 of the estimated guesses
};

// Safe on any thread: the estimator keeps no state between calls.
TStrength EstimateStrength(const QString &Password);
// The score for an estimate of Bits: the estimator's bands of 10^3, 10^6, 10^8 and 10^10
// guesses.
int ScoreForBits(double Bits);

// "Очень слабый", "Слабый", "Средний", "Сильный", "Очень сильный".
QString StrengthWord(int Score);
// The offline guessing time of Bits as the user reads it: "менее секунды", "5 минут",
// "3 года", "более века".
QString GuessTimeText(double Bits);
// "Сильный, подбор офлайн: 3 года".
QString StrengthText(const TStrength &Strength);
