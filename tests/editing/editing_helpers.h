#pragma once
// A stand-in for the main window around the tree commands and the record panel: the command
// list, a real tree view, toolbars and pnlInfo, the directory model, scripted questions, and
// an aSave that writes a real sealed file which the tests read back.
#include "directory/directory_model.h"
#include "directory/widgets/command.h"
#include "widget_helpers.h"
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWidget>
#include <memory>

class TRecordPanel;
class TTreeCommands;

class TEditingHarness {
public:
    // An open directory: Mail{Box(rec) Shop(rec)} Work{Servers{Db{Deep{}}} Vpn(rec)} Zeta{},
    // saved once, nothing selected. Box has every field set.
    TEditingHarness();

    QTemporaryDir FDir; // first in, last out: a closing editor may still save
    TDirectoryModel Model;
    TScriptedDialogs Dialogs;
    TCommandList alMain;
    QWidget Window; // owns the widgets and, through them, the two components
    QTreeView *tvMain;
    QWidget *tbMain;
    QWidget *tbGroup;
    QWidget *pnlInfo;
    QMenu *pmTree;
    TTreeCommands *Tree;
    TRecordPanel *Panel;
    QStringList OpenedLinks;
    int Saves = 0;

    TCommand &operator[](TCommandId Id) const { return *alMain[Id]; }
    bool Run(TCommandId Id) { return alMain.Execute(Id); }
    QModelIndex Find(const QString &Path) const { return FindPath(Model, Path); }
    void Select(const QString &Path);
    QString Selected() const; // the selected node's text, or "(none)"

    // The file on disk, read back into a fresh model: the tree as Picture gives it.
    QString SavedPicture() const;
    // One record of the file on disk as "Title|Link|Login|Password|Comment".
    QString SavedRecord(const QString &Path) const;
    QString FileName() const { return FDir.filePath("test.psw"); }

private:
    std::unique_ptr<TDirectoryModel> ReadBack() const;
};

// The harness's window shown and active.
inline void Show(TEditingHarness &H) {
    QVERIFY(ShowActive(&H.Window));
}
inline QLineEdit *InPlaceEditor(TEditingHarness &H) {
    return InPlaceEditor(H.tvMain);
}

// The tree in saved order: groups as Name{children}, records as their text, siblings
// separated by blanks: "Mail{Box Shop} Zeta{}".
QString Picture(const TDirectoryModel &Model, const QModelIndex &Parent = {});
QString Fields(const TPasswordRecord &Record);
