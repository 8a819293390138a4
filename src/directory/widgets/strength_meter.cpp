/*
 * A password-strength bar of five steps with its verdict text beside it. SetPassword turns a
 * password into a score and text through EstimateStrength and StrengthText, keeps only those and
 * repaints only when they change; Follow drives it from a line edit's textChanged. paintEvent
 * draws the bar at the left and the text, shortened, to its right.
 */
#include "directory/widgets/strength_meter.h"
#include <QLineEdit>
#include <QPainter>

namespace {
constexpr int Steps = 5, StepWidth = 9, StepGap = 2, BarHeight = 6;
// 5 steps of 9 with 4 gaps of 2 make a bar 53 wide.
constexpr int BarWidth = Steps * StepWidth + (Steps - 1) * StepGap;
} // namespace

QColor StrengthColor(int Score) {
    static const QColor Colors[] = {QColor(0xd3, 0x2f, 0x2f), QColor(0xef, 0x6c, 0x00),
                                    QColor(0xf9, 0xa8, 0x25), QColor(0x7c, 0xb3, 0x42),
                                    QColor(0x2e, 0x7d, 0x32)};
    // Out-of-range scores are clamped, so -1 takes the colour of 0 and 7 that of 4.
    return Colors[qBound(0, Score, 4)];
}

void PaintStrengthBar(QPainter &Painter, const QRect &Area, int Score) {
    // The bar is centred vertically in Area.
    const int Top = Area.top() + (Area.height() - BarHeight) / 2;
    for (int I = 0; I < Steps; ++I) {
        const QRect Step(Area.left() + I * (StepWidth + StepGap), Top, StepWidth, BarHeight);
        // Steps 0 to Score light in the colour of Score and the rest are grey: Score 2 lights
        // three steps, -1 none.
        Painter.fillRect(Step, I <= Score ? StrengthColor(Score) : QColor(0xc8, 0xc8, 0xc8));
    }
}

TStrengthMeter::TStrengthMeter(QWidget *Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("StrengthMeter"));
    setAccessibleName(QStringLiteral("Надёжность пароля"));
}

void TStrengthMeter::SetPassword(const QString &Password) {
    // A score of -1 and an empty text stand for no password.
    int Score = -1;
    QString Text;
    if (!Password.isEmpty()) {
        const TStrength Strength = EstimateStrength(Password);
        Score = Strength.Score;
        Text = StrengthText(Strength);
    }
    // Unchanged verdicts skip the tooltip, accessibility and repaint updates.
    if (Score == FScore && Text == FText)
        return;
    FScore = Score;
    FText = Text;
    setToolTip(Text);
    setAccessibleDescription(Text);
    update();
}

void TStrengthMeter::Follow(QLineEdit *Edit) {
    // A hidden meter judges nothing: no password is passed around for no one to see.
    connect(Edit, &QLineEdit::textChanged, this,
            [this](const QString &Text) { SetPassword(isHidden() ? QString() : Text); });
    // Judges the edit's present text once, since textChanged only reports later changes.
    SetPassword(isHidden() ? QString() : Edit->text());
}

QSize TStrengthMeter::sizeHint() const {
    // The bar, a gap of 6 and the verdict text, one text row plus 2 high.
    return {BarWidth + 6 + fontMetrics().horizontalAdvance(FText), fontMetrics().height() + 2};
}

void TStrengthMeter::paintEvent(QPaintEvent *) {
    // Nothing is painted for an empty password.
    if (FScore < 0)
        return;
    QPainter Painter(this);
    PaintStrengthBar(Painter, QRect(0, 0, BarWidth, height()), FScore);
    // The text takes what is right of the bar and its gap, never less than 0 wide.
    const QRect TextArea(BarWidth + 6, 0, qMax(0, width() - BarWidth - 6), height());
    Painter.setPen(palette().color(QPalette::WindowText));
    Painter.drawText(TextArea, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(FText, Qt::ElideRight, TextArea.width()));
}
