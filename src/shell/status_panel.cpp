/*
 * Shows the status text as a sunken one-line label and, as the IProgress of a save or load, drives
 * the progress bar at its right end. Begin sets the range, zeroes the position and step count,
 * shows the bar and starts the clock. Step and SetPosition move FPosition, and Draw copies it to
 * the bar only once FDrawInterval milliseconds have passed since the last draw. End hides the bar.
 */
#include "shell/status_panel.h"
#include <QHBoxLayout>

TStatusPanel::TStatusPanel(QWidget *Parent, int DrawInterval)
    : QLabel(QStringLiteral("Откройте файл или создайте новый"), Parent),
      pbStatus(new QProgressBar(this)), FDrawInterval(DrawInterval) {
    setObjectName(QStringLiteral("pnlStatus"));
    setTextFormat(Qt::PlainText); // file names and titles are shown as they are
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedHeight(qMax(18, fontMetrics().height() + 2 * frameWidth() + 1)); // 18 at 8 points
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(2);
    pbStatus->setObjectName(QStringLiteral("pbStatus"));
    pbStatus->setAccessibleName(QStringLiteral("Ход чтения или записи файла"));
    pbStatus->setFixedWidth(106);
    pbStatus->setTextVisible(false);
    pbStatus->hide();
    auto *Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addStretch();
    Layout->addWidget(pbStatus);
}

void TStatusPanel::Begin(int Maximum) {
    // A negative Maximum becomes 0, so the range is never inverted; a range of 0 to 0 is kept as
    // given.
    pbStatus->setRange(0, qMax(0, Maximum));
    pbStatus->setValue(0);
    pbStatus->show();
    FPosition = 0;
    FSteps = 0;
    // The clock starts here, so the first draw also waits a full interval: with 50 ms, a load that
    // steps 1000 times in 30 ms leaves the bar at 0 until End hides it.
    FLastDrawn.start();
}

void TStatusPanel::Step() {
    // Steps past the maximum stay at the maximum instead of overshooting the bar's range.
    FPosition = qMin(FPosition + 1, pbStatus->maximum());
    if (++FSteps % 64 == 0) // the clock is read once per 64 steps
        Draw();
}

void TStatusPanel::SetPosition(int Position) {
    FPosition = qBound(pbStatus->minimum(), Position, pbStatus->maximum());
    Draw();
}

void TStatusPanel::Draw() {
    // A skipped position is not queued: it shows only if a later Step or SetPosition calls Draw
    // after the interval has passed.
    if (FLastDrawn.isValid() && FLastDrawn.elapsed() < FDrawInterval)
        return;
    pbStatus->setValue(FPosition);
    FLastDrawn.restart();
}

void TStatusPanel::End() {
    pbStatus->hide();
}
