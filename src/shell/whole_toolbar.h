#pragma once
// A flat toolbar of image buttons that always shows all of them: at least its full width,
// never a » overflow menu, and as tall as its captions need (22 pixels at the 8-point font).
#include <QToolBar>

class TWholeToolBar : public QToolBar {
    Q_OBJECT
public:
    // Name is the object name; Width the least width the layout gives it (0: its own).
    TWholeToolBar(const QString &Name, int Width, QWidget *Parent);

    // Fixes the height and least width once the buttons and captions are in.
    void Fit();

    QSize minimumSizeHint() const override;

private:
    int FWidth;
};
