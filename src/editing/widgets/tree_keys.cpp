#include "editing/widgets/tree_keys.h"
#include "directory/directory_model.h"
#include "directory/widgets/command.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_selection.h"
#include <QKeyEvent>
#include <QTreeView>

TTreeKeys::TTreeKeys(TCommandList &Commands, QTreeView *Tree, TDirectoryModel &Model)
    : QObject(Tree), FCommands(Commands), FTree(Tree), FModel(Model) {
    for (const char *Name : {"aRecordEdit", "aRecordDelete", "aRecordAdd", "aGroupDelete",
                             "aPasswordCopy", "aLoginCopy", "aOpenLink"})
        Commands.Required(Name);
    Tree->installEventFilter(this);
}

bool TTreeKeys::KeyPress(int Key, Qt::KeyboardModifiers Modifiers) {
    Modifiers &= ~Qt::KeypadModifier;
    const QModelIndex Node = SelectedNode(FTree);
    if (!Node.isValid()) // nothing to act on; still no copy of a title
        return Modifiers == Qt::ControlModifier && Key == Qt::Key_C;
    return FModel.IsRecord(Node) ? RecordKey(Key, Modifiers) : GroupKey(Key, Modifiers);
}

bool TTreeKeys::RecordKey(int Key, Qt::KeyboardModifiers Modifiers) {
    const QModelIndex Node = SelectedNode(FTree);
    if (Modifiers == Qt::ControlModifier) {
        switch (Key) {
        case Qt::Key_C:
            FCommands.Execute("aPasswordCopy");
            return true;
        case Qt::Key_B:
            FCommands.Execute("aLoginCopy");
            return true;
        case Qt::Key_U:
            if (IsOpenableLink(FModel.Record(Node)->Link))
                FCommands.Execute("aOpenLink");
            return true;
        default:
            return false;
        }
    }
    if (Modifiers != Qt::NoModifier)
        return false;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FCommands.Execute("aRecordEdit");
        return true;
    case Qt::Key_Delete:
        FCommands.Execute("aRecordDelete");
        return true;
    case Qt::Key_Insert:
        // Beside the record: in the group that holds it.
        SelectNode(FTree, Node.parent());
        FCommands.Execute("aRecordAdd");
        return true;
    default:
        return false;
    }
}

bool TTreeKeys::GroupKey(int Key, Qt::KeyboardModifiers Modifiers) {
    const QModelIndex Node = SelectedNode(FTree);
    if (Modifiers == Qt::ControlModifier) // a group has nothing to copy or open
        return Key == Qt::Key_C || Key == Qt::Key_B || Key == Qt::Key_U;
    if (Modifiers != Qt::NoModifier)
        return false;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FTree->setExpanded(Node, !FTree->isExpanded(Node));
        return true;
    case Qt::Key_Delete:
        FCommands.Execute("aGroupDelete");
        return true;
    case Qt::Key_Insert:
        FCommands.Execute("aRecordAdd");
        return true;
    default:
        return false;
    }
}

bool TTreeKeys::eventFilter(QObject *Watched, QEvent *Event) {
    // Only keys meant for the tree itself: a key that the in-place editor passes on reaches
    // the tree too, while the editor has the focus.
    if (Watched != FTree || Event->type() != QEvent::KeyPress || !FTree->hasFocus())
        return false;
    const auto *Key = static_cast<QKeyEvent *>(Event);
    bool Handled = false;
    RunGuarded([&] { Handled = KeyPress(Key->key(), Key->modifiers()); });
    return Handled;
}
