#pragma once
// The welcome view: what the window shows in the tree's place while no file is open. Buttons
// to create, open or import a file, and the recent files, each opened with one click (or
// Enter). The same recent files drop down from the Open button of the toolbar.
#include "directory/widgets/command.h"
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <functional>

using TOpenRecent = std::function<void(const QString &FileName)>;

class TWelcomeView : public QWidget {
    Q_OBJECT
public:
    // The buttons run alMain's aNew, aOpen and aImport (hidden while there is no aImport);
    // a recent file goes to OpenRecent.
    TWelcomeView(const TCommandList &alMain, TOpenRecent OpenRecent, QWidget *Parent);

    // Reads the recent files again (those gone from disk are left out).
    void Refresh();

    QPushButton *btnNew;
    QPushButton *btnOpen;
    QPushButton *btnImport;
    QLabel *lblRecent;
    QListWidget *lbRecent;

private:
    void Open(const QListWidgetItem *Item);

    TOpenRecent FOpenRecent;
};

// Gives the toolbar's Open button a drop-down of the recent files, read as it opens.
void AddRecentFilesMenu(QToolButton *Button, TOpenRecent OpenRecent);
