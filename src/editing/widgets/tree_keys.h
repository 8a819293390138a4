#pragma once
// The keys of the directory tree while it has the focus (never inside a text field or the
// in-place editor), each through the existing command with its rules and questions:
// Enter edits a record (aRecordEdit) or opens and closes a group; Delete deletes the node
// (aRecordDelete, aGroupDelete); Insert adds a record to the selected group, or beside the
// selected record (aRecordAdd); Ctrl+C copies the record's password (aPasswordCopy), Ctrl+B
// its login (aLoginCopy), Ctrl+U opens its link (aOpenLink); * opens the selected group and
// the groups below it, down to the depth the view shows; Shift+F10 and the Menu key open the
// context menu at the selected node (OnContextMenu). F2 is the tree's own rename key.
#include <QObject>
#include <functional>

class QTreeView;
class TCommandList;
class TDirectoryModel;

class TTreeKeys : public QObject {
    Q_OBJECT
public:
    TTreeKeys(TCommandList &Commands, QTreeView *Tree, TDirectoryModel &Model);

    // Acts on a key pressed in the tree; false when the key is not one of these.
    bool KeyPress(int Key, Qt::KeyboardModifiers Modifiers);

    std::function<void()> OnContextMenu;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TCommandList &FCommands;
    QTreeView *FTree;
    TDirectoryModel &FModel;
};
