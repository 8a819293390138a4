/*
 * Works out a scale factor as the ratio of the given font's line height to the same font at 11
 * pixels, and never lets it fall below 1. Apply grows a dialog's fixed size and its children's
 * geometry by that factor. It recurses only into plain QFrame children, so the inner parts of
 * controls keep their own layout.
 */
#include "editing/widgets/drawn_scale.h"
#include <QFontMetricsF>
#include <QFrame>
#include <QWidget>
#include <QtMath>

TDrawnScale::TDrawnScale(const QFont &Font) {
    QFont Drawn = Font;
    Drawn.setPixelSize(11);
    FFactor = qMax(1.0, QFontMetricsF(Font).height() / QFontMetricsF(Drawn).height());
}

int TDrawnScale::operator()(int Pixels) const {
    // Subtracting 0.01 stops a product that should be a whole number, plus a tiny floating error,
    // from rounding up. For example, 10 × 1.5 gives 15, while 10 × 1.55 = 15.5 gives 16.
    return qCeil(Pixels * FFactor - 0.01);
}

namespace {
void ScaleChildren(QWidget *Parent, const TDrawnScale &Scale) {
    for (QWidget *Child : Parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Child windows are top-level and keep their own geometry.
        if (Child->isWindow())
            continue;
        const QRect R = Child->geometry();
        Child->setGeometry(Scale(R.x()), Scale(R.y()), Scale(R.width()), Scale(R.height()));
        // The exact meta-object comparison matches plain QFrame only, not its subclasses such as
        // QLabel, so a control's own child widgets are not moved.
        if (Child->metaObject() == &QFrame::staticMetaObject)
            ScaleChildren(Child, Scale);
    }
}
} // namespace

void TDrawnScale::Apply(QWidget *Dialog) const {
    // A factor of 1 leaves the dialog untouched, which also keeps it from being fixed in size.
    if (FFactor == 1)
        return;
    const QSize Size = Dialog->size();
    Dialog->setFixedSize((*this)(Size.width()), (*this)(Size.height()));
    ScaleChildren(Dialog, *this);
}

QFont TDrawnScale::Larger(QFont Font, double Ratio) {
    // Point-sized fonts are scaled in points. A font set in pixels reports a negative point size,
    // so its pixel size is scaled and rounded instead.
    if (Font.pointSizeF() > 0)
        Font.setPointSizeF(Font.pointSizeF() * Ratio);
    else
        Font.setPixelSize(qRound(Font.pixelSize() * Ratio));
    return Font;
}
