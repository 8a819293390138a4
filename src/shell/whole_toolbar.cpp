/*
 * Keeps a toolbar from shrinking below its full size: minimumSizeHint reports sizeHint widened to
 * at least FWidth, and Fit fixes the height and sets the minimum width from that hint.
 */
#include "shell/whole_toolbar.h"
#include <QFontMetrics>

namespace {
constexpr int DrawnHeight = 22;
}

TWholeToolBar::TWholeToolBar(const QString &Name, int Width, QWidget *Parent)
    : QToolBar(Parent), FWidth(Width) {
    setObjectName(Name);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContentsMargins(0, 0, 0, 0);
    setStyleSheet(QStringLiteral("QToolBar { border: none; padding: 0px; spacing: 0px; }"));
    Fit();
}

void TWholeToolBar::Fit() {
    // For example, a font 16 pixels high gives max(22, 18) = 22; a font 24 pixels high gives 26.
    setFixedHeight(qMax(DrawnHeight, fontMetrics().height() + 2));
    setMinimumWidth(minimumSizeHint().width());
}

QSize TWholeToolBar::minimumSizeHint() const {
    // The full size: a toolbar's own least size hides buttons behind its overflow menu.
    const QSize Full = sizeHint();
    // With FWidth 0 the full sizeHint width is used unchanged.
    return {qMax(FWidth, Full.width()), Full.height()};
}
