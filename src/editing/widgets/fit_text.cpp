#include "editing/widgets/fit_text.h"
#include <QFontMetrics>
#include <QWidget>

void FitTextWidth(QWidget *Widget, const QString &Text, int Room) {
    QFont F = Widget->font();
    auto Fits = [&] { return QFontMetrics(F).horizontalAdvance(Text) <= Room; };
    if (Fits())
        return;
    F.setStretch(QFont::Condensed);
    while (!Fits() && F.pixelSize() > 8)
        F.setPixelSize(F.pixelSize() - 1);
    Widget->setFont(F);
}
