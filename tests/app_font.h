#pragma once
// The application's font at a given point size while one test runs; the old font after it.
// Widgets made meanwhile take it as a desktop font of that size would give them. (Tests that
// check the exact pixels of the layout drawn for 8 points set 8: the offscreen default is 9.)
#include <QApplication>
#include <QFont>

class TAppFont {
public:
    explicit TAppFont(int Points) : FOld(QApplication::font()) {
        QFont Font = FOld;
        Font.setPointSize(Points);
        QApplication::setFont(Font);
    }
    ~TAppFont() { QApplication::setFont(FOld); }
    TAppFont(const TAppFont &) = delete;
    TAppFont &operator=(const TAppFont &) = delete;

private:
    QFont FOld;
};
