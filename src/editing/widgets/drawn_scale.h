#pragma once
// For dialogs drawn in pixels for an 8-point (11-pixel) font: the same drawing grown in
// proportion to a larger desktop font, so that they follow the desktop's font and their
// texts keep their room. At the drawn font or a smaller one nothing changes.
#include <QFont>

class QWidget;

class TDrawnScale {
public:
    explicit TDrawnScale(const QFont &Font);
    double Factor() const { return FFactor; }
    int operator()(int Pixels) const;
    // Scales Dialog's fixed size and the places of its children; the children of a plain
    // frame (a panel drawn with its own places) too, never a control's own parts.
    void Apply(QWidget *Dialog) const;
    // Font, Ratio times as large (a title, a list drawn larger than the dialog's text).
    static QFont Larger(QFont Font, double Ratio);

private:
    double FFactor = 1;
};
