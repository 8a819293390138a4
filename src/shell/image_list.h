#pragma once
// ilMain: the 24 pictures shared by the commands, toolbars, menus and the directory tree,
// drawn from the SVG artwork in the program's resources.
#include <QIcon>
#include <QList>

class TImageList {
public:
    static constexpr int Count = 24;
    TImageList();
    // The picture at Index; a null icon for an index outside the list.
    QIcon Icon(int Index) const;

private:
    QList<QIcon> FIcons;
};

// The application icon (window, tray, About).
QIcon ApplicationIcon();
