#include "editing/widgets/fit_text.h"
#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>

void FitTextWidth(QWidget *Widget, const QString &Text, int Room) {
    QFont F = Widget->font();
    auto Fits = [&] { return QFontMetrics(F).horizontalAdvance(Text) <= Room; };
    if (Fits())
        return;
    F.setStretch(QFont::Condensed);
    if (F.pixelSize() < 0) // a font given in points: count down in pixels from its size
        F.setPixelSize(QFontInfo(F).pixelSize());
    while (!Fits() && F.pixelSize() > 8)
        F.setPixelSize(F.pixelSize() - 1);
    Widget->setFont(F);
}
