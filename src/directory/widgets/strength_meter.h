#pragma once
// The strength of a password being chosen, shown as the user types: a bar of five steps in
// the colour of the score and the word with the offline guessing time ("Сильный, подбор
// офлайн: 3 года"). Advice only: it refuses nothing. An empty password shows nothing.
#include "directory/password_strength.h"
#include <QWidget>

class QLineEdit;

// The colour of a score, from red (0) to green (4).
QColor StrengthColor(int Score);
// Paints the five steps of Score (-1: none lit) into Area.
void PaintStrengthBar(QPainter &Painter, const QRect &Area, int Score);

class TStrengthMeter : public QWidget {
    Q_OBJECT
public:
    explicit TStrengthMeter(QWidget *Parent = nullptr);

    // Judges Password; the meter keeps only the verdict, never the password.
    void SetPassword(const QString &Password);
    // Follows the text of Edit from now on, while the meter is not hidden (show it, then
    // set the edit's text, or call SetPassword).
    void Follow(QLineEdit *Edit);

    int Score() const { return FScore; } // -1 for an empty password
    QString Text() const { return FText; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    int FScore = -1;
    QString FText;
};
