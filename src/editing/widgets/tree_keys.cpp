#include "editing/widgets/tree_keys.h"
#include "directory/directory_model.h"
#include "directory/widgets/command.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_expansion.h"
#include "editing/widgets/tree_selection.h"
#include <QKeyEvent>
#include <QTreeView>
#include <optional>

TTreeKeys::TTreeKeys(TCommandList &Commands, QTreeView *Tree, TDirectoryModel &Model)
    : QObject(Tree), FCommands(Commands), FTree(Tree), FModel(Model) {
    for (TCommandId Name :
         {TCommandId::aRecordEdit, TCommandId::aRecordDelete, TCommandId::aRecordAdd,
          TCommandId::aGroupDelete, TCommandId::aPasswordCopy, TCommandId::aLoginCopy,
          TCommandId::aOpenLink})
        Commands.Required(Name);
    Tree->installEventFilter(this);
}

bool TTreeKeys::KeyPress(int Key, Qt::KeyboardModifiers Modifiers) {
    Modifiers &= ~Qt::KeypadModifier;
    const QModelIndex Node = SelectedNode(FTree);
    const bool Record = FModel.IsRecord(Node);
    if (Key == Qt::Key_Asterisk && (Modifiers & ~Qt::ShiftModifier) == 0) {
        // The view's own would open every level below, however deep.
        ExpandSubtree(FTree, FModel, Node);
        return true;
    }
    if (Modifiers == Qt::ControlModifier) {
        const std::optional<TCommandId> Command = Key == Qt::Key_C   ? TCommandId::aPasswordCopy
                                                  : Key == Qt::Key_B ? TCommandId::aLoginCopy
                                                  : Key == Qt::Key_U
                                                      ? std::optional(TCommandId::aOpenLink)
                                                      : std::nullopt;
        if (!Command)
            return false;
        // A group has nothing to copy or open, and the tree never copies a node's text.
        if (Record && (Key != Qt::Key_U || IsOpenableLink(FModel.Record(Node)->Link)))
            FCommands.Execute(*Command);
        return true;
    }
    if (Modifiers != Qt::NoModifier || !Node.isValid())
        return false;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Record)
            FCommands.Execute(TCommandId::aRecordEdit);
        else
            FTree->setExpanded(Node, !FTree->isExpanded(Node));
        return true;
    case Qt::Key_Delete:
        FCommands.Execute(Record ? TCommandId::aRecordDelete : TCommandId::aGroupDelete);
        return true;
    case Qt::Key_Insert:
        if (Record) // beside the record: in the group that holds it
            SelectNode(FTree, Node.parent());
        FCommands.Execute(TCommandId::aRecordAdd);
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
