#include "shell/status_panel.h"
#include <QHBoxLayout>

TStatusPanel::TStatusPanel(QWidget *Parent)
    : QLabel(QStringLiteral("Откройте файл или создайте новый"), Parent),
      pbStatus(new QProgressBar(this)) {
    setObjectName(QStringLiteral("pnlStatus"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedHeight(18);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(2);
    pbStatus->setObjectName(QStringLiteral("pbStatus"));
    pbStatus->setFixedWidth(106);
    pbStatus->setTextVisible(false);
    pbStatus->hide();
    auto *Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addStretch();
    Layout->addWidget(pbStatus);
}

void TStatusPanel::Begin(int Maximum) {
    pbStatus->setRange(0, qMax(0, Maximum));
    pbStatus->setValue(0);
    pbStatus->show();
}

void TStatusPanel::Step() {
    pbStatus->setValue(qMin(pbStatus->value() + 1, pbStatus->maximum()));
}

void TStatusPanel::SetPosition(int Position) {
    pbStatus->setValue(qBound(pbStatus->minimum(), Position, pbStatus->maximum()));
}

void TStatusPanel::End() {
    pbStatus->hide();
}
