#pragma once
// Where a window goes for a geometry stored in a file, which may come from another desktop or
// from a hostile file: whole on one screen, never larger than it, never off every screen.
#include <QList>
#include <QRect>
#include <QSize>

// The window's place for a stored Left, Top, Width and Height, on Screens (their available
// areas): the screen the stored rectangle overlaps most, or, when it overlaps none, Own (the
// screen the window is on) with the window staying at Current. The size is at least Minimum
// and, where Minimum allows, at most the screen's; the position keeps the window on it.
QRect FitToScreens(qint64 Left, qint64 Top, qint64 Width, qint64 Height,
                   const QList<QRect> &Screens, const QRect &Own, const QPoint &Current,
                   const QSize &Minimum);
