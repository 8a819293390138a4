#pragma once
// The tree editing commands and the directory tree's own events: adding, renaming and
// deleting groups, adding and deleting records, selection changes, the pointer, the context
// menu, the end of an in-place edit and moves by drag and drop. Every change ends with aSave.
#include "directory/widgets/command_ids.h"
#include <QObject>
#include <QPersistentModelIndex>

class IUserDialogs;
class QMenu;
class QTreeView;
class TCommand;
class TCommandList;
class TDirectoryModel;
class TRecordPanel;
class TTreeDragDrop;

class TTreeCommands : public QObject {
    Q_OBJECT
public:
    // Installs the handlers of the six tree commands in Commands (alMain) and takes over the
    // tree's selection, pointer, context menu (ContextMenu, pmTree, opens on a right click),
    // in-place editing and drag and drop.
    TTreeCommands(TCommandList &Commands, QTreeView *Tree, TDirectoryModel &Model,
                  IUserDialogs &Dialogs, QMenu *ContextMenu);

    TTreeDragDrop *DragDrop() const { return FDragDrop; }
    // The record panel that shows the selected record (none: nothing shows it).
    void SetRecordPanel(TRecordPanel *Panel) { FPanel = Panel; }

    // The event handlers, callable as the tree calls them.
    void tvMainChange();
    void tvMainMouseDown(const QPoint &Pos);
    void tvMainContextPopup(const QPoint &Pos);
    // The user accepted an in-place edit (the model has renamed the node by then; a
    // cancelled edit, Escape, reaches neither the model nor this handler).
    void tvMainEdited(const QModelIndex &Node);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void aGroupRootAddExecute();
    void aGroupAddExecute();
    void aGroupEditExecute();
    void aGroupDeleteExecute();
    void aRecordAddExecute();
    void aRecordDeleteExecute();

    void SelectionMayHaveChanged();
    QModelIndex SelectedGroup() const;
    QModelIndex SelectedRecord() const;
    TCommand *Command(TCommandId Id) const;
    void Run(TCommandId Id) const;
    void ShowSelectedRecord() const;

    TCommandList &FCommands;
    QTreeView *FTree;
    TDirectoryModel &FModel;
    IUserDialogs &FDialogs;
    TTreeDragDrop *FDragDrop;
    QMenu *FContextMenu;
    TRecordPanel *FPanel = nullptr;
    QPersistentModelIndex FLastSelected;
    bool FLastWasNone = false;
    bool FSwallowRelease = false; // the press went to empty space
};
